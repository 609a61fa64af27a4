#pragma once
// Keys released during the current frame, for code that asks once per frame ("was the back key
// released?") instead of listening to events: set from SDL's key events in the Input phase and
// cleared at the end of the frame. Only the keys the game asks about are kept: Escape and the
// Android back key (SDL reports it as AC_BACK). Main thread only.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keycode.h>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"

namespace engine {

class KeyState {
 public:
  // The application's keys, fed by the window backend while it runs.
  static KeyState& Main();

  // A key-up event of a kept key marks it released for this frame.
  void HandleSdlEvent(const SDL_Event& event);
  void Release(SDL_Keycode key);
  // Released during this frame (false for keys that are not kept).
  bool GetKeyUp(SDL_Keycode key) const;
  // Last step of the frame: nothing counts as released any more.
  void EndFrame();
  // Clears the state at the very end of every frame of the loop.
  [[nodiscard]] Subscription AttachToFrameLoop(FrameLoop& loop);

 private:
  bool _escapeUp = false;
  bool _backUp = false;
};

}  // namespace engine
