#pragma once
// The look of an on/off switch over its toggle: two states, "switch-on" and "switch-off" (the
// knob at its on or off place, the track in its on or off colour). The first value change jumps
// to the new state; later ones slide there. Sync jumps to a value set without events (the
// settings window refreshes its switches that way before it shows), and a switch enabled again
// after its first change shows its stored state at once.
#include <string>

#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"

class SwitchToggle : public engine::Component {
 public:
  static constexpr float Duration = 0.15f;

  struct Look {
    engine::Node* knob = nullptr;
    engine::Graphic* track = nullptr;
    float onX = 0;
    float offX = 0;
    engine::Color onColor = engine::Color::White();
    engine::Color offColor = engine::Color::White();
  };

  explicit SwitchToggle(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetLook(const Look& look) { _look = look; }
  const Look& GetLook() const { return _look; }
  // The toggle it follows (the one on its node when none is set before it starts).
  void SetToggle(engine::Toggle* toggle);

  static std::string StateName(bool on) { return on ? "switch-on" : "switch-off"; }
  bool Active() const { return active; }
  bool Initialized() const { return initialized; }
  // The state being shown or slid to.
  const std::string& State() const { return _state; }
  // Shows `value` at once, without counting as a change.
  void Sync(bool value);

  void Start() override;
  void OnEnable() override;

 private:
  void OnValueChanged(bool value);
  void Jump(bool value);
  void Slide(bool value);

  engine::TweenManager& _tweens;
  engine::Toggle* _toggle = nullptr;
  engine::Subscription _listening;
  Look _look;
  engine::Tween _slide;
  std::string _state;
  bool active = false;
  bool initialized = false;
};
