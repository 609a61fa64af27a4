/*
 * Holds one pending screen request and carries it out on the attached scene. Signals drive it: the
 * launch signal runs ProcessLaunch directly, a resume runs it at the end of a sequence in which
 * PrepareScreen has cleared the way, and a pause re-arms it by clearing _isProcessed.
 * ProcessLaunch reads the request, calls the scene and ends in Reset, which forgets the request
 * and sets _isProcessed. A launch that finds no scene or nothing to open leaves both as they were.
 */
#include "shell/launch/StartScreenManager.h"

#include <algorithm>

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "level/tutorial/TutorialManager.h"
#include "progression/progress/ProgressManager.h"

using Type = ScreenManager::ScreenType;

StartScreenManager::StartScreenManager(engine::SignalBus& signals, Services services)
    : _signals(signals), _services(std::move(services)) {}

void StartScreenManager::Initialize() {
  _subscriptions += _signals.Subscribe<AppLaunchedSignal>([this] { ProcessLaunch(); });
  _subscriptions += _signals.Subscribe<ApplicationUnpause>([this] { OnApplicationUnpause(); });
  // Without this the flag set by Reset would block every later ProcessLaunch.
  _subscriptions += _signals.Subscribe<ApplicationPause>([this] { _isProcessed = false; });
}

void StartScreenManager::Dispose() {
  // The handlers hold a bare `this`; once the bag is cleared, these signals no longer reach the
  // object.
  _subscriptions.Clear();
}

void StartScreenManager::SetStartScreen(Type screenType, int priority) {
  // With nothing pending the bar is INT_MIN, so every priority except INT_MIN itself gets in.
  if (priority <= _currentPriorityStartScreen) return;
  _startScreen = screenType;
  _currentPriorityStartScreen = priority;
}

void StartScreenManager::Reset() {
  _currentPriorityStartScreen = NoPriority;
  _startScreen = Type::None;
  _isProcessed = true;
}

bool StartScreenManager::LaunchOpensGame() const {
  if (_isProcessed) return false;
  if (!GdprAccepted()) return true;
  // ProcessLaunch leaves such a request alone, so nothing would open.
  if (_startScreen == ScreenManager::CurrentScreen) return false;
  switch (_startScreen) {
    case Type::Game:
    case Type::MGFortune:
    case Type::MGSlots:
    case Type::MGLottery:
    case Type::MGMemo:
      return true;
    case Type::WeeklyGame:
      // Without a level ShowWeeklyGame only clicks the Challenge tab, which is part of the menu.
      return ChallengeLevelToLoad() != -1;
    default:
      return false;
  }
}

bool StartScreenManager::LaunchOpensLevel() const {
  if (!LaunchOpensGame()) return false;
  switch (_startScreen) {
    case Type::MGFortune:
    case Type::MGSlots:
    case Type::MGLottery:
    case Type::MGMemo:
      // Before consent the request is ignored and the first level opens, so even a pending mini
      // game counts as a level then.
      return !GdprAccepted();
    default:
      return true;
  }
}

void StartScreenManager::ProcessLaunch() {
  if (_isProcessed) return;
  // Neither the request nor the flag is touched, so a later call can still carry the launch out
  // once a scene is attached.
  if (!_scene) {
    DDebug::LogWarning("[deep_check] no screens to launch into yet");
    return;
  }
  if (!GdprAccepted()) {
    // The consent window opens inside the first level.
    _scene->LoadLevelFromMenu(0, Placement::main, Placement::main, true, GameMode::Simple, false);
    Reset();
    return;
  }
  // There is no Reset on this path: the launch does not count as processed, and a request set
  // later, before any pause, can still run.
  if (_startScreen == Type::None || _startScreen == ScreenManager::CurrentScreen) return;
  DDebug::LogFormat("[deep_check] check screen = {0}", ScreenManager::Name(_startScreen));
  switch (_startScreen) {
    case Type::MGSecret:
    case Type::TwoPlayers:
    case Type::WinWindow:
      // Nothing opens these at a launch; dropped, so that it neither comes back at every resume
      // nor blocks the requests below its priority.
      DDebug::LogErrorFormat("[deep_check] {0} is not a launch screen: request dropped",
                             ScreenManager::Name(_startScreen));
      Reset();
      return;
    default:
      break;
  }
  if (_startScreen == Type::HowToPlay) {
    _scene->OpenHowToPlay();
  } else {
    // Every target except HowToPlay starts from the Home tab; the tab clicks below then move on
    // from it.
    _scene->SilentChangeTab(TabBar::Home, true);
    switch (_startScreen) {
      case Type::Game:
        _scene->LoadLevelFromMenu(GetLoadLevel(), Placement::main, Placement::main, false, GameMode::Simple, false);
        break;
      case Type::Levels:
        _scene->OnClickTab(static_cast<int>(TabBar::Levels));
        break;
      case Type::WeeklyGame:
        ShowWeeklyGame();
        break;
      case Type::Weekly:
        _scene->OnClickTab(static_cast<int>(TabBar::Challenge));
        break;
      case Type::Chests:
        _scene->OnClickTab(static_cast<int>(TabBar::Chests));
        break;
      case Type::MGFortune:
        _scene->LoadMiniGame(MiniGameType::Fortune, true, false);
        break;
      case Type::MGSlots:
        _scene->LoadMiniGame(MiniGameType::Slot, true, false);
        break;
      case Type::MGLottery:
        _scene->LoadMiniGame(MiniGameType::Lottery, true, false);
        break;
      case Type::MGMemo:
        _scene->LoadMiniGame(MiniGameType::Memo, true, false);
        break;
      case Type::Bonus:
        ShowBonus();
        break;
      case Type::Support: {
        engine::Tween toMenu = _scene->FromGameToMenu(true, TabBar::Home);
        auto send = _services.sendSupportEmail;
        // The mail is sent only when the move to the menu completes. The callback holds its own
        // copy of the function, so it does not depend on this object still existing.
        if (send) toMenu.OnComplete([send] { send(); });
        break;
      }
      case Type::Home:
        _scene->FromGameToMenu(true, TabBar::Home);
        break;
      default:
        break;
    }
  }
  Reset();
}

void StartScreenManager::ShowWeeklyGame() {
  if (!_scene) return;
  const int32_t level = ChallengeLevelToLoad();
  // -1 means the challenge has no level to open, so its tab is shown instead.
  if (level == -1) {
    _scene->OnClickTab(static_cast<int>(TabBar::Challenge));
    return;
  }
  if (_services.challengeInitPlay) _services.challengeInitPlay(level);
  _scene->LoadLevelFromMenu(level, Placement::main, Placement::main, false, GameMode::Weekly, false);
}

void StartScreenManager::ShowBonus() {
  if (_services.contextMenu) _services.contextMenu("bonus");
  if (_scene) _scene->OpenShop("bonus");
}

engine::Sequence StartScreenManager::PrepareScreen() {
  if (!_scene) return {};
  engine::Sequence s = _scene->Tweens().CreateSequence();
  if (_startScreen == Type::None || _startScreen == ScreenManager::CurrentScreen || _startScreen == Type::Bonus ||
      _startScreen == Type::HowToPlay || !AllAccepted())
    return s;
  s.Append(_scene->CloseAll());
  // This may run after the object or the scene has gone, so it carries a lifetime handle and looks
  // at _scene again.
  auto silentHome = [this, alive = _lifetime.Handle()] {
    if (alive && _scene) _scene->SilentChangeTab(TabBar::Home, false);
  };
  switch (ScreenManager::CurrentScreen) {
    case Type::MGFortune:
    case Type::MGSlots:
    case Type::MGLottery:
    case Type::MGMemo:
    case Type::MGSecret:
      // A mini game opened over a level leaves the level too.
      if (_scene->GameViewShown()) {
        s.Append(_scene->GoHome(true, TabBar::Home));
      } else {
        s.AppendCallback(silentHome);
      }
      break;
    case Type::Game:
    case Type::TwoPlayers:
    case Type::WinWindow:
      s.Append(_scene->GoHome(true, TabBar::Home));
      break;
    case Type::WeeklyGame:
      // A weekly level is left for the Challenge tab, where the other levels go to Home.
      s.Append(_scene->GoHome(true, TabBar::Challenge));
      break;
    default:
      s.AppendCallback(silentHome);
      break;
  }
  return s;
}

void StartScreenManager::OnApplicationUnpause() {
  // The resume asks allAccepted while ProcessLaunch asks gdprAccepted, so without the former a
  // resume does nothing even when the latter is given.
  if (!AllAccepted() || !_scene) return;
  DDebug::LogFormat("[deep_check] resume: request {0}, showing {1}", ScreenManager::Name(_startScreen),
                    ScreenManager::Name(ScreenManager::CurrentScreen));
  engine::Sequence s = _scene->Tweens().CreateSequence();
  s.AppendInterval(ResumeDelaySeconds);
  // PrepareScreen is called now, not after the delay: it judges the request and the current screen
  // as they are at the resume, while ProcessLaunch reads both again when the sequence reaches it.
  s.Append(PrepareScreen());
  // Launching comes last, after windows and levels have been left. ProcessLaunch checks the scene
  // itself, so only this object's lifetime is tested here.
  s.AppendCallback([this, alive = _lifetime.Handle()] {
    if (alive) ProcessLaunch();
  });
}

int32_t StartScreenManager::GetLoadLevel() const {
  ProgressManager* progress = _services.progress ? _services.progress() : nullptr;
  const TutorialManager* tutorial = _services.tutorial ? _services.tutorial() : nullptr;
  if (!progress) return 0;
  const int32_t level = ProgressManager::GetLastInProgressLevel();
  // -1 means no level is in progress. A valid board at 0 % does not count either: level 12 at 1 %
  // is returned, at 0 % the choice falls through to the next new level.
  if (level != -1 && progress->GetLevelInfo(level, true).Valid) {
    const LevelProgress board = progress->LoadProgress(level);
    if (board.Valid && board.Progress > 0) return level;
  }
  const int32_t next = progress->GetNewGameLevel();
  // Without a tutorial service there is no cap on the level.
  if (!tutorial || tutorial->TutorialCompleted()) return next;
  // With next = 5 and a tutorial level of 3 this opens 3; with next = 2 it opens 2.
  return std::min(next, static_cast<int32_t>(tutorial->TutorialLevel()));
}
