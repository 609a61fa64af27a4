#pragma once
// A blinking fade: after `timeOut`, `waveCount` times the graphic's alpha to `fadeIn` and back to
// 0 (each way `duration` seconds, in-out circular), then, with `repeat`, again after
// `delayToRepeat`. The star chest's glow uses it.
#include "engine/ui/Graphic.h"
#include "shell/kit/WaveAnimation.h"

class FadeBlinkingAnimation : public AWaveAnimation {
 public:
  // `graphic` is what fades; the first graphic of the component's node when null.
  explicit FadeBlinkingAnimation(engine::TweenManager& tweens, engine::Graphic* graphic = nullptr)
      : AWaveAnimation(tweens), _graphic(graphic) {}
  void SetGraphic(engine::Graphic* graphic) { _graphic = graphic; }

  void StartAnimation(int waveCount, float fadeIn, float duration, float timeOut, bool repeat,
                      float delayToRepeat);
  void StopAnimation() { Stop(); }
  // The main sequence exists, is alive and plays.
  bool IsAnimated() const { return _tween.IsPlaying(); }

 protected:
  void Wave(engine::Sequence& sequence, float peak, float duration) override;
  void Replay() override;

 private:
  engine::Graphic* _graphic;
};
