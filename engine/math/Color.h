/*
 * Converts between float and 8-bit colours and blends them; only ToColor32 clamps, so products and
 * interpolated values may leave 0..1 until then.
 */
#pragma once
// Colours: float channels 0..1 (Color) and 8-bit channels (Color32).
#include <cmath>
#include <cstdint>

namespace engine {

struct Color32;

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
  // t is not clamped: 1.5 runs past y by half the distance.
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  Color32 ToColor32() const;
};

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color32&) const = default;
  constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

inline Color32 Color::ToColor32() const {
  auto q = [](float v) {
    // Clamping must come before the cast: 1.2 would give 306, which wraps to 50 in 8 bits.
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    // Rounds to nearest, so 0.5 becomes 127.5 and then 128, and a Color32 survives ToColor and
    // back unchanged.
    return static_cast<uint8_t>(std::lround(v * 255.0f));
  };
  return {q(r), q(g), q(b), q(a)};
}

}  // namespace engine
