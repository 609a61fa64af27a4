#pragma once
// The scheme the bounce and the blink share: after a pause, a number of waves (out to a peak and
// back), then, when asked to repeat, another pause and the whole animation again with the same
// values. Starting again while it runs completes the old one first. Stopping jumps both sequences
// to their end without callbacks, so a wave ends at rest and the repeat never comes.
// The sequences are tied to the component's node; the callbacks hold only `this`, so restarting
// costs no allocation once the tween pool is warm.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"

class AWaveAnimation : public engine::Component {
 public:
  explicit AWaveAnimation(engine::TweenManager& tweens) : _tweens(tweens) {}
  void OnDestroy() override;

 protected:
  // The common steps; Wave appends one wave (out to `peak` and back) of `duration` each way.
  void Play(int waveCount, float peak, float duration, float timeOut, bool repeat, float delayToRepeat);
  void Stop();
  virtual void Wave(engine::Sequence& sequence, float peak, float duration) = 0;
  // Starts the whole animation again with the values of the last start (the repeat).
  virtual void Replay() = 0;

  engine::TweenManager& _tweens;
  engine::Sequence _tween;
  engine::Sequence _repeatTween;
  struct Values {
    int waveCount = 0;
    float peak = 1, duration = 0, timeOut = 0, delayToRepeat = 0;
    bool repeat = false;
  } _values;

 private:
  void WavesDone();
};
