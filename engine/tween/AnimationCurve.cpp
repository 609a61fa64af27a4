/*
 * Cleans the keyframes once, in the constructor, so that Evaluate can rely on finite, strictly
 * increasing times and find its segment by binary search.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  std::erase_if(keys, [](const Keyframe& k) {
    return !std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
           !std::isfinite(k.outTangent);
  });
  // The sort must be stable: std::unique keeps the first of each run of equal times, which is then
  // the first one given.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys.erase(std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
             keys.end());
  if (keys.size() > MaxKeys) keys.resize(MaxKeys);
  _keys = std::move(keys);
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  // Time is not clamped here, so 1.5 gives 1.5.
  if (_keys.empty()) return time;
  if (std::isnan(time) || time <= _keys.front().time) return _keys.front().value;
  if (time >= _keys.back().time) return _keys.back().value;
  // The first key later than time ends the segment.
  const auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  // The returns above leave time strictly between the first and last key, so next has a neighbour
  // before it and dt is above 0.
  const Keyframe& k0 = *(next - 1);
  const Keyframe& k1 = *next;
  const float dt = k1.time - k0.time;
  const float s = (time - k0.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Slopes are per unit of time but s runs from 0 to 1, hence the factor dt. Flat keys (0, 0) and
  // (2, 4) at time 0.5 give s = 0.25, h01 = 0.15625 and the value 0.625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

EaseFunction AnimationCurve::AsEase() const {
  return [curve = *this](float t) { return curve.Evaluate(t); };
}

}  // namespace engine
