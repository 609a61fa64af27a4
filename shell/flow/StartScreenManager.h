#pragma once
// What the player sees when start-up has finished. Other parts request a screen with a priority;
// the highest request wins and is carried out once by the launch step, then forgotten. A player in
// the first session goes straight into the first level instead (the launch before consent).
//
// So far: the requests and their priorities, the launch step at AppLaunchedSignal with the
// first-session path and the requests for the home, levels, challenge and chests tabs, and the
// pause that lets the next resume process a launch again. With no request the menu stays on the
// home tab; the other requests, and the resume path, join with the screens they open.
#include <climits>
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"
#include "shell/flow/ScreenManager.h"

class TweenController;
class IMainTabBar;

class StartScreenManager {
 public:
  // first session: the player has not been through the first run yet (no consent asked so far).
  StartScreenManager(engine::SignalBus& signals, std::function<bool()> firstSession);
  StartScreenManager(const StartScreenManager&) = delete;
  StartScreenManager& operator=(const StartScreenManager&) = delete;

  void Initialize();
  void Dispose();

  // The menu-and-game scene's objects, once the scene exists (null when it goes).
  void AttachScene(TweenController* tweenController, IMainTabBar* tabSystem) {
    _tweenController = tweenController;
    _tabSystem = tabSystem;
  }

  // Kept only when `priority` is strictly above the pending request's.
  void SetStartScreen(ScreenManager::ScreenType screenType, int priority);
  ScreenManager::ScreenType StartScreen() const { return _startScreen; }
  int Priority() const { return _currentPriorityStartScreen; }
  bool IsProcessed() const { return _isProcessed; }
  // The player is in the first session (the launch goes straight into the first level).
  bool FirstSession() const { return _firstSession && _firstSession(); }

  // Once between two pauses: the first session starts level index 0 as a new game; otherwise a
  // pending request other than the screen shown is carried out.
  void ProcessLaunch();

 private:
  void Reset();

  engine::SignalBus& _signals;
  std::function<bool()> _firstSession;
  TweenController* _tweenController = nullptr;
  IMainTabBar* _tabSystem = nullptr;
  ScreenManager::ScreenType _startScreen = ScreenManager::ScreenType::None;
  int _currentPriorityStartScreen = INT_MIN;
  bool _isProcessed = false;
  engine::SubscriptionBag _subscriptions;
};
