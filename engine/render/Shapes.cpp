/*
 * Paints soft-edged shapes in software, each pixel worked out from its centre's distance to the
 * shape. That distance becomes a coverage from 0 to 1, and Pm::Over blends the colour by it into a
 * float buffer with premultiplied alpha. ToSurface finally divides the alpha back out and rounds
 * to bytes, so layers stack without rounding in between.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Signed distance from p to a rounded box centred at the origin with half size h and radius r.
float RoundBoxDistance(float px, float py, float hx, float hy, float r) {
  // Capped at the half sizes, so an oversized radius gives a pill or circle. With half sizes 10
  // and radius 4, the point (12, 0) has qx = 6 and qy = -6, hence a distance of 6 + 0 - 4 = 2.
  r = std::min({r, hx, hy});
  const float qx = std::fabs(px) - hx + r;
  const float qy = std::fabs(py) - hy + r;
  const float ox = std::max(qx, 0.0f);
  const float oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Premultiplied accumulation buffer.
struct Pm {
  float r = 0, g = 0, b = 0, a = 0;
  void Over(const Color& c, float coverage) {
    const float sa = c.a * coverage;
    r = c.r * sa + r * (1 - sa);
    g = c.g * sa + g * (1 - sa);
    b = c.b * sa + b * (1 - sa);
    a = sa + a * (1 - sa);
  }
};

SurfacePtr ToSurface(int w, int h, const std::vector<Pm>& buf) {
  SurfacePtr s = CreateRgbaSurface(w, h);
  if (!s) return s;
  for (int y = 0; y < h; ++y) {
    auto* row =
        reinterpret_cast<Color32*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < w; ++x) {
      const Pm& p = buf[static_cast<size_t>(y) * w + x];
      // Avoids dividing by almost nothing. White rather than black keeps dark fringes out when the
      // surface is later filtered.
      if (p.a <= 0.0001f) {
        row[x] = Color32(255, 255, 255, 0);
        continue;
      }
      row[x] = Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a).ToColor32();
    }
  }
  return s;
}

}  // namespace

SurfacePtr DrawShape(int w, int h, const std::vector<ShapeLayer>& layers) {
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<Pm> buf(static_cast<size_t>(w) * h);
  for (const ShapeLayer& L : layers) {
    const float x0 = L.insetLeft, x1 = w - L.insetRight;
    const float y0 = L.insetTop + L.offsetY, y1 = h - L.insetBottom + L.offsetY;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const float hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
    // Insets that leave no area skip the layer.
    if (hx <= 0 || hy <= 0) continue;
    for (int y = 0; y < h; ++y) {
      const float py = y + 0.5f;
      const float t = std::clamp((py - y0) / (y1 - y0), 0.0f, 1.0f);
      const Color c = Color::Lerp(L.top, L.bottom, t);
      for (int x = 0; x < w; ++x) {
        const float d = RoundBoxDistance(x + 0.5f - cx, py - cy, hx, hy, L.radius);
        float coverage;
        if (L.blur > 0) {
          // A blur of 10 is solid from 6 pixels inside the edge and gone 10 outside; it takes
          // precedence over a ring.
          coverage = 1 - SmoothStep(-L.blur * 0.6f, L.blur, d);
        } else if (L.ringWidth > 0) {
          // The first factor fades the outer edge, the second the inner. With a width of 2, d = -1
          // gives 1 and d = -3 gives 0.
          coverage = std::clamp(0.5f - d, 0.0f, 1.0f) * std::clamp(0.5f + d + L.ringWidth, 0.0f, 1.0f);
        } else {
          coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        }
        if (coverage > 0) buf[static_cast<size_t>(y) * w + x].Over(c, coverage);
      }
    }
  }
  return ToSurface(w, h, buf);
}

SurfacePtr DrawStroke(int w, int h, const std::vector<Vector2>& pts, float thickness, Color color) {
  if (w <= 0 || h <= 0) return nullptr;
  std::vector<Pm> buf(static_cast<size_t>(w) * h);
  const float half = thickness / 2;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Vector2 p{x + 0.5f, y + 0.5f};
      float best = 1e9f;
      for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector2 a = pts[i], b = pts[i + 1];
        const Vector2 ab = b - a, ap = p - a;
        const float len2 = ab.x * ab.x + ab.y * ab.y;
        // Two equal points have no direction, so the distance is taken to the point itself.
        const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
        // Taking the nearest segment blends each pixel once, so a translucent stroke does not
        // darken at its joints.
        best = std::min(best, Vector2::Distance(p, a + ab * t));
      }
      const float coverage = std::clamp(half - best + 0.5f, 0.0f, 1.0f);
      if (coverage > 0) buf[static_cast<size_t>(y) * w + x].Over(color, coverage);
    }
  }
  return ToSurface(w, h, buf);
}

SurfacePtr DrawGlow(int size, Color color) {
  if (size <= 0) return nullptr;
  std::vector<Pm> buf(static_cast<size_t>(size) * size);
  const float c = size / 2.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float d = Vector2::Distance({x + 0.5f, y + 0.5f}, {c, c}) / c;
      const float k = std::clamp(1 - d, 0.0f, 1.0f);
      // Squared for a soft falloff: halfway out, coverage is 0.25.
      buf[static_cast<size_t>(y) * size + x].Over(color, k * k);
    }
  }
  return ToSurface(size, size, buf);
}

}  // namespace engine
