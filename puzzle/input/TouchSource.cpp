/*
 * Turns SDL mouse and finger events into one list of touches that is polled once per frame.
 * Polling marks each touch as seen, and a release is reported by the touch missing from the next
 * poll. A touch lifted before any poll stays in the list until it has been reported once or
 * EndFrame drops it.
 */
#include "puzzle/input/TouchSource.h"

#include <SDL2/SDL_touch.h>

#include <algorithm>

namespace Touches {

namespace {
// Finger ids are 64-bit in SDL; the tracker keys fingers by a non-negative int.
int FingerKey(SDL_FingerID id) {
  // The mask keeps the low 31 bits, so the result cannot be negative: 0x80000005 becomes 5.
  return static_cast<int>(static_cast<uint64_t>(id) & 0x7fffffff);
}
}  // namespace

void SdlTouchSource::HandleSdlEvent(const SDL_Event& e) {
  const float w = static_cast<float>(_width), h = static_cast<float>(_height);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also raise mouse events for a finger; skipping them keeps one finger from counting
      // as two touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      Down(MouseFinger, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      Up(MouseFinger, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      Move(MouseFinger, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      // SDL gives finger positions as fractions of the window, so 0.5 across a width of 1080
      // becomes 540.
      Down(FingerKey(e.tfinger.fingerId), {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      Up(FingerKey(e.tfinger.fingerId), {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      Move(FingerKey(e.tfinger.fingerId), {e.tfinger.x * w, e.tfinger.y * h});
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Clear();
      break;
    default:
      break;
  }
}

void SdlTouchSource::Down(int id, engine::Vector2 position) {
  // A finger that lands again before its lifted touch was polled continues that entry, so an id is
  // never listed twice.
  for (Touch& t : _touches)
    if (t.info.fingerID == id) {
      t.info.position = position;
      t.lifted = false;
      return;
    }
  if (_touches.size() >= 16) return;  // more fingers than any hand has
  // A lifted touch still waiting to be polled does not block the next finger.
  if (!_multiTouch && std::any_of(_touches.begin(), _touches.end(), [](const Touch& t) { return !t.lifted; }))
    return;
  _touches.push_back(Touch{TouchInfo{id, position}, false, false});
}

void SdlTouchSource::Move(int id, engine::Vector2 position) {
  // Mouse motion with no button held finds no entry and changes nothing.
  for (Touch& t : _touches)
    if (t.info.fingerID == id && !t.lifted) t.info.position = position;
}

void SdlTouchSource::Up(int id, engine::Vector2 position) {
  for (auto it = _touches.begin(); it != _touches.end(); ++it) {
    if (it->info.fingerID != id) continue;
    // A touch already reported can go at once; an unseen one is kept, or a tap shorter than a
    // frame would be lost.
    if (it->seen) {
      _touches.erase(it);
    } else {
      it->info.position = position;
      it->lifted = true;
    }
    return;
  }
}

void SdlTouchSource::EndFrame() {
  // Must run after the frame's poll, otherwise it removes quick taps before they are reported.
  std::erase_if(_touches, [](const Touch& t) { return t.lifted; });
}

void SdlTouchSource::GetTouches(std::vector<TouchInfo>& out) {
  for (Touch& t : _touches) {
    out.push_back(t.info);
    t.seen = true;
  }
  std::erase_if(_touches, [](const Touch& t) { return t.lifted; });
}

}  // namespace Touches
