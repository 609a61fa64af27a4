#pragma once
// Where the touch tracker reads the fingers that are down in a frame. SdlTouchSource follows
// SDL's finger events and the left mouse button as one more finger; SDL also reports every touch
// as a mouse event (and, when asked to, the mouse as a touch), and those copies are dropped so
// that a tap never counts twice.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace Touches {

struct TouchInfo {
  int fingerID = 0;
  engine::Vector2 position;  // screen pixels, y down
};

class ITouchSource {
 public:
  virtual ~ITouchSource() = default;
  virtual size_t TouchCount() const = 0;
  // Appends the touches of this frame in the order they landed.
  virtual void GetTouches(std::vector<TouchInfo>& out) = 0;
};

class SdlTouchSource final : public ITouchSource {
 public:
  static constexpr int MouseFinger = -1;

  // Finger positions arrive normalised; they are scaled to the screen size in pixels.
  SdlTouchSource(int screenWidth, int screenHeight) : _width(screenWidth), _height(screenHeight) {}
  void SetScreenSize(int width, int height) {
    _width = width;
    _height = height;
  }

  void HandleSdlEvent(const SDL_Event& event);
  // A finger that went down and up within the frame is still reported by that frame's read, so a
  // quick tap is not lost; the end of the frame drops it whether it was read or not, so a tap that
  // a paused (or not yet created) tracker did not see never reaches it later.
  size_t TouchCount() const override { return _touches.size(); }
  void GetTouches(std::vector<TouchInfo>& out) override;
  // Last step of every frame.
  void EndFrame();
  // Forgets every finger (the window lost focus: no release will come).
  void Clear() { _touches.clear(); }
  // With multi-touch off a finger that lands while another is down is not reported (nor its
  // moves and release): only the first finger counts, as the UI's event system does.
  void SetMultiTouch(bool enabled) { _multiTouch = enabled; }
  bool MultiTouch() const { return _multiTouch; }

 private:
  struct Touch {
    TouchInfo info;
    bool seen = false;
    bool lifted = false;
  };
  void Down(int id, engine::Vector2 position);
  void Move(int id, engine::Vector2 position);
  void Up(int id, engine::Vector2 position);

  int _width, _height;
  bool _multiTouch = true;
  std::vector<Touch> _touches;
};

}  // namespace Touches
