#pragma once
// Drawn components: the Graphic base (colour, raycast target), Image (simple, sliced and filled
// sprites) and HitArea, an invisible graphic that only receives raycasts (touch areas of tiles).
#include <SDL2/SDL.h>

#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/Node.h"

namespace engine {

class Renderer;

struct DrawContext {
  Renderer& renderer;
  int screenHeight;
  float alpha = 1;                 // product of the fade groups above
  const SDL_Rect* clip = nullptr;  // screen clip of the nearest mask, or null
  Vector2 ToScreen(Vector2 world) const { return {world.x, screenHeight - world.y}; }
};

class Graphic : public Component {
 public:
  const Color& GetColor() const { return _color; }
  void SetColor(const Color& color) { _color = color; }
  // Multiplier set by buttons and toggles for their pressed and disabled looks.
  const Color& StateTint() const { return _stateTint; }
  void SetStateTint(const Color& tint) { _stateTint = tint; }
  Color EffectiveColor() const { return _color * _stateTint; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }

  virtual void Draw(DrawContext& /*context*/) {}
  // Whether a world point counts as a hit (the rectangle by default).
  virtual bool IsRaycastLocationValid(Vector2 world) const;
  // Natural size for layout groups and size fitters (none by default).
  virtual Vector2 PreferredSize() const { return {0, 0}; }
  // Drawn at that fade, it covers the whole width x height screen with opaque pixels, so nothing
  // drawn before it can be seen (never, by default).
  virtual bool HidesScreen(float /*width*/, float /*height*/, float /*alpha*/) const { return false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Color _color = Color::White();
  Color _stateTint = Color::White();
  bool _raycastTarget = true;
};

// Draws nothing; a touch area.
class HitArea : public Graphic {
 public:
  HitArea() = default;
};

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
  // Origin of a radial fill.
  enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  Image() = default;
  explicit Image(const Sprite* sprite, Color color = Color::White()) : _sprite(sprite) { _color = color; }

  bool HidesScreen(float width, float height, float alpha) const override;
  const Sprite* GetSprite() const { return _sprite; }
  void SetSprite(const Sprite* sprite) { _sprite = sprite; }
  Type GetType() const { return _type; }
  void SetType(Type type) { _type = type; }
  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount) { _fillAmount = Clamp01(amount); }
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool value) { _fillClockwise = value; }
  int FillOrigin() const { return _fillOrigin; }
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool value) { _preserveAspect = value; }
  // Sliced images: multiplies the sprite's pixels per unit, so a larger value draws thinner
  // borders. Kept at 0.01 or more.
  float PixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
  void SetPixelsPerUnitMultiplier(float value);
  // Texture pixels per canvas unit of the borders as drawn: the sprite's, times the multiplier.
  float SlicedPixelsPerUnit() const;

  void Draw(DrawContext& context) override;
  Vector2 PreferredSize() const override;

  // Radial fill outline in local space (the centre first, then points along the border), as drawn.
  // Exposed so tests can check the swept area without pixels.
  static int RadialFan(const Rect& rect, float amount, int origin, bool clockwise, Vector2* out,
                       int capacity);

 private:
  void DrawSimple(DrawContext& context, Rect rect, Color32 tint);
  void DrawSliced(DrawContext& context, Rect rect, Color32 tint);
  void DrawFilled(DrawContext& context, Rect rect, Color32 tint);

  const Sprite* _sprite = nullptr;
  Type _type = Type::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  int _fillOrigin = static_cast<int>(Origin360::Top);
  bool _preserveAspect = false;
  float _pixelsPerUnitMultiplier = 1;
};

// Draws a local-space rectangle of a sprite region (or a flat colour with a null texture).
void DrawLocalRect(DrawContext& context, const Node& node, const Rect& local, const Texture* texture,
                   const SDL_Rect& source, Color32 tint);
Color32 ToTint(const Color& color, float alpha);

}  // namespace engine
