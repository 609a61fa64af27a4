#pragma once
// Easing curves: pure functions on [0, 1] with f(0) = 0 and f(1) = 1. Back and elastic curves
// overshoot on the way; flash curves blink between the ends (an odd flash count ends on 1).
#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutFlash) + 1;

// A custom curve; it should map 0 to 0 and 1 to 1 (the tween parks on its end value regardless).
using EaseFunction = std::function<float(float)>;

// The default extra parameter of a curve: the overshoot of back curves (1.70158), the amplitude
// of elastic curves (1), the number of flashes of flash curves (1); other curves ignore it.
float DefaultEaseParameter(Ease ease);

// Evaluates `ease` at t (clamped to [0, 1]). `parameter` < 0 means the curve's default.
float EvaluateEase(Ease ease, float t, float parameter = -1.0f);

// The curve's name as written in the enum ("OutCubic").
std::string_view EaseName(Ease ease);
// Exact, case-sensitive lookup of a name; false (and `ease` untouched) for an unknown one.
bool TryParseEase(std::string_view name, Ease& ease);
// Lookup for names that come from data: an unknown name gives Linear and a warning.
Ease EaseFromName(std::string_view name);

}  // namespace engine
