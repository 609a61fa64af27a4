#include "engine/app/KeyState.h"

namespace engine {

KeyState& KeyState::Main() {
  static KeyState keys;
  return keys;
}

void KeyState::HandleSdlEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYUP) Release(event.key.keysym.sym);
}

void KeyState::Release(SDL_Keycode key) {
  if (key == SDLK_ESCAPE) _escapeUp = true;
  if (key == SDLK_AC_BACK) _backUp = true;
}

bool KeyState::GetKeyUp(SDL_Keycode key) const {
  if (key == SDLK_ESCAPE) return _escapeUp;
  if (key == SDLK_AC_BACK) return _backUp;
  return false;
}

void KeyState::EndFrame() {
  _escapeUp = false;
  _backUp = false;
}

Subscription KeyState::AttachToFrameLoop(FrameLoop& loop) {
  // After every other end-of-frame step, so a handler there still sees this frame's keys.
  return loop.AddPhaseHandler(
      FramePhase::EndOfFrame, [this](const FrameClock&) { EndFrame(); }, 1000);
}

}  // namespace engine
