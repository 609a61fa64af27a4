#pragma once
// Turns SDL's application and window events into the engine's life-cycle notifications, each
// change once: Android's will/did-enter-background pair gives one pause, minimising the desktop
// window pauses too; focus gain and loss report focus.
#include <SDL.h>

#include "engine/core/FrameLoop.h"

namespace engine {

class LifecycleTranslator {
 public:
  explicit LifecycleTranslator(AppLifecycle& lifecycle) : _lifecycle(lifecycle) {}

  // Main thread. Returns true when the event was a life-cycle event.
  bool Handle(const SDL_Event& event);
  // True for the events that SDL may deliver from another thread through an event filter.
  static bool IsAppEvent(const SDL_Event& event);

  bool IsPaused() const { return _paused; }
  bool HasFocus() const { return _focused; }

 private:
  void SetPaused(bool paused);
  void SetFocus(bool focused);
  AppLifecycle& _lifecycle;
  bool _paused = false;
  bool _focused = true;
};

}  // namespace engine
