#pragma once
// The two-player mode's windows and its entry button: the continue window (a stored game exists),
// the start notice that tells who begins (turned to face the top player when it speaks to them),
// the turn window (one panel on each side of the device), the quit window behind the level's home
// button, and the result window. Services come from the scene's container.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/core/SignalBus.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "level/twoplayers/TwoPlayersTypes.h"
#include "puzzle/rules/AGameplay.h"
#include "shell/windows/AnimatedWindows.h"
#include "shop/ads/Placement.h"

class AnalyticsController;
class StarBurst;
class TweenController;
class TwoPlayersProgressManager;
class WindowsManager;

// What the two-player windows ask of the level controller.
class ITwoPlayersLevel {
 public:
  virtual ~ITwoPlayersLevel() = default;
  // Leaves the level for the menu (not fast, no tab chosen); the game is saved and kept.
  virtual void LeaveTwoPlayersGame() = 0;
  virtual engine::Sequence Respawn(float delay, Placement placement, Placement gamePlacement) = 0;
  virtual void ResetAfterWin() = 0;
};

// Offers to continue the stored game, with its cleared share, or to start a new one.
class TwoPlayersContinueWindow final : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "TwoPlayersContinueWindow";
  struct Parts {
    engine::Button* continueButton = nullptr;
    engine::Button* newGameButton = nullptr;
    engine::Label* continueProgress = nullptr;
  };
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void OnStartShow() override;
  void OnBack() override;
  void OnContinue();
  void OnNewGame();

 private:
  Parts _parts;
  TweenController* _tweenController = nullptr;
  TwoPlayersProgressManager* _progressManager = nullptr;
  engine::SubscriptionBag _clicks;
};

// The start notice: a title, a text and a button in the colour of the player it speaks to.
class TwoPlayersToastInfoWindow final : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "TwoPlayersToastInfoWindow";
  struct Parts {
    engine::Label* title = nullptr;
    engine::Label* description = nullptr;
    engine::Label* buttonText = nullptr;
    engine::Button* button = nullptr;
    engine::Node* panel = nullptr;  // what turns to face the top player (the window's node when none)
    engine::Color firstPlayerColor{0.2f, 0.55f, 1, 1};
    engine::Color secondPlayerColor{1, 0.35f, 0.35f, 1};
    engine::Color defaultColor{0.3f, 0.75f, 0.35f, 1};
  };
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Start() override;
  void Initialize(const std::string& title, const std::string& description, const std::string& buttonText);
  void Initialize(const std::string& title, const std::string& description, std::function<void()> onClick,
                  const std::string& buttonText);
  void Initialize(const std::string& title, const std::string& description, const std::string& buttonText,
                  bool flip, bool changeButtonColor);
  void Initialize(const std::string& title, const std::string& description, std::function<void()> onClick,
                  const std::string& buttonText, bool flip, bool changeButtonColor);
  void OnClick();
  engine::Node& Panel() { return _parts.panel ? *_parts.panel : GetNode(); }

 private:
  void SetTexts(const std::string& title, const std::string& description, const std::string& buttonText);
  Parts _parts;
  std::function<void()> _onClick;
  engine::Subscription _click;
};

// "Your move" or "nothing to take" on the side of the player it is for. It holds the board's touch
// tracker paused while it shows; the touch that brought it up cannot close it, a later one does,
// and it closes by itself 2 s after it has shown.
class TwoPlayersTurnWindow final : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "TwoPlayersTurnWindow";
  static constexpr float DelayTime = 2.0f;
  static constexpr float TouchGuard = 0.1f;
  static constexpr float UnpauseDelay = 0.05f;
  struct Parts {
    engine::Node* topPanel = nullptr;
    engine::Label* topTitle = nullptr;
    engine::Node* botPanel = nullptr;
    engine::Label* botTitle = nullptr;
  };
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  ~TwoPlayersTurnWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Start() override;
  void Update(float deltaTime) override { _elapsed += deltaTime; }
  // `trackerLife`, when given, is the tracker's owner's life: once it has ended the tracker is left alone.
  void Initialize(const std::string& topTitle, const std::string& bottomTitle,
                  BoardTouchManager* touchManager, std::function<void()> onHide,
                  std::optional<engine::LifetimeHandle> trackerLife = std::nullopt);
  void OnDown();
  void Close();
  void OnShowed() override;
  void OnStartHide() override;
  void OnHided() override;
  bool AutoClosePending() const { return _autoClose.IsActive(); }

 private:
  Parts _parts;
  bool _flag = false;
  float _elapsed = 0;
  float _time = 0;
  BoardTouchManager* _touchManager = nullptr;
  std::optional<engine::LifetimeHandle> _trackerLife;  // none: the tracker outlives the window
  bool _holdsTracker = false;
  std::function<void()> _onHide;
  engine::Tween _autoClose;
  engine::Lifetime _life;
};

// Leave the game for the menu (it stays stored) or start it again.
class TwoPlayersQuitWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "TwoPlayersQuitWindow";
  struct Parts {
    engine::Button* quit = nullptr;
    engine::Button* restart = nullptr;
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void OnStartShow() override;
  void OnBack() override;
  void OnQuit();
  void OnRestart();

 private:
  Parts _parts;
  ITwoPlayersLevel* _gameManager = nullptr;
  TwoPlayersProgressManager* _progressManager = nullptr;
  engine::SignalBus* _signalBus = nullptr;
  engine::SubscriptionBag _clicks;
  engine::Lifetime _life;
};

// Who won, or a draw: an icon, two side shapes and a tape in the players' colours, fireworks for
// a winner; a new game or back to the menu.
class TwoPlayersWinWindow final : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "TwoPlayersWinWindow";
  using WinType = TwoPlayers::WinType;
  static constexpr float FireworksDelay = 1.7f;
  struct IconParam {
    const engine::Sprite* sprite = nullptr;
    float pivotY = 0.5f;
    engine::Vector2 sizeDelta{300, 300};
  };
  struct Parts {
    StarBurst* fireworks = nullptr;
    engine::Image* iconImage = nullptr;
    engine::Image* shapeLeftImage = nullptr;
    engine::Image* shapeRightImage = nullptr;
    engine::Image* tapeImage = nullptr;
    engine::Label* tapeTitleText = nullptr;
    IconParam winIconParams;
    IconParam drawIconParams;
    engine::Color shapeDefaultColor{0.55f, 0.6f, 0.7f, 1};
    engine::Color shapeFirstColor{0.2f, 0.55f, 1, 1};
    engine::Color shapeSecondColor{1, 0.35f, 0.35f, 1};
    engine::Button* newGameButton = nullptr;
    engine::Button* exitButton = nullptr;
  };
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void SetView(WinType winner);
  void SetView(const engine::Sprite* icon, float pivotY, engine::Vector2 size, engine::Color left,
               engine::Color right, engine::Color tape, const std::string& tapeTitleKey);
  engine::Sequence PlayFireworks();
  void OnNewGame();
  void OnExit();
  void OnBack() override;
  void OnHided() override;
  bool FireworksPending() const { return _fireworks.IsActive(); }

 private:
  Parts _parts;
  TweenController* _tweenController = nullptr;
  ITwoPlayersLevel* _gameManager = nullptr;
  TwoPlayersProgressManager* _progressManager = nullptr;
  AnalyticsController* _analytics = nullptr;
  engine::SubscriptionBag _clicks;
  engine::Sequence _fireworks;
  engine::Lifetime _life;
};

// The home page's entry: continue the stored game or start a new one.
class TwoPlayersButton final : public engine::Component, public Windows::IInjectable {
 public:
  static constexpr const char* TutorialKey = "2PlayersTutorial";
  static constexpr float ContinueDelay = 0.3f;
  explicit TwoPlayersButton(engine::TweenManager& tweens) : _tweens(tweens) {}
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnClick();

 private:
  void Hook();
  engine::TweenManager& _tweens;
  TweenController* _tweenController = nullptr;
  TwoPlayersProgressManager* _progressManager = nullptr;
  WindowsManager* _windowsManager = nullptr;
  engine::Subscription _click;
  engine::Sequence _opening;
};

namespace TwoPlayersTemplates {
// The five windows and the button as template component types. Their fields are the paths of
// their parts: TwoPlayersContinueWindow {"continueButton", "newGameButton", "continueProgress"};
// TwoPlayersToastInfoWindow {"title", "description", "buttonText", "button", "panel",
// "firstPlayerColor", "secondPlayerColor", "defaultColor"}; TwoPlayersTurnWindow {"topPanel",
// "topTitle", "botPanel", "botTitle", "catcher"}; TwoPlayersQuitWindow {"quit", "restart"};
// TwoPlayersWinWindow {"fireworks", "iconImage", "shapeLeftImage", "shapeRightImage", "tapeImage",
// "tapeTitleText", "winIcon", "drawIcon" ({"sprite", "pivotY", "size"}), "shapeDefaultColor",
// "shapeFirstColor", "shapeSecondColor", "newGameButton", "exitButton"}; TwoPlayersButton.
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace TwoPlayersTemplates
