#pragma once
// When the window backend runs its next frame. Kept apart from SDL so the rule is testable.
#include <optional>

namespace engine {

struct WindowPacing {
  double frameSeconds = 1.0 / 60.0;  // frame length while something animates
  double idleLimitSeconds = 1.0;     // the longest idle wait (the one-second timer must tick)

  // Seconds to wait after a frame that started at frameStart, at time now. While animating the
  // wait keeps the frame rate; otherwise it lasts until the wake time (if any), at most the idle
  // limit. Never negative.
  double WaitSeconds(double frameStart, double now, bool animating, std::optional<double> wakeAt) const {
    double wait;
    if (animating) {
      wait = frameStart + frameSeconds - now;
    } else {
      wait = idleLimitSeconds;
      if (wakeAt && *wakeAt - now < wait) wait = *wakeAt - now;
    }
    return wait > 0 ? wait : 0;
  }
};

}  // namespace engine
