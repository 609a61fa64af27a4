#pragma once
// What the player sees when start-up has finished, and again each time the game comes back from
// the background. Other parts request a screen with a priority; the highest request wins (an
// equal one keeps the earlier) and is carried out once, then forgotten. Until the player has
// accepted the consent window, a launch goes straight into the first level as a new game (the
// window opens inside it) and drops any request.
//
// A launch runs at AppLaunchedSignal and at most once between two pauses: every ApplicationPause
// lets the next one through. On ApplicationUnpause, once consent is given, a resume waits 0.15 s,
// brings the screens back to the menu when a request is pending (every window closed, a level or
// a mini game left at once) and then launches. A request naming the screen already showing stays
// pending; one for a screen that is no launch target is logged as an error and dropped.
//
// Main thread only. Its screens are those of the menu-and-game scene once it is attached.
#include <climits>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "shell/launch/LaunchScene.h"
#include "shell/launch/ScreenManager.h"

class ProgressManager;
class TutorialManager;

class StartScreenManager {
 public:
  using ScreenType = ScreenManager::ScreenType;
  static constexpr float ResumeDelaySeconds = 0.15f;
  static constexpr int NoPriority = INT_MIN;

  // Every member may be left empty: consent then counts as not given, no level is in progress,
  // the challenge has no level, and nothing is reported or sent.
  struct Services {
    // The consent window's answers: GDPRAccepted decides the launch, IsAllAccepted the resume and
    // its preparation.
    std::function<bool()> gdprAccepted;
    std::function<bool()> allAccepted;
    // Resolved when a level is chosen: the composition root builds them after this service.
    std::function<ProgressManager*()> progress;
    std::function<const TutorialManager*()> tutorial;
    // The challenge's combined key to open (-1: none), and the start of that level.
    std::function<int32_t()> challengeLevelToLoad;
    std::function<void(int32_t)> challengeInitPlay;
    // "app_context_menu" with its action.
    std::function<void(std::string_view)> contextMenu;
    std::function<void()> sendSupportEmail;
  };

  StartScreenManager(engine::SignalBus& signals, Services services);
  StartScreenManager(const StartScreenManager&) = delete;
  StartScreenManager& operator=(const StartScreenManager&) = delete;

  void Initialize();
  void Dispose();

  // The menu-and-game scene, once it is built; null as it goes.
  void AttachScene(ILaunchScene* scene) { _scene = scene; }

  // Kept only when `priority` is strictly above the pending request's.
  void SetStartScreen(ScreenType screenType, int priority);
  ScreenType StartScreen() const { return _startScreen; }
  int Priority() const { return _currentPriorityStartScreen; }
  bool IsProcessed() const { return _isProcessed; }

  // The coming launch opens a level or a mini game, so the menu should not show before it: the
  // first run before consent, a pending Game or mini game, or a pending WeeklyGame with a level.
  bool LaunchOpensGame() const;
  // The same for a level only (the first run, Game, WeeklyGame with a level): the menu's frame
  // stays hidden until then. A mini game opens over the menu, which must be there behind it.
  bool LaunchOpensLevel() const;

  // Carries out the pending request (or, before consent, the first level).
  void ProcessLaunch();
  // Back to the menu before a request is carried out on resume; empty when nothing is pending,
  // the request names the screen showing, is Bonus or HowToPlay (they open over anything), or
  // consent is not given. Invalid without a scene.
  engine::Sequence PrepareScreen();
  // The single-player level to open: the last one in progress when its saved board has moved on
  // (above 0 %), else the next new level, during the tutorial not past the tutorial's level.
  int32_t GetLoadLevel() const;
  void ShowWeeklyGame();
  void ShowBonus();

  // What ApplicationUnpause runs (public for the resume's tests).
  void OnApplicationUnpause();

 private:
  bool GdprAccepted() const { return _services.gdprAccepted && _services.gdprAccepted(); }
  bool AllAccepted() const { return _services.allAccepted && _services.allAccepted(); }
  int32_t ChallengeLevelToLoad() const {
    return _services.challengeLevelToLoad ? _services.challengeLevelToLoad() : -1;
  }
  void Reset();

  engine::SignalBus& _signals;
  Services _services;
  ILaunchScene* _scene = nullptr;
  ScreenType _startScreen = ScreenType::None;
  int _currentPriorityStartScreen = NoPriority;
  bool _isProcessed = false;
  engine::SubscriptionBag _subscriptions;
  engine::Lifetime _lifetime;
};
