#pragma once
// A colour gradient laid over the Image of its node: while the effect is enabled the image's
// sprite is drawn with its corners coloured from `from` to `to` (top to bottom, or left to right
// when horizontal), each multiplied by the image's own colour, and the image's plain draw is
// held back; disabling the effect gives the image its plain look again. Meant for white icon
// pictures tinted per kind (boosters in the purchase-success windows). Simple sprites only: a
// sliced or filled image draws as one stretched picture.
//
// Template type "GradientEffect": {"from": colour, "to": colour, "horizontal": bool, "enabled": bool}.
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Template.h"

namespace engine {

class GradientEffect final : public Graphic {
 public:
  GradientEffect() { _raycastTarget = false; }
  GradientEffect(Color from, Color to, bool horizontal = false) : _from(from), _to(to), _horizontal(horizontal) {
    _raycastTarget = false;
  }

  const Color& From() const { return _from; }
  const Color& To() const { return _to; }
  bool Horizontal() const { return _horizontal; }
  void SetColors(Color from, Color to) {
    _from = from;
    _to = to;
  }
  void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
  // The colour at `t` along the gradient, 0 the start and 1 the end, times the image's colour.
  Color ColorAt(float t) const;

  void OnEnable() override;
  void OnDisable() override;
  void Draw(DrawContext& context) override;
  // The image never receives the effect's hits.
  bool IsRaycastLocationValid(Vector2) const override { return false; }

  // Adds the template type "GradientEffect" (after the node's "Image").
  static void RegisterTemplate(ComponentRegistry& registry);

 private:
  Image* TargetImage() const;

  Color _from = Color::White();
  Color _to = Color::White();
  bool _horizontal = false;
  Color _heldTint = Color::White();  // the image's state tint while the effect holds it back
  bool _holding = false;
};

}  // namespace engine
