/*
 * Runs the whole start-up as one coroutine, started by the constructor and stopped by the
 * destructor. Run goes from one wait to the next; the waits on services poll a condition against a
 * deadline on the realtime clock, and a missed deadline is logged before the run goes on. The end
 * is announced through statics, so other code can learn of it without holding the installer.
 */
#include "shell/startup/InitializeInstaller.h"

#include "engine/core/CompositeFormat.h"
#include "engine/core/EngineLog.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Node.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "level/themes/HUDController.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/screen/ScreenHelper.h"

// The statics outlive any one installer. Without this, a second start-up in the same process would
// begin with MenuLoaded already true.
void InitializeInstaller::ResetStatics() {
  MenuLoaded = false;
  LoadMenuAction.Clear();
}

InitializeInstaller::InitializeInstaller(Deps deps) : _d(std::move(deps)) {
  _routine = _d.runtime.Routines().Start(Run());
}

// The launch callbacks hold `this` and a reference to a local of Run, so the sequence must not
// outlive either.
InitializeInstaller::~InitializeInstaller() {
  _routine.Stop();
  _fade.Kill();
  _launch.Kill();
}

double InitializeInstaller::Now() const {
  return _d.runtime.Loop().Clock().RealtimeSinceStartup();
}

void InitializeInstaller::Log(const std::string& step) {
  DDebug::LogFormat("[LOADING] InitializeInstaller.{0} {1:F4}", step, Now());
}

engine::Routine InitializeInstaller::Run() {
  // 1. The loading screen stays until the end (the menu's scene loads over it), starting clear.
  if (_d.canvasRoot) _d.scenes.DontDestroyOnLoad(*_d.canvasRoot);
  if (_d.canvasGroup) _d.canvasGroup->SetAlpha(0);
  Log("Start 1");
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();
  Log("Start 2");

  // 2. The backend's check answers either way; the remote defaults are in once handed over.
  double until = Now() + BackendWaitSeconds;
  // The deadline is a fixed point in time: a wait begun at 3 s gives up at 13 s.
  co_await engine::WaitUntil([&] {
    return (FirebaseManager::IsChecked() && RemoteConfigManager::IsInitialized()) || Now() >= until;
  });
  // Tests the services again, not the clock, so an answer that comes just at the deadline still
  // counts. If only the remote configuration is late, the error is logged but OnUnavailable is not
  // called.
  if (!FirebaseManager::IsChecked() || !RemoteConfigManager::IsInitialized()) {
    DDebug::LogErrorFormat("[LOADING] the backend did not answer within {0} s: going on without it", BackendWaitSeconds);
    if (!FirebaseManager::IsChecked()) FirebaseManager::OnUnavailable();
  }

  // 3-4. Audio, then the composition root and every service's start.
  Log("Start 3");
  AudioManager::Initialize();
  Log("Start 4");
  _d.root.Start(_d.environment);

  // 5.
  engine::EngineLog::Write(engine::Format("[LOADING] InitializeInstaller.Start 5 {0:F4}", Now()));
  // Not awaited: the screen fades in while the waits below go on.
  if (_d.canvasGroup) _fade = engine::DOFade(_d.tweens, *_d.canvasGroup, 1.0f, FadeSeconds);

  // 6-7. The level catalogue and the screen theme.
  until = Now() + CatalogueWaitSeconds;
  // The empty test comes first because calling an empty std::function throws.
  co_await engine::WaitUntil([&] { return !_d.catalogueReady || _d.catalogueReady() || Now() >= until; });
  if (_d.catalogueReady && !_d.catalogueReady())
    DDebug::LogErrorFormat("[LOADING] the level catalogue was not ready within {0} s: going on with the levels read",
                           CatalogueWaitSeconds);
  Log("Start 6");
  until = Now() + ThemeWaitSeconds;
  co_await engine::WaitUntil([&] { return HUDController::Initialized() || Now() >= until; });
  if (!HUDController::Initialized()) {
    DDebug::LogErrorFormat("[LOADING] no screen theme within {0} s: the built-in one", ThemeWaitSeconds);
    HUDController::UseBuiltInTheme();
  }
  Log("Start 7");

  // 8. The menu-and-game scene by the tablet test (made once per process).
  Log("AfterInited 1");
  const Scene menuScene = MenuSceneFor(Tools::ScreenHelper::IsTablet());
  Log("AfterInited 2");
  co_await engine::NextFrame();
  Log("AfterInited 3");
  bool loaded = false;
  // `loaded` lives in the coroutine's frame, so the callback's reference holds while Run is
  // suspended, and the flag works whether the callback comes before or after the wait begins.
  _d.scenes.LoadSceneAsync(static_cast<int>(menuScene), engine::LoadSceneMode::Additive, [&](engine::Scene& scene) {
    loaded = true;
    Log("AfterInited 6");
    if (_d.onMenuSceneLoaded) _d.onMenuSceneLoaded(scene);
  });
  Log("AfterInited 5");
  co_await engine::WaitUntil([&] { return loaded; });

  // 9. The launch, then the loading screen fades out and the loading scene goes.
  bool faded = false;
  // Counted from here: the start-up is finished and the signal fired at 0.5 s, the fade-out starts
  // at 1.0 s and `faded` is set at 1.5 s, or at 1.0 s without a canvas group.
  _launch = _d.tweens.CreateSequence();
  _launch.AppendInterval(LaunchDelaySeconds);
  _launch.AppendCallback([this] {
    _d.root.FinishStartUp();
    _d.runtime.Signals().Fire<AppLaunchedSignal>();
  });
  _launch.AppendInterval(LaunchDelaySeconds);
  if (_d.canvasGroup) {
    // The fade-in (0.5 s from "Start 5") has ended by then.
    _launch.Append(engine::DOFade(_d.tweens, *_d.canvasGroup, 0.0f, FadeSeconds));
  }
  _launch.AppendCallback([&faded] { faded = true; });
  co_await engine::WaitUntil([&] { return faded; });
  if (_d.canvasRoot) _d.canvasRoot->Destroy();
  _d.canvasRoot = nullptr;
  _d.canvasGroup = nullptr;
  _finished = true;
  // Set before the event is raised, so a listener that reads the flag during the call finds it
  // true.
  MenuLoaded = true;
  LoadMenuAction();
  _d.scenes.UnloadSceneAsync(static_cast<int>(Scene::Initialize));
}
