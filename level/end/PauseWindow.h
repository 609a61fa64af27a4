#pragma once
// The pause window of a one-player level: it opens when the application goes to the background
// during play and when the player taps the level's home button; closing it goes on with the
// level, its buttons restart the level or leave it. A window that opened in one analytics
// session and closes in another (the game was away long enough) shows the "game_continue"
// interstitial before play goes on. While it shows, the board's opening animation stands still.
//
// BackToMenuButton is the level's home button: a first-time player (no level in progress yet, the
// tutorial not begun) leaves at once; everyone else gets the pause window.
#include "engine/core/Lifetime.h"
#include "engine/core/SignalBus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Template.h"
#include "level/tutorial/TutorialManager.h"
#include "shell/windows/AnimatedWindows.h"

class AnalyticsController;
class IAPPanel;
class IGameAds;
class ILevelEndHost;
class WindowsManager;

class PauseWindow final : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "PauseWindow";
  struct Parts {
    engine::Button* restart = nullptr;
    engine::Button* exit = nullptr;
    IAPPanel* promoPanel = nullptr;  // the shop's promotion panel (optional)
  };
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~PauseWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  // By whoever opened the window: remembers the session, reports the showing.
  void Initialize();
  void OnRestartClicked();
  void OnExitClicked();
  // Close control and back key: play goes on (after the interstitial of a new session).
  void OnBack() override;
  void OnStartShow() override;
  void OnHided() override;

  bool IsContinue() const { return _isContinue; }
  int LastSessionNumber() const { return _lastSessionNumber; }

  // Whether the pause window may open over the level now: consent given, no pause window open
  // and no advertisement hiding the application (the level's own state is the caller's).
  static bool CanOpen(const WindowsManager& windows);
  // Every window closed at once, then the pause window opened and initialised.
  static PauseWindow* Open(WindowsManager& windows);

  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  // Closes the window; the board's animation goes on once the close has played.
  void Close();

  Parts _parts;
  ILevelEndHost* _gameManager = nullptr;
  engine::SignalBus* _signalBus = nullptr;
  IGameAds* _adsManager = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  int _lastSessionNumber = 0;
  bool _isContinue = false;
  bool _closing = false;  // a close is on its way (after an interstitial, or playing)
  engine::SubscriptionBag _clicks;
  engine::Lifetime _life;
};

class BackToMenuButton final : public engine::Component {
 public:
  BackToMenuButton(engine::Button& button, WindowsManager& windowsManager, ILevelEndHost& gameManager);
  void OnClick();

 private:
  WindowsManager& _windowsManager;
  ILevelEndHost& _gameManager;
  engine::Subscription _click;
};
