#pragma once
// A pulsing scale: after `timeOut`, `waveCount` times to `size` and back to 1 (each way `duration`
// seconds, in-out circular), then, with `repeat`, again after `delayToRepeat`. Buttons that want
// to be noticed use it; BonusIconAnimation derives from it.
#include "engine/ui/Node.h"
#include "shell/kit/WaveAnimation.h"

class BouncingAnimation : public AWaveAnimation {
 public:
  // `transform` is what scales; the component's own node when null.
  explicit BouncingAnimation(engine::TweenManager& tweens, engine::Node* transform = nullptr)
      : AWaveAnimation(tweens), _transform(transform) {}
  void SetTransform(engine::Node* transform) { _transform = transform; }

  virtual void StartAnimation(int waveCount, float size, float duration, float timeOut, bool repeat,
                              float delayToRepeat);
  // Both sequences jump to their end without callbacks: the scale is back at 1, no repeat comes.
  virtual void StopAnimation() { Stop(); }

  const engine::Sequence& MainTween() const { return _tween; }
  const engine::Sequence& RepeatTween() const { return _repeatTween; }

 protected:
  void Wave(engine::Sequence& sequence, float peak, float duration) override;
  void Replay() override;

  engine::Node* _transform;
};
