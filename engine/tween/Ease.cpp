/*
 * Maps a tween's progress from 0 to 1 onto an eased value, which may leave that range for the back
 * and elastic curves. EvaluateEase clamps the progress, settles the curve's parameter and picks
 * the formula. EvaluateElastic does the same with a period chosen by the caller, and hands other
 * curves back to EvaluateEase. The name lookups at the end share one table, indexed by the numeric
 * value of the enum.
 */
#include "engine/tween/Ease.h"

#include "engine/tween/ElasticEase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/tween/TweenLog.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

// Order matters: EaseName and TryParseEase cast between a position here and an Ease, so a new
// curve must take the same place in both.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce", "Flash",        "InFlash",   "OutFlash",   "InOutFlash",
};

// Four pieces of one parabola, each shifted to its own centre and lifted so that neighbours meet
// at 1. For t = 0.5 the second piece applies: t becomes about -0.0455, and the result is 0.0156 +
// 0.75 = 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Phase shift of an elastic curve with amplitude a (>= 1) and period p.
float ElasticShift(float a, float p) {
  // An amplitude below 1 would put asin outside its domain, so callers raise it to 1 first. The
  // shift makes the sine equal -1/a at phase zero, which lets the curves meet their end values; a
  // = 1 and p = 0.3 give 0.075.
  return p / (2 * kPi) * std::asin(1 / a);
}

float InElastic(float t, float a, float p) {
  // The ends are returned exactly because the decay factor is still 2^-10 at the far end, not
  // zero.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = ElasticShift(a, p);
  const float u = t - 1;
  return -(a * std::exp2(10 * u) * std::sin((u - s) * 2 * kPi / p));
}

float OutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = ElasticShift(a, p);
  return a * std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}

float InOutElastic(float t, float a, float p) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float s = ElasticShift(a, p);
  const float u = 2 * t - 1;
  // Both halves give 0.5 at u = 0, so the curve has no jump in the middle.
  if (u < 0) return -0.5f * a * std::exp2(10 * u) * std::sin((u - s) * 2 * kPi / p);
  return a * std::exp2(-10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5f + 1;
}

// Splits u into n equal legs that alternately rise from 0 to 1 and fall back. With 3 flashes, u =
// 0.4 gives s = 1.2, so k = 1, f = 0.2 and the result is 0.8. An odd count ends at 1, an even
// count back at 0.
float Flash(float u, float flashes) {
  const int n = std::max(1, static_cast<int>(std::lround(flashes)));
  const float s = u * static_cast<float>(n);
  const int k = static_cast<int>(std::floor(s));
  const float f = s - static_cast<float>(k);
  return (k % 2 == 0) ? f : 1 - f;
}

float Pow(float x, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}

float InOutQuad(float t) {
  return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
}

}  // namespace

float DefaultEaseParameter(Ease ease) {
  switch (ease) {
    case Ease::InBack:
    case Ease::OutBack:
    case Ease::InOutBack:
      return kBackOvershoot;
    case Ease::InElastic:
    case Ease::OutElastic:
    case Ease::InOutElastic:
      return 1.0f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      // One flash is a single rising leg, so Flash then behaves like Linear.
      return 1.0f;
    default:
      return 0.0f;
  }
}

namespace {

float DefaultEasePeriod(Ease ease) {
  switch (ease) {
    case Ease::InElastic:
    case Ease::OutElastic:
      return kElasticPeriod;
    case Ease::InOutElastic:
      // InOutElastic works on 2t - 1, so this period of 0.45 covers 0.225 of t.
      return kElasticPeriod * 1.5f;
    default:
      return 0.0f;
  }
}

}  // namespace

float EvaluateEase(Ease ease, float t, float parameter) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  // Only a negative parameter selects the default. Zero is a real value: it turns InBack into a
  // plain cubic.
  const float q = parameter < 0 ? DefaultEaseParameter(ease) : parameter;
  const float p = DefaultEasePeriod(ease);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - Pow(1 - t, 3);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - Pow(-2 * t + 2, 3) / 2;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1 - Pow(1 - t, 4);
    case Ease::InOutQuart:
      return t < 0.5f ? 8 * t * t * t * t : 1 - Pow(-2 * t + 2, 4) / 2;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1 - Pow(1 - t, 5);
    case Ease::InOutQuint:
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - Pow(-2 * t + 2, 5) / 2;
    case Ease::InExpo:
      // The formula alone would give 2^-10 at t = 0, so the ends are pinned.
      return t <= 0 ? 0 : (t >= 1 ? 1 : std::exp2(10 * t - 10));
    case Ease::OutExpo:
      return t >= 1 ? 1 : (t <= 0 ? 0 : 1 - std::exp2(-10 * t));
    case Ease::InOutExpo:
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InElastic:
      return InElastic(t, std::max(1.0f, q), p);
    case Ease::OutElastic:
      return OutElastic(t, std::max(1.0f, q), p);
    case Ease::InOutElastic:
      return InOutElastic(t, std::max(1.0f, q), p);
    case Ease::InBack:
      // The subtracted term pulls the start below 0: with the default overshoot, t = 0.5 gives
      // about -0.088.
      return (q + 1) * t * t * t - q * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (q + 1) * u * u * u + q * u * u;
    }
    case Ease::InOutBack: {
      // Each half is drawn at half height; the factor 1.525 restores the dip to about 10 percent
      // at the default overshoot, as in InBack.
      const float s = q * 1.525f;
      const float u = 2 * t;
      if (u < 1) return (u * u * ((s + 1) * u - s)) / 2;
      const float v = u - 2;
      return (v * v * ((s + 1) * v + s) + 2) / 2;
    }
    case Ease::InBounce:
      // An "in" bounce is the "out" bounce with both time and value reversed.
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    case Ease::Flash:
      return Flash(t, q);
    case Ease::InFlash:
      // Easing the time before it is split makes the legs uneven: with 2 flashes the first lasts
      // until t is about 0.71.
      return Flash(t * t, q);
    case Ease::OutFlash:
      return Flash(1 - (1 - t) * (1 - t), q);
    case Ease::InOutFlash:
      return Flash(InOutQuad(t), q);
  }
  return t;
}

float EvaluateElastic(Ease ease, float t, float amplitude, float period) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  // NaN also becomes 1, because std::max keeps its first argument when the comparison is false.
  const float a = std::max(1.0f, amplitude);
  // NaN and non-positive periods would divide by zero or flip the swing: use the default.
  const float p = period > 0 && std::isfinite(period) ? period : DefaultEasePeriod(ease);
  switch (ease) {
    case Ease::InElastic:
      return InElastic(t, a, p);
    case Ease::OutElastic:
      return OutElastic(t, a, p);
    case Ease::InOutElastic:
      return InOutElastic(t, a, p);
    default:
      // For the other curves the amplitude serves as their parameter, such as the overshoot of a
      // back ease, and the period is ignored.
      return EvaluateEase(ease, t, amplitude);
  }
}

EaseFunction ElasticEase(Ease ease, float amplitude, float period) {
  return [ease, amplitude, period](float t) { return EvaluateElastic(ease, t, amplitude, period); };
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : std::string_view("Linear");
}

// The match is exact, including case. On failure ease is left as it was, which EaseFromName relies
// on to return Linear.
bool TryParseEase(std::string_view name, Ease& ease) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) {
      ease = static_cast<Ease>(i);
      return true;
    }
  }
  return false;
}

Ease EaseFromName(std::string_view name) {
  Ease ease = Ease::Linear;
  if (!TryParseEase(name, ease)) {
    // Data may carry a name from a newer build; animate plainly rather than fail.
    std::string message = "unknown ease \"";
    // The cut at 64 characters keeps a long bad name from flooding the log.
    message.append(name.substr(0, 64));
    message += "\", using Linear";
    TweenWarning(message);
  }
  return ease;
}

}  // namespace engine
