/*
 * Answers each launch signal by sending a first-session player into level index 0, or by carrying
 * out the pending screen request. Initialize subscribes the launch step and a pause handler that
 * re-arms it. SetStartScreen stores the request that ProcessLaunch reads, and Reset then clears it
 * and keeps further launches out until the next pause.
 */
#include "shell/flow/StartScreenManager.h"

#include <string>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/flow/TweenController.h"

StartScreenManager::StartScreenManager(engine::SignalBus& signals, std::function<bool()> firstSession)
    : _signals(signals), _firstSession(std::move(firstSession)) {}

void StartScreenManager::Initialize() {
  _subscriptions += _signals.Subscribe<AppLaunchedSignal>([this] { ProcessLaunch(); });
  _subscriptions += _signals.Subscribe<ApplicationPause>([this] { _isProcessed = false; });
}

void StartScreenManager::Dispose() {
  _subscriptions.Clear();
}

void StartScreenManager::SetStartScreen(ScreenManager::ScreenType screenType, int priority) {
  // Equal priority loses as well: with 5 pending, another 5 is ignored and 6 replaces it. After a
  // reset the bar is INT_MIN, so any greater value is taken.
  if (priority <= _currentPriorityStartScreen) return;
  _startScreen = screenType;
  _currentPriorityStartScreen = priority;
}

void StartScreenManager::Reset() {
  _currentPriorityStartScreen = INT_MIN;
  _startScreen = ScreenManager::ScreenType::None;
  _isProcessed = true;
}

void StartScreenManager::ProcessLaunch() {
  if (_isProcessed) return;
  if (FirstSession()) {
    if (_tweenController)
      _tweenController->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
    Reset();
    return;
  }
  if (_startScreen == ScreenManager::ScreenType::None || _startScreen == ScreenManager::CurrentScreen) return;
  DDebug::Log(
      [&] { return "[deep_check] check screen = " + std::string(ScreenManager::Name(_startScreen)); });
  using Type = ScreenManager::ScreenType;
  int tab = -1;
  switch (_startScreen) {
    case Type::Levels:
      tab = static_cast<int>(TabBar::Levels);
      break;
    case Type::Weekly:
      tab = static_cast<int>(TabBar::Challenge);
      break;
    case Type::Chests:
      tab = static_cast<int>(TabBar::Chests);
      break;
    case Type::Home:
      break;
    default:
      return;  // its screen is not in the game yet: the request stays pending
  }
  // Returning before Reset keeps the request and its priority, so a later launch signal can carry
  // it out once the scene is attached.
  if (!_tweenController || !_tabSystem) return;
  _tabSystem->SilentChangeTab(TabBar::Home, true);
  if (tab >= 0) {
    _tabSystem->OnClickTab(tab);
  } else {
    _tweenController->FromGameToMenu(true, TabBar::Home);
  }
  Reset();
}
