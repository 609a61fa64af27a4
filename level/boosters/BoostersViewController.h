#pragma once
// The booster bar under the board of a one-player level: switch, undo, hint and shuffle. Each
// button shows its count, or a lock until the tutorial has reached the booster's unlock level, or
// a video badge when a unit is to be had for a video; a tap goes to the level controller (a locked
// booster names its unlock level instead, an undo or hint that cannot act says so). Once per
// booster tap the buttons jump after the player has been idle a while. The bar slides with the
// level's panels and gives the tutorial a highlight and a help bubble per button.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "foundation/types/CurrencyType.h"
#include "foundation/utilities/Observer.h"
#include "level/boosters/BoosterHelpTweener.h"
#include "level/tutorial/ITutorialBoosters.h"
#include "puzzle/view/IViewAnimator.h"
#include "shell/windows/DiContainer.h"

class AGameplay;
class ShopContainer;
class ShopConfig;
class TutorialManager;
class WindowsManager;

// The level controller as the bar reaches it.
class IBoosterBarHost {
 public:
  virtual ~IBoosterBarHost() = default;
  virtual void BackTile() = 0;
  virtual void HintTile() = 0;
  virtual void ShuffleTiles() = 0;
  virtual void SwitchTiles() = 0;
  virtual int32_t CurrentLevel() const = 0;
  virtual bool IsShuffling() const = 0;
  // A level is in play.
  virtual bool IsActiveGame() const = 0;
};

// One button's views.
struct BoosterView {
  engine::Node* gameObject = nullptr;
  engine::Node* block = nullptr;  // the lock
  engine::Label* countText = nullptr;
  engine::Button* button = nullptr;
  engine::Image* image = nullptr;  // coloured by the tutorial's highlight
  engine::CanvasGroup* adBadge = nullptr;
  engine::CanvasGroup* mainBadge = nullptr;
  bool locked = false;
  std::optional<engine::Color> activeColor;  // the button's own colour (none: the bar's)
};

class BoostersViewController final : public engine::Component,
                                     public IObserver<CurrencyType>,
                                     public IViewAnimator,
                                     public ITutorialBoosters {
 public:
  static constexpr float BOOSTER_Y = 150;
  static constexpr float TIME_USER_INACTIVE_TO_JUMP = 5;

  struct Deps {
    IBoosterBarHost& gameManager;
    engine::TweenManager& tweens;
    ShopContainer* shopContainer = nullptr;
    TutorialManager* tutorialManager = nullptr;
    WindowsManager* windowsManager = nullptr;
    const ShopConfig* shopConfig = nullptr;
    // Game time in seconds (none: the bar counts the time of its own frames).
    std::function<double()> now;
  };
  struct Parts {
    BoosterView back, hint, magnifier, shuffle;  // the magnifier is the switch booster
    BoosterHelpTweener* boosterHelpTweener = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Node* safeArea = nullptr;  // its bottom offset is the safe inset
    float duration = 0.3f;
    engine::Color tutorialColor = engine::Color32{58, 58, 58, 255}.ToColor();
    engine::Color activeColor = engine::Color32{134, 63, 19, 255}.ToColor();
  };
  BoostersViewController(const Deps& deps, const Parts& parts);

  // The scene's window manager, once it exists (the locked and unavailable messages open there).
  void SetWindowsManager(WindowsManager* windows) { _d.windowsManager = windows; }
  void SetValue(CurrencyType type, int value);
  void UpdateView(CurrencyType type) override;
  void UpdateAllInteractions(AGameplay* gameplay);
  void SetActiveInteractions(bool active);
  void ResetJump();
  bool IsBackLocked() const { return _parts.back.locked; }
  bool IsHintLocked() const { return _parts.hint.locked; }
  bool IsShuffleLocked() const { return _parts.shuffle.locked; }
  bool IsMagnifierLocked() const { return _parts.magnifier.locked; }

  // ITutorialBoosters; a type outside the four boosters throws std::out_of_range naming "type".
  void Select(CurrencyType type, bool active) override;
  void OpenPopup(CurrencyType type, const std::string& descriptionKey, bool isFast) override;
  void ClosePopup(bool isFast) override;

  // IViewAnimator: the slide with the level's panels.
  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;

  void OnClickUndo();
  void OnClickHint();
  void OnClickShuffle();
  void OnClickMagnifier();

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;
  // Leaves the wallet now (its owner goes before the node's deferred destruction).
  void Detach();

  // Game time, and the seconds until a planned jump starts (none planned: negative).
  double GameTime() const { return _d.now ? _d.now() : _gameTime; }
  double SecondsUntilJump() const;
  bool IsJumped() const { return _isJumped; }
  bool IsJumping() const { return _jumpAnimation.IsActive(); }
  double TimeToJump() const { return _timeToJump; }
  const BoosterView& View(CurrencyType type) const { return ViewOf(type); }
  BoosterHelpTweener* HelpTweener() const { return _parts.boosterHelpTweener; }

 private:
  BoosterView& ViewOf(CurrencyType type);
  const BoosterView& ViewOf(CurrencyType type) const;
  static int UnlockLevel(CurrencyType type);
  void Wire(BoosterView& view, void (BoostersViewController::*click)());
  void OpenLocked(int unlockLevel);
  void OpenUnavailable(const char* textKey);
  void CancelJump();
  void StartJump();

  Deps _d;
  Parts _parts;
  engine::Sequence _jumpAnimation;
  engine::Sequence _slide;
  bool _isJumped = false;
  double _timeToJump = -1;
  double _gameTime = 0;
  AGameplay* _gameplay = nullptr;
  bool _observing = false;
  engine::SubscriptionBag _clicks;
};

// A label that shows the wallet's count of one booster. Placed in a template it takes the wallet
// from the window's container; a window that serves several boosters retargets it.
class BoosterObserver final : public engine::Component,
                              public IObserver<CurrencyType>,
                              public Windows::IInjectable {
 public:
  BoosterObserver(ShopContainer& shopContainer, CurrencyType boosterType, engine::Label& text)
      : _shopContainer(&shopContainer), _boosterType(boosterType), _text(text) {}
  BoosterObserver(CurrencyType boosterType, engine::Label& text) : _boosterType(boosterType), _text(text) {}
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void UpdateView(CurrencyType type) override;
  void OnDestroy() override;
  void SetBoosterType(CurrencyType type);
  CurrencyType BoosterType() const { return _boosterType; }
  const engine::Label& Text() const { return _text; }

  // The "BoosterObserver" template component on a label's node: "booster" is Back, Hint, Shuffle
  // or Switch.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry);

 private:
  void Show();

  ShopContainer* _shopContainer = nullptr;
  CurrencyType _boosterType;
  engine::Label& _text;
  bool _observing = false;
  bool _started = false;
};
