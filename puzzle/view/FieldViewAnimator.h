#pragma once
// Moves the board area out to the side when a level ends and puts it back when one starts.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"
#include "puzzle/view/IViewAnimator.h"

class FieldViewAnimator : public engine::Component, public IViewAnimator {
 public:
  FieldViewAnimator(engine::TweenManager& tweens, engine::Node& field, float duration)
      : _tweens(tweens), _field(field), _duration(duration) {}

  // Slides to +w, then waits parked at -w (w: the area's own width, read at each call).
  engine::Tween Hide() override;
  // Back at x = 0 at once; the empty sequence it answers completes at the next frame.
  engine::Tween Show() override;
  void HideFast() override;
  void ShowFast() override;

 private:
  float Width() const { return _field.RectSize().x; }
  engine::TweenManager& _tweens;
  engine::Node& _field;
  float _duration;
};
