#pragma once
// Runs the frame loop without a display: a fixed number of frames, either on a manual clock
// (each frame moves it by frameSeconds: deterministic and instant) or on real time, paced at
// frameSeconds per frame.
#include <cstdint>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"

namespace engine {

struct HeadlessOptions {
  uint64_t frames = 60;
  double frameSeconds = 1.0 / 60.0;
  // When set, the loop must run on this clock; it is advanced after every frame.
  ManualClockSource* manualClock = nullptr;
};

class HeadlessBackend {
 public:
  // Returns the number of frames run (fewer when a quit was requested).
  static uint64_t Run(FrameLoop& loop, const HeadlessOptions& options);
};

}  // namespace engine
