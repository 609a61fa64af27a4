#pragma once
// The first scene: it logs the deep links that arrive (nothing else is done with them here), has
// the theme controller preload the last applied theme, and then replaces itself with the loading
// scene.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/SceneManager.h"

class SplashScene {
 public:
  // Deep links as the platform delivers them (the desktop: --deeplink=<text>).
  static inline engine::Event<const std::string&> DeepLinkActivated;

  SplashScene(engine::RoutineHost& routines, engine::SceneManager& scenes);
  ~SplashScene();
  SplashScene(const SplashScene&) = delete;
  SplashScene& operator=(const SplashScene&) = delete;

  // The desktop's deep link: --deeplink=<text> (none: nothing delivered).
  static void DeliverCommandLineLink(int argc, char** argv);

 private:
  engine::Routine Run();

  engine::SceneManager& _scenes;
  engine::Subscription _deepLinks;
  engine::RoutineHandle _routine;
};
