/*
 * Keeps a switch's knob and track in step with its toggle. A value change arrives through the
 * subscription and goes to Jump or Slide; both first kill the slide still running, so an old tween
 * cannot pull the parts back.
 */
#include "shell/settings/SwitchToggle.h"

#include "engine/ui/NodeTweens.h"

using namespace engine;

void SwitchToggle::SetToggle(Toggle* toggle) {
  _toggle = toggle;
  _listening = toggle ? toggle->OnValueChanged.Subscribe([this](bool value) { OnValueChanged(value); })
                      : Subscription();
}

void SwitchToggle::Start() {
  if (!_toggle) SetToggle(GetNode().GetComponent<Toggle>());
}

void SwitchToggle::OnEnable() {
  if (initialized) Jump(active);
}

// Leaves `initialized` as it was: on a fresh switch the first real change after a Sync still
// jumps, and the one after that slides.
void SwitchToggle::Sync(bool value) {
  active = value;
  Jump(value);
}

void SwitchToggle::OnValueChanged(bool value) {
  active = value;
  if (!initialized) {
    initialized = true;
    Jump(value);
  } else {
    Slide(value);
  }
}

void SwitchToggle::Jump(bool value) {
  if (_slide) _slide.Kill();
  _state = StateName(value);
  if (_look.knob) {
    Vector2 p = _look.knob->AnchoredPosition();
    p.x = value ? _look.onX : _look.offX;
    _look.knob->SetAnchoredPosition(p);
  }
  if (_look.track) _look.track->SetColor(value ? _look.onColor : _look.offColor);
}

// `_state` takes the target's name at once, before the parts arrive.
void SwitchToggle::Slide(bool value) {
  if (_slide) _slide.Kill();
  _state = StateName(value);
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_look.knob) s.Join(DOAnchorPosX(_tweens, *_look.knob, value ? _look.onX : _look.offX, Duration)
                             .SetEase(Ease::OutQuad));
  if (_look.track) s.Join(DOColor(_tweens, *_look.track, value ? _look.onColor : _look.offColor, Duration));
  _slide = s;
}
