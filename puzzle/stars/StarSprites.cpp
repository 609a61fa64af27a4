/*
 * Paints the star sprites pixel by pixel and registers them in a sprite library. A star pixel
 * starts as a signed distance in pixels, negative inside the shape, which becomes an opacity;
 * shadow, rim, face and shine are then blended from back to front and written to the surface. The
 * sparkle uses exponential falloffs instead, and the timer's back uses the engine's shape drawing.
 * AddTo ties these together and stops early once the library holds the gold star, which it adds
 * first.
 */
#include "puzzle/stars/StarSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shapes.h"

namespace StarSprites {

namespace {

using engine::Color;

// Signed distance to a five-pointed star of outer radius r (y up, one point up); rf sets how
// deep the notches are.
float Star5(float px, float py, float r, float rf) {
  // Mirror axes 36 degrees off the horizontal. With the fabs calls they fold the point into half
  // of one spike, so a single edge is left to measure.
  const float k1x = 0.809016994f, k1y = -0.587785252f;
  const float k2x = -k1x, k2y = k1y;
  px = std::fabs(px);
  float d = std::max(k1x * px + k1y * py, 0.0f);
  px -= 2 * d * k1x;
  py -= 2 * d * k1y;
  d = std::max(k2x * px + k2y * py, 0.0f);
  px -= 2 * d * k2x;
  py -= 2 * d * k2y;
  px = std::fabs(px);
  py -= r;
  const float bax = rf * -k1y, bay = rf * k1x - 1;
  // The nearest point on the edge from tip to notch, clamped so that points past either end are
  // measured to the corner.
  const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, r);
  const float dx = px - bax * h, dy = py - bay * h;
  const float len = std::sqrt(dx * dx + dy * dy);
  return (py * bax - px * bay) > 0 ? len : -len;
}

// A ramp one pixel wide smooths the outline: sd -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
float Coverage(float sd) {
  return std::clamp(0.5f - sd, 0.0f, 1.0f);
}

// Source-over of one colour with coverage a onto the pixel.
void Blend(Color& dst, Color src, float a) {
  a *= src.a;
  // Half-opaque over half-opaque gives 0.5 + 0.5 * 0.5 = 0.75. Colours are stored unmultiplied,
  // hence the divisions by outA, and a zero outA has to leave first.
  const float outA = a + dst.a * (1 - a);
  if (outA <= 0) {
    dst = Color::Clear();
    return;
  }
  dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
  dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
  dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
  dst.a = outA;
}

void Put(SDL_Surface* s, int x, int y, Color c) {
  // Rows advance by pitch, as a row may be padded; x * 4 needs 32-bit pixels.
  auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
  const engine::Color32 p = c.ToColor32();
  *reinterpret_cast<uint32_t*>(row + x * 4) = SDL_MapRGBA(s->format, p.r, p.g, p.b, p.a);
}

struct Palette {
  Color rim, top, bottom, shine;
};

engine::SurfacePtr DrawStar(int size, const Palette& pal) {
  engine::SurfacePtr s = engine::CreateRgbaSurface(size, size);
  const float c = size * 0.5f;
  // Taking `round` off the distance grows the star and rounds its tips, so it reaches 0.44 + 0.035
  // = 0.475 of the size, just within the half.
  const float r = size * 0.44f, rf = 0.52f, round = size * 0.035f;
  const float rim = size * 0.055f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = x + 0.5f - c, py = c - (y + 0.5f) + size * 0.03f;  // y up, centred a bit low
      Color out = Color::Clear();
      // soft shadow below
      const float sh = Star5(px, py + size * 0.035f, r, rf) - round;
      Blend(out, Color(0.45f, 0.2f, 0, 0.35f), std::clamp(0.5f - sh / (size * 0.05f), 0.0f, 1.0f));
      const float sd = Star5(px, py, r, rf) - round;
      Blend(out, pal.rim, Coverage(sd));
      const float t = std::clamp((r - py) / (2 * r), 0.0f, 1.0f);
      Blend(out, Color::Lerp(pal.top, pal.bottom, t), Coverage(sd + rim));
      // a glossy highlight on the upper half, clipped to the face
      const float hl = std::max(sd + rim * 1.8f, -(py - size * 0.02f));
      // The max above intersects the shrunken face with the half-plane over the middle.
      Blend(out, pal.shine, Coverage(hl) * 0.55f);
      Put(s.get(), x, y, out);
    }
  }
  return s;
}

engine::SurfacePtr DrawSparkle(int size) {
  engine::SurfacePtr s = engine::CreateRgbaSurface(size, size);
  const float c = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (x + 0.5f - c) / c, dy = (y + 0.5f - c) / c;
      const float r2 = dx * dx + dy * dy;
      float a = std::exp(-r2 * 9.0f);
      // four thin rays
      const float ray = std::max(std::exp(-dx * dx * 400) * (1 - std::fabs(dy)),
                                 std::exp(-dy * dy * 400) * (1 - std::fabs(dx)));
      // The larger value wins rather than the sum, so the rays don't thicken the core.
      a = std::clamp(std::max(a, ray), 0.0f, 1.0f);
      Put(s.get(), x, y, Color(1, 1, 1, a));
    }
  }
  return s;
}

}  // namespace

void AddTo(engine::SpriteLibrary& library) {
  if (library.Find(Gold)) return;
  auto hex = [](uint32_t v) {
    return Color(((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1);
  };
  const Palette gold{hex(0xD9780A), hex(0xFFF59D), hex(0xFFB300), Color(1, 1, 1, 0.7f)};
  const Palette silver{hex(0x8C93A8), hex(0xE9ECF5), hex(0xB4BACB), Color(1, 1, 1, 0.6f)};
  library.Add(Gold, DrawStar(128, gold).get());
  library.Add(Silver, DrawStar(128, silver).get());
  library.Add(Sparkle, DrawSparkle(64).get());
  {  // the timer's background: a frosted pill with a white rim, tinted by the countdown's flash
    // r is half of h, which makes the ends full half circles.
    const int w = 120, h = 88, r = 44;
    engine::SurfacePtr s =
        engine::DrawShape(w, h,
                          {{0, 0, 0, 0, r, 0, Color(1, 1, 1, 0.20f), Color(1, 1, 1, 0.08f)},
                           {0, 0, 0, 0, r, 0, Color::White(), Color::White(), 0, 5}});
    library.Add(TimerBack, s.get(), {r + 2.f, r - 1.f, r + 2.f, r - 1.f});
  }
}

}  // namespace StarSprites
