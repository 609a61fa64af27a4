/*
 * Draws a sprite as one quad with gradient colours at its corners, in place of the plain draw of
 * the Image on the same node. Enabling stores that image's state tint and swaps in a copy with
 * zero alpha, which makes Image::Draw return early; disabling puts the stored tint back. Draw
 * reads the sprite, aspect setting and colour from the image each time, so changes to them show
 * without any call here. While the hold lasts, the colours use the stored tint, because the live
 * one is transparent.
 */
#include "engine/ui/GradientEffect.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/TemplateFields.h"

namespace engine {

Image* GradientEffect::TargetImage() const { return GetNode().GetComponent<Image>(); }

Color GradientEffect::ColorAt(float t) const {
  const Image* image = TargetImage();
  const Color base = image ? image->GetColor() * (_holding ? _heldTint : image->StateTint()) : Color::White();
  return Color::Lerp(_from, _to, std::clamp(t, 0.0f, 1.0f)) * base;
}

void GradientEffect::OnEnable() {
  Graphic::OnEnable();
  // The image keeps its colour and raycasts; only its own draw stops (a transparent state tint).
  if (Image* image = TargetImage(); image && !_holding) {
    // Saved once per hold: saving again would store the transparent tint and lose the look to
    // restore.
    _heldTint = image->StateTint();
    image->SetStateTint(_heldTint.WithAlpha(0));
    _holding = true;
  }
}

void GradientEffect::OnDisable() {
  Graphic::OnDisable();
  if (Image* image = TargetImage(); image && _holding) image->SetStateTint(_heldTint);
  _holding = false;
}

void GradientEffect::Draw(DrawContext& ctx) {
  const Image* image = TargetImage();
  // The image's own switch still counts: with it off, the gradient is not drawn either.
  if (!image || !image->Enabled()) return;
  const Sprite* sprite = image->GetSprite();
  const bool hasSprite = sprite && sprite->IsValid();
  Rect rect = GetNode().GetRect();
  if (hasSprite && image->PreserveAspect()) {
    // The sprite's shape is fitted inside the rectangle and centred. In 100 x 50 (ra 2) a square
    // sprite (sa 1) becomes 50 wide and moves right by 25.
    const float sa = static_cast<float>(sprite->region.w) / static_cast<float>(std::max(sprite->region.h, 1));
    const float ra = rect.width / std::max(rect.height, 1e-6f);
    if (ra > sa) {
      const float w = rect.height * sa;
      rect = Rect(rect.x + (rect.width - w) / 2, rect.y, w, rect.height);
    } else {
      const float h = rect.width / sa;
      rect = Rect(rect.x, rect.y + (rect.height - h) / 2, rect.width, h);
    }
  }
  if (rect.width <= 0 || rect.height <= 0) return;
  // Corners top-left, top-right, bottom-right, bottom-left; t runs down or to the right.
  const Vector2 local[4] = {{rect.xMin(), rect.yMax()}, {rect.xMax(), rect.yMax()}, {rect.xMax(), rect.yMin()},
                            {rect.xMin(), rect.yMin()}};
  // Horizontal gives 0, 1, 1, 0 and vertical 0, 0, 1, 1, in the corner order above.
  const float along[4] = {0, _horizontal ? 1.0f : 0.0f, 1, _horizontal ? 0.0f : 1.0f};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Affine2& m = GetNode().WorldMatrix();
  const float tw = hasSprite ? static_cast<float>(sprite->texture->Width()) : 1;
  const float th = hasSprite ? static_cast<float>(sprite->texture->Height()) : 1;
  SDL_Vertex vertices[4];
  bool visible = false;
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = ctx.ToScreen(m.Apply(local[i]));
    const Color32 c = ToTint(ColorAt(along[i]), ctx.alpha);
    visible = visible || c.a > 0;
    vertices[i].position = SDL_FPoint{p.x, p.y};
    vertices[i].color = SDL_Color{c.r, c.g, c.b, c.a};
    vertices[i].tex_coord =
        hasSprite ? SDL_FPoint{(sprite->region.x + uv[i].x * sprite->region.w) / tw,
                               (sprite->region.y + uv[i].y * sprite->region.h) / th}
                  : SDL_FPoint{0, 0};
  }
  // One corner with some alpha is enough to draw, so a gradient from clear to opaque still shows.
  if (!visible) return;
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  ctx.renderer.DrawTriangles(hasSprite ? sprite->texture : nullptr, vertices, 4, indices, 6);
}

void GradientEffect::RegisterTemplate(ComponentRegistry& registry) {
  registry.Register("GradientEffect", [](Node& n, const nlohmann::json& j, TemplateBuild&, std::string& e) {
    Color from = Color::White(), to = Color::White();
    bool horizontal = false, enabled = true;
    if (!TemplateFields::ReadColor(j, "from", from, e) || !TemplateFields::ReadColor(j, "to", to, e) ||
        !TemplateFields::ReadBool(j, "horizontal", horizontal, e) || !TemplateFields::ReadBool(j, "enabled", enabled, e))
      return false;
    if (!n.GetComponent<Image>()) {
      e = "a GradientEffect needs an Image before it on '" + n.Name() + "'";
      return false;
    }
    auto* effect = n.AddComponent<GradientEffect>(from, to, horizontal);
    effect->SetEnabled(enabled);
    return true;
  });
}

}  // namespace engine
