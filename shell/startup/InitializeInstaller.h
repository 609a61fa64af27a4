#pragma once
// The loading scene's start-up: the backend and the remote configuration, audio, the composition
// root, the level catalogue and the screen theme, then the menu-and-game scene loaded on top (the
// tablet's on a tablet). Half a second after that load the music starts, the status bar shows and
// AppLaunchedSignal fires; half a second later the loading screen fades out, the menu counts as
// loaded and the loading scene goes. Every step writes its "[LOADING]" line with the seconds since
// start.
//
// Each wait has a limit of its own, so a service that never answers cannot keep the loading screen
// up: the backend check goes on without the backend (remote defaults), the catalogue goes on with
// what it has read, the theme with the built-in one. The limit and the service are logged.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "shell/root/ProjectInstaller.h"
#include "shell/startup/Scene.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

class InitializeInstaller {
 public:
  static constexpr double BackendWaitSeconds = 10;
  static constexpr double CatalogueWaitSeconds = 12;
  static constexpr double ThemeWaitSeconds = 5;
  static constexpr float FadeSeconds = 0.5f;
  static constexpr float LaunchDelaySeconds = 0.5f;

  struct Deps {
    engine::Runtime& runtime;
    engine::TweenManager& tweens;
    engine::SceneManager& scenes;
    ProjectInstaller& root;
    ProjectInstaller::Environment environment;
    // The loading screen's root and fade group (the group's alpha goes 0 -> 1 -> 0).
    engine::Node* canvasRoot = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    // The level catalogue has read its levels (none given: ready at once).
    std::function<bool()> catalogueReady;
    // The menu-and-game scene is loaded, before the launch delay.
    std::function<void(engine::Scene&)> onMenuSceneLoaded;
  };

  // True once the start-up has completely finished; LoadMenuAction is raised right after, once. A
  // listener added later is never called, so it tests MenuLoaded first.
  static inline bool MenuLoaded = false;
  static inline engine::Event<> LoadMenuAction;
  static void ResetStatics();

  explicit InitializeInstaller(Deps deps);
  ~InitializeInstaller();
  InitializeInstaller(const InitializeInstaller&) = delete;
  InitializeInstaller& operator=(const InitializeInstaller&) = delete;

  // The build index the tablet test picks: 3 when the shorter side is 600 dp or more, else 2.
  static Scene MenuSceneFor(bool tablet) { return tablet ? Scene::MainTablet : Scene::Main; }

  bool Finished() const { return _finished; }

 private:
  engine::Routine Run();
  void Log(const std::string& step);
  double Now() const;

  Deps _d;
  engine::RoutineHandle _routine;
  engine::Tween _fade;
  engine::Sequence _launch;
  bool _finished = false;
};
