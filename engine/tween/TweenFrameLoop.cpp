/*
 * Drives a TweenManager from two frame phases: the Tweens phase advances it, and the end-of-frame
 * phase asks for another frame when tweens made late still need one.
 */
#include "engine/tween/TweenFrameLoop.h"

namespace engine {

bool UpdateTweens(TweenManager& manager, const FrameClock& clock) {
  return manager.Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

TweenFrameLoopLink::TweenFrameLoopLink(TweenManager& manager, FrameLoop& loop) : _manager(manager) {
  _manager.SetFrameClock(&loop.Clock());
  _update = loop.AddPhaseHandler(FramePhase::Tweens, [&manager, &loop](const FrameClock& clock) {
    if (UpdateTweens(manager, clock)) loop.RequestNextFrame();
  });
  _endOfFrame = loop.AddPhaseHandler(FramePhase::EndOfFrame, [&manager, &loop](const FrameClock&) {
    if (!loop.IsNextFrameRequested() && manager.IsAnimating()) loop.RequestNextFrame();
  });
}

TweenFrameLoopLink::~TweenFrameLoopLink() {
  // Both handlers go first, then the manager drops its pointer to the loop's clock.
  _update.Unsubscribe();
  _endOfFrame.Unsubscribe();
  _manager.SetFrameClock(nullptr);
}

}  // namespace engine
