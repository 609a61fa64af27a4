/*
 * Supplies the scale steps of the wave animation: Wave appends one pulse, and Replay starts
 * another round from the stored values.
 */
#include "shell/kit/BouncingAnimation.h"

#include "engine/ui/NodeTweens.h"

void BouncingAnimation::StartAnimation(int waveCount, float size, float duration, float timeOut, bool repeat,
                                       float delayToRepeat) {
  Play(waveCount, size, duration, timeOut, repeat, delayToRepeat);
}

void BouncingAnimation::Wave(engine::Sequence& sequence, float peak, float duration) {
  engine::Node& target = _transform ? *_transform : GetNode();
  sequence.Append(engine::DOScale(_tweens, target, peak, duration).SetEase(engine::Ease::InOutCirc));
  sequence.Append(engine::DOScale(_tweens, target, 1.0f, duration).SetEase(engine::Ease::InOutCirc));
}

// Goes through the virtual StartAnimation, so a derived class's override also handles repeats.
// Repeat is passed as true to keep the cycle going.
void BouncingAnimation::Replay() {
  StartAnimation(_values.waveCount, _values.peak, _values.duration, _values.timeOut, true,
                 _values.delayToRepeat);
}
