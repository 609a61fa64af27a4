#pragma once
// The one reward popup of every grant: one currency reward, a list of rewards, a new card or
// collection, a completed block of levels or a newly unlocked screen theme. Opened with
// autoConsume, it books the grant itself (once per opening) and shows what the wallet really
// gave; otherwise it shows the lines the caller booked. After a list or a block it follows up the
// cards and chests among the lines (a new collection, then its card; a chest without a free slot
// goes to the drop window). The level end shows several in a row as a sequence of view requests.
//
// Built from its template on first use and reused; while one is open the window manager hands out
// a second instance. Every reward callback may be null; it runs after the player has continued and
// the popup has closed (for lists and blocks after the follow-ups). Continue and the theme buttons
// take one tap per opening. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Node.h"
#include "foundation/types/CurrencyType.h"
#include "remote/config/RemoteKey.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/collections/CardInfo.h"
#include "shell/windows/BaseWindow.h"

class ShopContainer;
class IChestGrants;
class ShopConfig;
class AdsManager;
class RewardWindowAnimation;
class ARewardView;
class RegularRewardsView;
class MultipleRewardsView;
class BlockRewardsView;
class AThemeRewardsView;
class CollectionRewardsView;
namespace GlobalSettings {
class Screen;
}
namespace Collections {
class ICardGrants;
}

// Opens the drop window of a chest that found no free slot; the callback runs when it closes.
// The chests page serves it; until it does, the popup logs the chest and calls back at once.
class IDropChestWindows {
 public:
  virtual ~IDropChestWindows() = default;
  virtual void OpenDropChestWindow(std::shared_ptr<ChestInfo> chest, std::function<void()> callback) = 0;
};

// Whether a mini game is running now (the mini-games window's game type is not Empty), and the
// level-won window's forced game to clear when the popup's panel starts one.
class IMiniGamesState {
 public:
  virtual ~IMiniGamesState() = default;
  virtual bool IsMiniGameRunning() const = 0;
  virtual void ResetForcedGame() {}
};

class RewardWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "RewardWindow";
  static constexpr const char* TUTORIAL_PANEL_TITLE_COIN_KEY = "reward_mg_tooltip_header_coin";
  static constexpr float SingleX2DelaySeconds = 1.0f;
  static constexpr float FlyingX2DelaySeconds = 2.5f;
  using Action = std::function<void()>;

  // One reward line as shown to the player: what every subsystem hands the popup.
  struct RewardInfo {
    RewardInfo(::CurrencyType type, int count) : CurrencyType(type), Count(count) {}
    RewardInfo(std::shared_ptr<Collections::CardInfo> card, bool isNewCollection)
        : CurrencyType(::CurrencyType::Card), Count(1), CardInfo(std::move(card)), IsNewCollection(isNewCollection) {}
    RewardInfo(std::shared_ptr<::ChestInfo> chest, bool isChestTaken)
        : CurrencyType(::CurrencyType::Chest), Count(1), ChestInfo(std::move(chest)), IsChestTaken(isChestTaken) {}

    ::CurrencyType CurrencyType;
    int Count;
    std::shared_ptr<Collections::CardInfo> CardInfo;
    bool IsNewCollection = false;
    std::shared_ptr<::ChestInfo> ChestInfo;
    bool IsChestTaken = false;
    bool IsX2Used = false;
  };

  enum class RewardViewType : uint8_t { Regular = 0, Collection = 1, Block = 2, Chapter = 3, Theme = 4, Triple = 5 };

  // The share-for-reward record of the share button, read from remote JSON
  // {"active": byte, "type": byte, "count": int}; for Coin the count is in units of the remote
  // reward_delta_other. Anything that does not read is the empty record (inactive, count 0).
  struct ShareReward {
    uint8_t _active = 0;
    uint8_t Type = 0;
    int Count = 0;
    bool Active() const { return _active != 0; }
    // A record that gives something: active with a count above 0.
    bool Gives() const { return Active() && Count > 0; }
    static constexpr size_t MaxJsonBytes = 4096;
    static ShareReward Parse(const std::string& json);
    // The remote record of `key` while share_rewards_active is 1, else empty.
    static ShareReward FromRemote(RemoteKey key);
    // The shown count ("x{0}" and the share grant): Coin times reward_delta_other, saturating.
    int ShownCount() const;
  };

  // A queued request for one popup of a sequence.
  class ARewardViewParams {
   public:
    explicit ARewardViewParams(RewardViewType type) : RewardView(type) {}
    virtual ~ARewardViewParams() = default;
    void SetWindow(RewardWindow* window) { _rewardWindow = window; }
    RewardWindow* Window() const { return _rewardWindow; }
    // Opens the popup for this request and calls showWindow; endCallback runs after continue.
    virtual void Initialize(Action showWindow, Action endCallback) = 0;
    RewardViewType RewardView;

   protected:
    RewardWindow* _rewardWindow = nullptr;
  };

  class AAnimatedRewardViewParams : public ARewardViewParams {
   public:
    AAnimatedRewardViewParams(RewardViewType type, std::vector<const engine::Node*> elements,
                              std::vector<const engine::Sprite*> sprites, bool particles)
        : ARewardViewParams(type),
          WithAnimation(true),
          AnimatedElements(std::move(elements)),
          AnimatedSprites(std::move(sprites)),
          WithParticles(particles) {}
    explicit AAnimatedRewardViewParams(RewardViewType type) : ARewardViewParams(type) {}
    bool WithAnimation = false;
    std::vector<const engine::Node*> AnimatedElements;
    std::vector<const engine::Sprite*> AnimatedSprites;
    bool WithParticles = false;
  };

  class RegularParams : public AAnimatedRewardViewParams {
   public:
    RegularParams(RewardInfo reward, std::string title, std::string description, bool showMgPanel)
        : AAnimatedRewardViewParams(RewardViewType::Regular),
          Reward(std::move(reward)),
          Title(std::move(title)),
          Description(std::move(description)),
          IsShowMgPanel(showMgPanel) {}
    RegularParams(RewardInfo reward, std::string title, std::string description, bool showMgPanel,
                  std::vector<const engine::Node*> elements, std::vector<const engine::Sprite*> sprites,
                  bool particles)
        : AAnimatedRewardViewParams(RewardViewType::Regular, std::move(elements), std::move(sprites), particles),
          Reward(std::move(reward)),
          Title(std::move(title)),
          Description(std::move(description)),
          IsShowMgPanel(showMgPanel) {}
    void Initialize(Action showWindow, Action endCallback) override;
    RewardInfo Reward;
    std::string Title, Description;
    bool IsShowMgPanel;
  };

  class CardsParams : public AAnimatedRewardViewParams {
   public:
    CardsParams(RewardInfo reward, std::string title)
        : AAnimatedRewardViewParams(RewardViewType::Collection), Reward(std::move(reward)), Title(std::move(title)) {}
    CardsParams(RewardInfo reward, std::string title, std::vector<const engine::Node*> elements,
                std::vector<const engine::Sprite*> sprites, bool particles)
        : AAnimatedRewardViewParams(RewardViewType::Collection, std::move(elements), std::move(sprites), particles),
          Reward(std::move(reward)),
          Title(std::move(title)) {}
    void Initialize(Action showWindow, Action endCallback) override;
    RewardInfo Reward;
    std::string Title;
  };

  class BlockParams : public ARewardViewParams {
   public:
    BlockParams(std::optional<RewardInfo> reward, int chapter, int part)
        : ARewardViewParams(RewardViewType::Block), Reward(std::move(reward)), Chapter(chapter), Part(part) {}
    void Initialize(Action showWindow, Action endCallback) override;
    std::optional<RewardInfo> Reward;
    int Chapter, Part;
  };

  class ThemeParams : public ARewardViewParams {
   public:
    explicit ThemeParams(int themeId) : ARewardViewParams(RewardViewType::Theme), ThemeId(themeId) {}
    void Initialize(Action showWindow, Action endCallback) override;
    int ThemeId;
  };

  class TripleParams : public ARewardViewParams {
   public:
    TripleParams(std::vector<RewardInfo> rewards, std::string title, std::string description)
        : ARewardViewParams(RewardViewType::Triple),
          RewardInfos(std::move(rewards)),
          Title(std::move(title)),
          Description(std::move(description)) {}
    void Initialize(Action showWindow, Action endCallback) override;
    std::vector<RewardInfo> RewardInfos;
    std::string Title, Description;
  };

  // The parts the template gives the window (views may be missing: their openings then only log).
  struct Parts {
    RewardWindowAnimation* animation = nullptr;
    RegularRewardsView* regular = nullptr;
    MultipleRewardsView* multiple = nullptr;
    BlockRewardsView* block = nullptr;
    AThemeRewardsView* theme = nullptr;
    CollectionRewardsView* collection = nullptr;
    engine::Node* miniGamesPanel = nullptr;
  };

  explicit RewardWindow(engine::TweenManager& tweens);
  ~RewardWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  // The window keeps what its template built for it (views, bars, the animation) for its life.
  template <class T>
  T* Keep(std::unique_ptr<T> part) {
    T* raw = part.get();
    _owned.push_back(std::shared_ptr<void>(std::move(part)));
    return raw;
  }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;

  // ---- openings ----
  void Initialize(CurrencyType rewardType, int count, Action OnGetReward, bool autoConsume,
                  const std::string& titleKey, const std::string& descriptionKey, bool isShowMgPanel, bool isX2);
  void Initialize(CurrencyType rewardType, int count, Action OnGetReward,
                  const std::vector<const engine::Node*>& animateElements,
                  const std::vector<const engine::Sprite*>& animateSprites, bool autoConsume, bool particles,
                  const std::string& titleKey, const std::string& descriptionKey, bool isShowMgPanel, bool isX2);
  // The list: title and description as given (callers translate). With autoConsume each line is
  // booked once and replaced in `rewards` by what the wallet gave.
  void Initialize(const std::string& title, const std::string& description, std::vector<RewardInfo>& rewards,
                  Action onGetReward, bool autoConsume, bool isShowMgPanel, bool isX2);
  void Initialize(const Collections::CollectionInfo& collection, Action OnGetReward, bool autoConsume,
                  const std::string& titleKey);
  void Initialize(const Collections::CollectionInfo& collection, Action OnGetReward,
                  const std::vector<const engine::Node*>& animateElements,
                  const std::vector<const engine::Sprite*>& animateSprites, bool autoConsume, bool particles,
                  const std::string& titleKey);
  void Initialize(const Collections::CardInfo& card, Action OnGetReward, bool autoConsume, const std::string& titleKey);
  void Initialize(const Collections::CardInfo& card, Action OnGetReward,
                  const std::vector<const engine::Node*>& animateElements,
                  const std::vector<const engine::Sprite*>& animateSprites, bool autoConsume, bool particles,
                  const std::string& titleKey);
  // False (the view shows its level numbers only) without a line.
  bool Initialize(int chapter, int part, const std::optional<RewardInfo>& rewardInfo, Action OnGetReward);
  void InitializeForTheme(int themeId, Action OnGetReward);
  // Each request in turn: it initialises this window and calls showWindow (where the caller shows
  // it); when the player continues and the popup closes, the next runs; endCallback at the end.
  void InitializeSequence(std::vector<std::unique_ptr<ARewardViewParams>> rewards, Action showWindow,
                          Action endCallback);

  // ---- follow-ups ----
  // The card and chest lines of a list, one after another (each taken out of the list as it goes).
  void ProcessCardsAndChest(std::shared_ptr<std::vector<RewardInfo>> rewards, Action endCallback);
  void ProcessCardsAndChest(const std::optional<RewardInfo>& reward, Action endCallback);
  void TakeCard(const std::shared_ptr<Collections::CardInfo>& cardReward, bool isNewCollection, Action OnGetReward);
  void TakeChest(const std::shared_ptr<ChestInfo>& chestInfo, Action endCallback);

  // ---- for the views ----
  engine::Sequence MiniGamesUpdateView();
  engine::Sequence MiniGamesTutorialViewShow();
  void ResetForcedGame();
  void OnHided() override;

  // ---- state (views, tests, the gallery) ----
  CurrencyType CurrentRewardType() const { return _currentRewardType; }
  int CurrentRewardCount() const { return _currentRewardCount; }
  bool NeedMiniGameButtons() const { return _needMiniGameButtons; }
  bool IsInjectedViews() const { return _injected; }
  ShopContainer* Wallet() const { return _shopContainer; }
  ShopConfig* Config() const { return _shopConfig; }
  AdsManager* Ads() const { return _adsManager; }
  WindowsManager* Windows() const { return _windowsManager; }
  GlobalSettings::Screen* Screen() const { return _screen; }
  engine::TweenManager& Tweens() const { return _tweens; }
  const Windows::DiContainer* Container() const { return _diContainer; }
  // The window that follow-ups and share rewards open (this one's twin while this is open).
  RewardWindow* OpenAgain();

 private:
  void InjectViews();
  void InitializeInner(std::optional<CurrencyType> rewardType, int count, bool autoConsume, bool isX2);
  void MiniGamesViewInitialize(bool show);
  void MiniGamesViewReset();
  void InitializeSingle(CurrencyType rewardType, int count, Action OnGetReward, bool autoConsume,
                        const std::string& titleKey, const std::string& descriptionKey, bool isShowMgPanel,
                        bool isX2, float delay);
  void InitializeCollectionView(const Collections::CollectionInfo* collection, const Collections::CardInfo* card,
                                Action OnGetReward, const std::string& titleKey, bool flying,
                                const std::vector<const engine::Node*>& elements,
                                const std::vector<const engine::Sprite*>& sprites, bool particles);
  // The chest of a single opening that found no slot: followed up after continue.
  void FollowUpSingleChest(Action callback);

  Parts _parts;
  std::vector<std::shared_ptr<void>> _owned;
  ShopContainer* _shopContainer = nullptr;
  IChestGrants* _chestManager = nullptr;
  ShopConfig* _shopConfig = nullptr;
  AdsManager* _adsManager = nullptr;
  GlobalSettings::Screen* _screen = nullptr;
  IDropChestWindows* _dropChests = nullptr;
  IMiniGamesState* _miniGames = nullptr;
  CurrencyType _currentRewardType = CurrencyType::Coin;
  int _currentRewardCount = 0;
  std::shared_ptr<ChestInfo> _untakenChest;
  bool _injected = false;
  bool _isMiniGamesInjected = false;
  bool _needMiniGameButtons = false;
};
