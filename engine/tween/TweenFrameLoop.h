#pragma once
// Runs a TweenManager in the frame loop: its Update in the Tweens phase, and a request for the
// next frame whenever something is animating (so the window does not idle in the middle of a
// move). Tweens made late in a frame (layout, render) are seen at the end of the frame.
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// One frame's step: advances the tweens by the clock's scaled and real deltas; returns whether
// anything is still animating.
bool UpdateTweens(TweenManager& manager, const FrameClock& clock);

// While it lives, `manager` is updated by `loop` and takes its frame numbers from the loop's
// clock. Both must outlive it.
class TweenFrameLoopLink {
 public:
  TweenFrameLoopLink(TweenManager& manager, FrameLoop& loop);
  ~TweenFrameLoopLink();
  TweenFrameLoopLink(const TweenFrameLoopLink&) = delete;
  TweenFrameLoopLink& operator=(const TweenFrameLoopLink&) = delete;

 private:
  TweenManager& _manager;
  Subscription _update;
  Subscription _endOfFrame;
};

}  // namespace engine
