/*
 * Builds the pause and the waves as one sequence whose last callback may schedule a second one,
 * which calls Replay and so leads back to Play through the derived class.
 */
#include "shell/kit/WaveAnimation.h"

#include "engine/ui/Node.h"

void AWaveAnimation::OnDestroy() {
  _tween.Kill(false);
  _repeatTween.Kill(false);
}

void AWaveAnimation::Stop() {
  _tween.Kill(true);
  _repeatTween.Kill(true);
}

void AWaveAnimation::Play(int waveCount, float peak, float duration, float timeOut, bool repeat,
                          float delayToRepeat) {
  Stop();
  // Kept for WavesDone and Replay, which run after these arguments are gone.
  _values = Values{waveCount, peak, duration, timeOut, delayToRepeat, repeat};
  _tween = _tweens.CreateSequence();
  _tween.AppendInterval(timeOut);
  for (int i = 0; i < waveCount; ++i) Wave(_tween, peak, duration);
  // With a waveCount of 0 the loop adds nothing and this runs right after the pause.
  _tween.AppendCallback([this] { WavesDone(); });
  _tween.SetTarget(GetNode().Handle());
}

void AWaveAnimation::WavesDone() {
  if (!_values.repeat) return;
  _repeatTween = _tweens.CreateSequence();
  _repeatTween.AppendInterval(_values.delayToRepeat);
  _repeatTween.AppendCallback([this] { Replay(); });
  _repeatTween.SetTarget(GetNode().Handle());
}
