/*
 * Supplies the blink's start and its single wave on top of the shared wave scheme: StartAnimation
 * finds the graphic, Play builds the sequence and calls back into Wave, and Replay goes through
 * StartAnimation again.
 */
#include "shell/kit/FadeBlinkingAnimation.h"

#include "engine/ui/NodeTweens.h"

void FadeBlinkingAnimation::StartAnimation(int waveCount, float fadeIn, float duration, float timeOut,
                                           bool repeat, float delayToRepeat) {
  if (!_graphic) _graphic = GetNode().GetComponent<engine::Graphic>();
  if (!_graphic) return;
  Play(waveCount, fadeIn, duration, timeOut, repeat, delayToRepeat);
}

void FadeBlinkingAnimation::Wave(engine::Sequence& sequence, float peak, float duration) {
  sequence.Append(engine::DOFade(_tweens, *_graphic, peak, duration).SetEase(engine::Ease::InOutCirc));
  sequence.Append(engine::DOFade(_tweens, *_graphic, 0.0f, duration).SetEase(engine::Ease::InOutCirc));
}

void FadeBlinkingAnimation::Replay() {
  // The repeat flag is passed as true because WavesDone schedules a replay only when the last
  // start asked for one.
  StartAnimation(_values.waveCount, _values.peak, _values.duration, _values.timeOut, true,
                 _values.delayToRepeat);
}
