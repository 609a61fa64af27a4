/*
 * Moves the board area sideways through its anchored x alone. Hide and Show first stop the area's
 * running tweens, so an unfinished slide cannot shift it later.
 */
#include "puzzle/view/FieldViewAnimator.h"

#include "foundation/screen/TransformExtensions.h"

using namespace engine;

Tween FieldViewAnimator::Hide() {
  _tweens.KillTarget(_field.Handle());
  // Read once for both uses: an area 1080 wide slides to 1080, then jumps to -1080.
  const float w = Width();
  Node* f = &_field;
  return _tweens
      .To<float>([f] { return f->AnchoredPosition().x; },
                 [f](float x) { TransformExtensions::SetAnchorPositionX(*f, x); }, w, _duration)
      .SetEase(Ease::InCubic)
      .SetTarget(f->Handle())
      .OnComplete([f, w] { TransformExtensions::SetAnchorPositionX(*f, -w); });
}

Tween FieldViewAnimator::Show() {
  _tweens.KillTarget(_field.Handle());
  TransformExtensions::SetAnchorPositionX(_field, 0);
  return _tweens.CreateSequence();
}

void FieldViewAnimator::HideFast() {
  TransformExtensions::SetAnchorPositionX(_field, -Width());
}

void FieldViewAnimator::ShowFast() {
  TransformExtensions::SetAnchorPositionX(_field, 0);
}
