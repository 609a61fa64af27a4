/*
 * Sorts SDL events into pause, focus and quit notifications. Handle picks the case, and the two
 * setters compare the wanted value with the stored one, so that only a change is passed on; quit
 * requests have no stored state and are raised on each such event.
 */
#include "engine/app/LifecycleTranslator.h"

namespace engine {

// The window backend copies these events in its filter and skips them when polling, so this one
// list keeps both sides agreed.
bool LifecycleTranslator::IsAppEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
    case SDL_APP_TERMINATING:
      return true;
    default:
      return false;
  }
}

bool LifecycleTranslator::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(true);
      return true;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      return true;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      _lifecycle.QuitRequested();
      return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(true);
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetPaused(false);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocus(true);
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocus(false);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void LifecycleTranslator::SetPaused(bool paused) {
  if (_paused == paused) return;
  // Stored before notifying, so a handler that asks IsPaused already gets the new value.
  _paused = paused;
  _lifecycle.PauseChanged(paused);
}

void LifecycleTranslator::SetFocus(bool focused) {
  if (_focused == focused) return;
  _focused = focused;
  _lifecycle.FocusChanged(focused);
}

}  // namespace engine
