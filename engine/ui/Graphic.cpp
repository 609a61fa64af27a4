/*
 * Turns a node's rectangle, colour and sprite into renderer calls. Image::Draw works out the tint,
 * fits the rectangle to the sprite's shape when asked, then picks the simple, sliced or filled
 * path; these end in DrawLocalRect, except the radial fill, which draws the outline from RadialFan
 * as triangles. Geometry stays in local space with y up until ToScreen flips it, while sprite
 * regions count rows downward, so vertical texture coordinates run the opposite way. HidesScreen
 * answers a separate question: whether an image covers everything drawn before it.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Only alpha takes the fade; the colour channels are not scaled by it. Callers test the result's
// alpha for zero to skip a draw.
Color32 ToTint(const Color& color, float alpha) {
  return Color(color.r, color.g, color.b, color.a * alpha).ToColor32();
}

void Graphic::OnEnable() {
  // A node outside a system has no draw list to mark.
  if (GetNode().System()) GetNode().System()->MarkDrawListDirty();
}
void Graphic::OnDisable() {
  if (GetNode().System()) GetNode().System()->MarkDrawListDirty();
}

bool Graphic::IsRaycastLocationValid(Vector2 world) const {
  return GetNode().ContainsWorldPoint(world);
}

void DrawLocalRect(DrawContext& ctx, const Node& node, const Rect& local, const Texture* texture,
                   const SDL_Rect& source, Color32 tint) {
  if (local.width <= 0 || local.height <= 0 || tint.a == 0) return;
  const Affine2& m = node.WorldMatrix();
  // Upright, unmirrored rectangles take the snapped path. Rotation or a negative scale goes to the
  // quad below, where each corner keeps its own texture coordinate.
  if (m.IsAxisAligned() && m.a > 0 && m.d > 0) {
    // Edges snap to whole pixels so neighbouring slices meet without a seam.
    const Vector2 bl = ctx.ToScreen(m.Apply({local.xMin(), local.yMin()}));
    const Vector2 tr = ctx.ToScreen(m.Apply({local.xMax(), local.yMax()}));
    // Screen y grows downward, so the top edge gives the smaller value, y0.
    const float x0 = std::round(bl.x), x1 = std::round(tr.x), y0 = std::round(tr.y), y1 = std::round(bl.y);
    // A thin strip can round to nothing: edges at 10.1 and 10.4 both become 10.
    if (x1 <= x0 || y1 <= y0) return;
    const SDL_FRect target{x0, y0, x1 - x0, y1 - y0};
    ctx.renderer.DrawRect(texture, texture ? &source : nullptr, target, tint);
    return;
  }
  const Vector2 corners[4] = {ctx.ToScreen(m.Apply({local.xMin(), local.yMax()})),
                              ctx.ToScreen(m.Apply({local.xMax(), local.yMax()})),
                              ctx.ToScreen(m.Apply({local.xMax(), local.yMin()})),
                              ctx.ToScreen(m.Apply({local.xMin(), local.yMin()}))};
  Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  if (texture) {
    const float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
    // Source pixels are divided by the size of the whole texture: a region at x 64, 32 wide, in a
    // texture 256 wide gives u from 0.25 to 0.375.
    const float u0 = source.x / tw, v0 = source.y / th, u1 = (source.x + source.w) / tw,
                v1 = (source.y + source.h) / th;
    uv[0] = {u0, v0};
    uv[1] = {u1, v0};
    uv[2] = {u1, v1};
    uv[3] = {u0, v1};
  }
  ctx.renderer.DrawQuad(texture, corners, uv, tint);
}

Vector2 Image::PreferredSize() const {
  // Texture pixels become canvas units: 200 pixels at 100 per unit give 2. Sliced images report no
  // natural size, as their middle stretches to whatever size they are given.
  if (_sprite && _sprite->IsValid() && _type != Type::Sliced) return _sprite->Size() / _sprite->pixelsPerUnit;
  return {0, 0};
}

bool Image::HidesScreen(float width, float height, float alpha) const {
  // Only pictures whose every pixel is opaque (known on software renderers), drawn unfaded and whole.
  if (!_sprite || !_sprite->IsValid() || !_sprite->texture->Opaque()) return false;
  // These may leave part of the rectangle bare, so the corner test below would prove nothing.
  // Filled is refused even at a full amount.
  if (_type == Type::Filled || (_preserveAspect && _type != Type::Sliced)) return false;
  if (ToTint(EffectiveColor(), alpha).a != 255) return false;
  Vector2 c[4];
  GetNode().GetWorldCorners(c);
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const Vector2& p : c) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Turned pictures leave corners open.
  constexpr float e = 0.5f;
  // Each corner must lie within half a pixel of a vertical and a horizontal side of the bounding
  // box. A picture turned by 45 degrees has its corners midway along the sides and fails; one
  // turned by 90 degrees passes.
  for (const Vector2& p : c)
    if ((std::fabs(p.x - minX) > e && std::fabs(p.x - maxX) > e) || (std::fabs(p.y - minY) > e && std::fabs(p.y - maxY) > e))
      return false;
  // World units can be compared with the screen size directly, since ToScreen only flips y.
  return minX <= e && minY <= e && maxX >= width - e && maxY >= height - e;
}

void Image::Draw(DrawContext& ctx) {
  const Color32 tint = ToTint(EffectiveColor(), ctx.alpha);
  if (tint.a == 0) return;
  Rect rect = GetNode().GetRect();
  if (_preserveAspect && _sprite && _sprite->IsValid() && _type != Type::Sliced) {
    // The tall case: a 100 x 200 rectangle (ra 0.5) with a sprite twice as wide as high (sa 2)
    // gives h 50, moved up by 75 to stay centred.
    const float sa = static_cast<float>(_sprite->region.w) / static_cast<float>(_sprite->region.h);
    const float ra = rect.width / std::max(rect.height, 1e-6f);
    if (ra > sa) {
      const float w = rect.height * sa;
      rect = Rect(rect.x + (rect.width - w) / 2, rect.y, w, rect.height);
    } else {
      const float h = rect.width / sa;
      rect = Rect(rect.x, rect.y + (rect.height - h) / 2, rect.width, h);
    }
  }
  switch (_type) {
    case Type::Sliced:
      // Without borders there is nothing to slice, so the image falls through to the simple draw.
      if (_sprite && _sprite->IsValid() && !_sprite->border.IsZero()) {
        DrawSliced(ctx, rect, tint);
        return;
      }
      break;
    case Type::Filled:
      DrawFilled(ctx, rect, tint);
      return;
    case Type::Simple:
      break;
  }
  DrawSimple(ctx, rect, tint);
}

void Image::DrawSimple(DrawContext& ctx, Rect rect, Color32 tint) {
  if (_sprite && _sprite->IsValid()) {
    DrawLocalRect(ctx, GetNode(), rect, _sprite->texture, _sprite->region, tint);
  } else {
    DrawLocalRect(ctx, GetNode(), rect, nullptr, SDL_Rect{}, tint);
  }
}

void Image::SetPixelsPerUnitMultiplier(float value) {
  // NaN and infinity become 1. The lower bound matters because DrawSliced divides the borders by
  // this factor.
  _pixelsPerUnitMultiplier = std::isfinite(value) ? std::max(0.01f, value) : 1.0f;
}

float Image::SlicedPixelsPerUnit() const {
  const float ppu = _sprite && _sprite->pixelsPerUnit > 0 ? _sprite->pixelsPerUnit : 1;
  return ppu * _pixelsPerUnitMultiplier;
}

void Image::DrawSliced(DrawContext& ctx, Rect rect, Color32 tint) {
  const Sprite& s = *_sprite;
  const float ppu = SlicedPixelsPerUnit();
  // From texture pixels to canvas units: a border of 30 at 2 pixels per unit is drawn 15 wide.
  float l = s.border.left / ppu, r = s.border.right / ppu, b = s.border.bottom / ppu, t = s.border.top / ppu;
  // Shrink the borders evenly when the rectangle is smaller than them.
  if (l + r > rect.width && l + r > 0) {
    // Borders of 30 and 10 in a width of 20 scale by 0.5 to 15 and 5, so the outer columns meet
    // instead of crossing.
    const float k = rect.width / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > rect.height && b + t > 0) {
    const float k = rect.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {rect.xMin(), rect.xMin() + l, rect.xMax() - r, rect.xMax()};
  const float ys[4] = {rect.yMin(), rect.yMin() + b, rect.yMax() - t, rect.yMax()};  // bottom to top
  const int sl = static_cast<int>(s.border.left), sr = static_cast<int>(s.border.right);
  const int sb = static_cast<int>(s.border.bottom), st = static_cast<int>(s.border.top);
  const int sx[4] = {s.region.x, s.region.x + sl, s.region.x + s.region.w - sr, s.region.x + s.region.w};
  // texture rows grow downward: the bottom slice is the last rows
  const int sy[4] = {s.region.y + s.region.h, s.region.y + s.region.h - sb, s.region.y + st, s.region.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const Rect part = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      // ys climbs from the bottom while sy holds texture rows that shrink as j grows, so sy[j + 1]
      // is the upper row of the slice and sy[j] its lower end.
      SDL_Rect src{sx[i], sy[j + 1], sx[i + 1] - sx[i], sy[j] - sy[j + 1]};
      // Borders that meet leave the picture no middle: the rectangle's middle, when it has one, stretches
      // the pixel line where they meet, rather than staying a see-through seam.
      if (i == 1 && src.w == 0 && part.width > 0 && s.region.w > 0) {
        // With no right border the meeting point is one past the last column; the clamp brings the
        // sampled line back inside the region.
        src.x = std::clamp(sx[1], s.region.x, s.region.x + s.region.w - 1);
        src.w = 1;
      }
      if (j == 1 && src.h == 0 && part.height > 0 && s.region.h > 0) {
        src.y = std::clamp(sy[2], s.region.y, s.region.y + s.region.h - 1);
        src.h = 1;
      }
      // A border of zero has no source pixels, so its slices are skipped.
      if (src.w <= 0 || src.h <= 0) continue;
      DrawLocalRect(ctx, GetNode(), part, s.texture, src, tint);
    }
  }
}

// Writes the centre, the start point, the corners found along the sweep and the end point, and
// returns how many, or 0 when there is nothing to draw. An amount of 0.25 clockwise from the top
// sweeps from 90 to 0 degrees; on a square that gives the centre, top middle, top-right corner (45
// degrees) and right middle, so 4 points. A full clockwise turn from the top gives 7, within the
// smallest accepted capacity of 8.
int Image::RadialFan(const Rect& rect, float amount, int origin, bool clockwise, Vector2* out, int capacity) {
  amount = Clamp01(amount);
  if (capacity < 8 || amount <= 0) return 0;
  const Vector2 c = rect.center();
  const float hw = rect.width / 2, hh = rect.height / 2;
  // angles in degrees, counter-clockwise from +x; the origin's direction
  const float start = origin == 0 ? -90.f : origin == 1 ? 0.f : origin == 2 ? 90.f : 180.f;
  const float sweep = 360.f * amount * (clockwise ? -1.f : 1.f);
  auto boundary = [&](float deg) {
    const float rad = deg * 3.14159265358979f / 180.f;
    const float dx = std::cos(rad), dy = std::sin(rad);
    // Distances along the ray to the vertical and the horizontal sides; the nearer one is where
    // the ray leaves the rectangle. A ray almost parallel to a pair of sides gets a huge distance,
    // so the other pair wins without a division by zero.
    const float kx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ky = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float k = std::min(kx, ky);
    return Vector2{c.x + dx * k, c.y + dy * k};
  };
  // Corner directions, so the outline follows the rectangle exactly.
  const float cornerDeg[4] = {std::atan2(hh, hw) * 57.2957795f, 180 - std::atan2(hh, hw) * 57.2957795f,
                              180 + std::atan2(hh, hw) * 57.2957795f, 360 - std::atan2(hh, hw) * 57.2957795f};
  int n = 0;
  out[n++] = c;
  out[n++] = boundary(start);
  // walk the sweep, adding every corner crossed
  float corners[8];
  int cc = 0;
  for (int turn = -1; turn <= 1; ++turn)
    for (float cd : cornerDeg) {
      const float a = cd + 360.f * turn;
      const bool inside = sweep < 0 ? (a < start && a > start + sweep) : (a > start && a < start + sweep);
      if (inside && cc < 8) corners[cc++] = a;
    }
  // At most eight corners: a small insertion sort in the sweep's direction.
  for (int i = 1; i < cc; ++i) {
    const float v = corners[i];
    int j = i - 1;
    while (j >= 0 && (sweep < 0 ? corners[j] < v : corners[j] > v)) {
      corners[j + 1] = corners[j];
      --j;
    }
    corners[j + 1] = v;
  }
  // The bound keeps one slot free for the end point.
  for (int i = 0; i < cc && n < capacity - 1; ++i) out[n++] = boundary(corners[i]);
  out[n++] = boundary(start + sweep);
  return n;
}

void Image::DrawFilled(DrawContext& ctx, Rect rect, Color32 tint) {
  const bool hasSprite = _sprite && _sprite->IsValid();
  const SDL_Rect region = hasSprite ? _sprite->region : SDL_Rect{};
  if (_fillAmount <= 0) return;
  if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
    Rect part = rect;
    SDL_Rect src = region;
    const bool fromEnd = _fillOrigin == 1;  // right or top
    if (_fillMethod == FillMethod::Horizontal) {
      // Rectangle and source shrink by the same share, so the picture is uncovered rather than
      // squeezed: an amount of 0.25 on a region 200 wide uses 50 columns. The source rounds to
      // whole pixels, the rectangle does not.
      part.width = rect.width * _fillAmount;
      if (fromEnd) part.x = rect.xMax() - part.width;
      src.w = static_cast<int>(std::lround(region.w * _fillAmount));
      if (fromEnd) src.x = region.x + region.w - src.w;
    } else {
      part.height = rect.height * _fillAmount;
      if (fromEnd) part.y = rect.yMax() - part.height;
      src.h = static_cast<int>(std::lround(region.h * _fillAmount));
      // Texture rows count downward, so a fill from the bottom needs the last rows; a fill from
      // the top already starts at the right one.
      if (!fromEnd) src.y = region.y + region.h - src.h;
    }
    DrawLocalRect(ctx, GetNode(), part, hasSprite ? _sprite->texture : nullptr, src, tint);
    return;
  }
  Vector2 fan[16];
  const int n = RadialFan(rect, _fillAmount, _fillOrigin, _fillClockwise, fan, 16);
  if (n < 3) return;
  SDL_Vertex vertices[16];
  // A fan of n points makes n - 2 triangles, so 16 points need 42 indices.
  int indices[48];
  const Affine2& m = GetNode().WorldMatrix();
  const float tw = hasSprite ? static_cast<float>(_sprite->texture->Width()) : 1;
  const float th = hasSprite ? static_cast<float>(_sprite->texture->Height()) : 1;
  for (int i = 0; i < n; ++i) {
    const Vector2 p = ctx.ToScreen(m.Apply(fan[i]));
    // Each point takes the texture position it has in the full rectangle, so the picture stays
    // still as the fill moves. v is turned over because local y points up.
    const float u = (fan[i].x - rect.x) / rect.width, v = 1 - (fan[i].y - rect.y) / rect.height;
    vertices[i].position = SDL_FPoint{p.x, p.y};
    vertices[i].color = SDL_Color{tint.r, tint.g, tint.b, tint.a};
    vertices[i].tex_coord = hasSprite
                                ? SDL_FPoint{(region.x + u * region.w) / tw, (region.y + v * region.h) / th}
                                : SDL_FPoint{0, 0};
  }
  int k = 0;
  for (int i = 1; i + 1 < n; ++i) {
    // Every triangle joins the centre, point 0, to two neighbouring outline points.
    indices[k++] = 0;
    indices[k++] = i;
    indices[k++] = i + 1;
  }
  ctx.renderer.DrawTriangles(hasSprite ? _sprite->texture : nullptr, vertices, n, indices, k);
}

}  // namespace engine
