#pragma once
// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
#include <cmath>

#include "engine/math/Vector.h"

namespace engine {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2 Identity() { return {}; }
  // Translate by t, then rotate by degrees (counter-clockwise), then scale: T * R * S.
  static Affine2 TRS(Vector2 t, float degrees, Vector2 s) {
    Affine2 m;
    if (degrees == 0) {
      m.a = s.x;
      m.d = s.y;
    } else {
      const float r = degrees * 3.14159265358979f / 180.0f;
      const float cs = std::cos(r), sn = std::sin(r);
      m.a = cs * s.x;
      m.b = sn * s.x;
      m.c = -sn * s.y;
      m.d = cs * s.y;
    }
    m.tx = t.x;
    m.ty = t.y;
    return m;
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    Affine2 m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
  }
  float Determinant() const { return a * d - b * c; }
  // The inverse; a degenerate transform (scale 0) gives a transform that maps everything far away.
  Affine2 Inverse() const {
    const float det = Determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 1e30f, 1e30f};
    Affine2 m;
    m.a = d / det;
    m.b = -b / det;
    m.c = -c / det;
    m.d = a / det;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  bool IsAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace engine
