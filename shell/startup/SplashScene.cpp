/*
 * Logs incoming deep links and hands over to the loading scene. The constructor subscribes before
 * it starts the coroutine, which waits out the current frame, preloads the theme and loads the
 * next scene.
 */
#include "shell/startup/SplashScene.h"

#include <string_view>

#include "foundation/logging/DDebug.h"
#include "level/themes/HUDController.h"
#include "shell/startup/Scene.h"

SplashScene::SplashScene(engine::RoutineHost& routines, engine::SceneManager& scenes) : _scenes(scenes) {
  _deepLinks = DeepLinkActivated.Subscribe(
      [](const std::string& link) { DDebug::LogFormat("[deep_check] local.deep.link.recieved: {0}", link); });
  DDebug::Log("[deep_check] Application.deepLinkActivated subscribed!");
  _routine = routines.Start(Run());
}

SplashScene::~SplashScene() {
  _routine.Stop();
}

// Each matching argument raises the event at once, so the listener must already be subscribed.
// "--deeplink=abc" delivers "abc"; a bare "--deeplink=" delivers an empty string.
void SplashScene::DeliverCommandLineLink(int argc, char** argv) {
  constexpr std::string_view flag = "--deeplink=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind(flag, 0) == 0) DeepLinkActivated(std::string(arg.substr(flag.size())));
  }
}

engine::Routine SplashScene::Run() {
  // The frame loop keeps at most 60 frames a second already.
  co_await engine::WaitEndOfFrame();
  HUDController::PreloadLastHUD();
  _scenes.LoadSceneAsync(static_cast<int>(Scene::Initialize), engine::LoadSceneMode::Single);
}
