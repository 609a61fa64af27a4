#pragma once
// Decides whether a frame needs drawing. A frame runs for many reasons that change nothing on
// screen (the one-second timer, a routine's timed wait, a queued main-thread action); drawing it
// anyway costs as much as an animated frame. The filter signs the frame's drawing first (see
// Renderer::BeginSignature) and lets it through only when the signature differs from the one of
// the frame drawn last, or when the window's pixels were lost (exposed, resized).
#include <cstdint>
#include <functional>

#include "engine/render/Renderer.h"

namespace engine {

class RedrawFilter {
 public:
  using DrawFunction = std::function<void(Renderer&)>;

  // True when `draw` would change what the window shows: the caller then draws it for real.
  // `draw` runs once here, signing on `renderer`.
  bool NeedsDrawing(Renderer& renderer, const DrawFunction& draw);
  // The window no longer shows the last drawn frame: the next frame is drawn whatever it holds.
  void Invalidate() { _shown = false; }

  uint64_t FramesSkipped() const { return _skipped; }

 private:
  bool _shown = false;
  uint64_t _signature = 0;
  uint64_t _skipped = 0;
};

}  // namespace engine
