#pragma once
// The views inside the reward popup and their button bar. Every view draws its reward and runs
// the player's way out: continue closes the popup and, once the close has played, runs the
// caller's callback (after the card and chest follow-ups for lists and blocks). Under the x2
// request a view shows half of the booked (doubled) amount at once and counts up to the full
// amount after its delay. Views are reused: each opening initialises them again, the popup's
// OnHided disposes them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "rewards/collections/tiles/CollectionTiles.h"
#include "rewards/popup/RewardWindow.h"
#include "shop/ads/AdsInterfaces.h"

class ShopConfig;

// The share and continue buttons under a reward, and the reward a share carries. One tap per
// opening: continue stops the bar taking taps; a share tap stops only the share button until its
// answer (ShareAnswered gives the bar its taps back when the popup stays).
class ButtonsRewardsView : public Ads::IRewardWaiterControl {
 public:
  static constexpr const char* TEMPLATE_COUNTER = "x{0}";
  using Action = std::function<void()>;

  // The reward attached to the share button.
  struct RewardForShareView {
    engine::Node* _panel = nullptr;
    engine::Image* _iconImage = nullptr;
    engine::Label* _countText = nullptr;
    void Initialize(const RewardWindow::ShareReward& reward, const ShopConfig* shopConfig);
    void Dispose();
  };
  struct Parts {
    engine::CanvasGroup* group = nullptr;
    engine::Button* shareButton = nullptr;
    engine::Button* continueButton = nullptr;
    RewardForShareView rewardView;
  };

  ButtonsRewardsView(engine::TweenManager& tweens, const Parts& parts);
  ~ButtonsRewardsView() override;
  void Inject(AdsManager* ads, const ShopConfig* shopConfig) {
    _adsManager = ads;
    _shopConfig = shopConfig;
  }

  // The share button shows only with a share action.
  void Initialize(Action onClickShare, Action onClickContinue);
  void Initialize(const RewardWindow::ShareReward& reward, Action onClickShare, Action onClickContinue);
  engine::Tween Show(float duration);
  void ActivateRaycasts();
  void HideShareButton();
  void SetInteractableButtons(bool isActive);
  // A share that left the popup open: the bar takes taps again (the share button only while shown).
  void ShareAnswered();
  void Dispose();
  void SetCancelRewardWaiting(std::function<void()> cancelRewardWaiting) override {
    _cancelRewardWaiting = std::move(cancelRewardWaiting);
  }

  const Parts& GetParts() const { return _parts; }
  bool IsShareShown() const { return _isShareShown; }
  bool TakesTaps() const { return _parts.group && _parts.group->BlocksRaycasts(); }

 private:
  void OnContinueCLicked();
  void OnShareClicked();
  engine::TweenManager& _tweens;
  Parts _parts;
  AdsManager* _adsManager = nullptr;
  const ShopConfig* _shopConfig = nullptr;
  Action _onContinueClicked;
  Action _onShareClicked;
  bool _isShareShown = true;
  std::function<void()> _cancelRewardWaiting;
  engine::Subscription _shareClick, _continueClick;
  engine::Sequence _show;
};

// The base of every view of the popup.
class ARewardView {
 public:
  using Action = std::function<void()>;
  using SetRewardsDelegate = std::function<void(float multiplier, bool isFast)>;

  // One reward slot of a view: a group, an icon and a count.
  class ARewardData {
   public:
    engine::CanvasGroup* _group = nullptr;
    engine::Image* _icon = nullptr;
    engine::Label* _counterText = nullptr;
    virtual ~ARewardData() = default;
    void Bind(engine::TweenManager& tweens) { _tweens = &tweens; }
    virtual void SetView(const engine::Sprite* sprite, int count, CurrencyType currencyType, bool fast);
    virtual engine::Tween Play();
    virtual void Reset();
    virtual void SetActive(bool active);

   protected:
    engine::TweenManager* _tweens = nullptr;
    engine::Sequence _textChange;
    std::optional<float> _textY;
  };

  struct BaseParts {
    engine::Node* root = nullptr;
    engine::CanvasGroup* lightGroup = nullptr;
    engine::Vector2 lightPos;
    engine::Button* skipAnimationButton = nullptr;
    ButtonsRewardsView* buttons = nullptr;
  };

  ARewardView(engine::TweenManager& tweens, const BaseParts& parts) : _tweens(tweens), _base(parts) {}
  virtual ~ARewardView();

  // The popup's injection: the window, the icons, the window manager.
  virtual void Inject(RewardWindow& window, const ShopConfig* shopConfig, WindowsManager* windowsManager);
  virtual void Dispose();
  virtual void SkipAnimation();
  void ResetSkipButton();
  void UpdateX2ButtonsView(bool isX2Currency, bool isX2Possible, float delayX2Anim,
                           SetRewardsDelegate setRewardsCallback, Action endX2Callback);

  RewardWindow* GetRewardWindow() const { return _rewardWindow; }
  void SetRewardWindow(RewardWindow* window) { _rewardWindow = window; }
  const BaseParts& Base() const { return _base; }
  ButtonsRewardsView* Buttons() const { return _base.buttons; }
  bool IsPlaying() const { return _sequence.IsActive(); }

  // Coin, Wheel, Loto, Slot and Memo fill the icon frame; the others sit inside it.
  static bool IsFullImage(CurrencyType type);
  static void FitIcon(engine::Image& icon, CurrencyType type);
  // "+{0}", Coin in groups of three digits.
  static std::string CountText(int count, CurrencyType type);
  // Back, Hint, Shuffle, Coin and Switch double under the x2 request.
  static bool IsX2Currency(CurrencyType type);

 protected:
  void SetSkipListener();
  // Closes the popup; `after` runs once the close has played.
  void ClosePopup(Action after);
  // Sharing for a reward. Online, `share` posts (it answers success or error once); offline, the
  // no-connection window. A success gives `reward` (GiveShareReward); any answer that leaves the
  // popup open gives the bar its taps back. An answer after this opening ended changes nothing.
  using ShareCall = std::function<void(Action onSuccess, Action onError)>;
  void ShareForReward(const ShareCall& share, Action onGetReward, const RewardWindow::ShareReward& reward);
  // A record that gives nothing stops the share button; otherwise the popup closes and a popup of
  // its own books the record's reward once (no x2), then runs `onGetReward`.
  void GiveShareReward(Action onGetReward, const RewardWindow::ShareReward& reward);
  void ShowRoot();
  engine::Sequence NewSequence();

  engine::TweenManager& _tweens;
  BaseParts _base;
  RewardWindow* _rewardWindow = nullptr;
  const ShopConfig* _shopConfig = nullptr;
  WindowsManager* _windowsManager = nullptr;
  engine::Sequence _sequence;
  engine::Tween _x2Delay;
  engine::Subscription _skipClick;
  int _opening = 0;  // counts openings and disposals, so a late share answer of an earlier one is dropped
};

class RegularRewardsView : public ARewardView {
 public:
  struct OverrideRewardSprite {
    const engine::Sprite* sprite = nullptr;
    CurrencyType type = CurrencyType::Coin;
  };
  struct Parts {
    engine::Image* rewardIcon = nullptr;
    engine::Label* rewardCountText = nullptr;
    engine::Label* rewardTitleText = nullptr;
    engine::Label* descriptionText = nullptr;
    engine::CanvasGroup* descriptionGroup = nullptr;
    std::vector<OverrideRewardSprite> overrides;
  };
  RegularRewardsView(engine::TweenManager& tweens, const BaseParts& base, const Parts& parts);

  void Initialize(CurrencyType type, int count, Action OnGetReward, const std::string& title,
                  const std::string& description, bool isX2, float delayX2Anim);
  void SetReward(const engine::Sprite* iconSprite, int count, CurrencyType currencyType, bool fast);
  engine::Sequence Show();
  const engine::Node* IconTransform() const { return _parts.rewardIcon ? &_parts.rewardIcon->GetNode() : nullptr; }
  void SkipAnimation() override;
  void Dispose() override;
  const Parts& GetParts() const { return _parts; }

 private:
  Parts _parts;
  ARewardData _slot;
};

class MultipleRewardsView : public ARewardView {
 public:
  static constexpr float X2DelaySeconds = 1.5f;
  class RewardData : public ARewardData {};
  struct Parts {
    engine::CanvasGroup* topPanelGroup = nullptr;
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Node* rewardsGroup = nullptr;
    std::vector<RewardData> rewards;
  };
  MultipleRewardsView(engine::TweenManager& tweens, const BaseParts& base, Parts parts);

  // `rewards` stays the caller's: the follow-ups remove its Card and Chest lines.
  void Initialize(const std::string& title, const std::string& description,
                  std::vector<RewardWindow::RewardInfo>& rewards, Action onGetReward, bool isX2);
  engine::Sequence Show();
  const Parts& GetParts() const { return _parts; }

 private:
  Parts _parts;
};

class BlockRewardsView : public ARewardView {
 public:
  struct LevelData {
    engine::Node* _transform = nullptr;
    engine::Graphic* _completed = nullptr;
    engine::Label* _levelText = nullptr;
    std::optional<engine::Vector3> _startPos;
    void Reset();
  };
  class RewardData : public ARewardData {};
  struct Parts {
    engine::CanvasGroup* levelsPanelGroup = nullptr;
    std::vector<LevelData> levels;
    RewardData reward;
  };
  BlockRewardsView(engine::TweenManager& tweens, const BaseParts& base, Parts parts);

  // False without a line: the level numbers show, nothing else happens.
  bool Initialize(int chapter, int part, const std::optional<RewardWindow::RewardInfo>& reward, Action OnGetReward);
  engine::Sequence Show();
  void OnShare(Action onSuccess, const RewardWindow::ShareReward& reward);
  void OnShareSuccess(Action onGetReward, const RewardWindow::ShareReward& reward);
  void Dispose() override;
  const Parts& GetParts() const { return _parts; }
  // The level number label i shows for a block (from 1).
  static int LevelNumber(int chapter, int part, int i) { return part * 4 + chapter * 20 + i + 1; }

 private:
  Parts _parts;
};

// The theme-unlocked view (completed in rewards/themes).
class AThemeRewardsView : public ARewardView {
 public:
  using ARewardView::ARewardView;
  virtual void Initialize(int themeId, Action onGetReward) = 0;
  virtual engine::Sequence Show() = 0;
};

// The collection and card view: the new collection's or card's own tile (its picture, colours
// and title) under the popup's title, continue, and sharing the collection or card for the
// remote share reward.
class CollectionRewardsView : public ARewardView {
 public:
  struct Parts {
    engine::Label* title = nullptr;
    engine::Node* tileHolder = nullptr;  // the tiles are built under it at the first opening
  };
  CollectionRewardsView(engine::TweenManager& tweens, const BaseParts& base, const Parts& parts);
  ~CollectionRewardsView() override;
  // The tiles' services come from the popup's container (the collections, the sprites).
  void Inject(RewardWindow& window, const ShopConfig* shopConfig, WindowsManager* windowsManager) override;
  // One of `collection` and `card` is shown.
  void Initialize(const Collections::CollectionInfo* collection, const Collections::CardInfo* card,
                  Action onGetReward, const std::string& title);
  engine::Sequence Show();
  void OnShare(Action onGetReward, const RewardWindow::ShareReward& reward);
  void Dispose() override;
  const engine::Node* Rect() const { return _base.root; }
  const Parts& GetParts() const { return _parts; }
  Collections::CollectionItemView* CollectionTile() const { return _collectionItemView; }
  Collections::CardItemView* CardTile() const { return _cardItemView; }

 private:
  void MakeTiles();
  Parts _parts;
  Collections::TileServices _tiles;
  Collections::CollectionScriptableObject _config;
  Collections::CollectionItemView* _collectionItemView = nullptr;
  Collections::CardItemView* _cardItemView = nullptr;
  // The record being shared (the collection or the card).
  std::shared_ptr<Collections::CollectionInfo> _collection;
  std::shared_ptr<Collections::CardInfo> _card;
};
