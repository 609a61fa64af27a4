#pragma once
// A curve drawn through keyframes, each with its value and the slopes on either side; between two
// keys the value follows a cubic Hermite segment. Screens set such curves in their templates (a
// spin that starts fast and settles slowly) and tweens use them as their ease.
#include <cstddef>
#include <vector>

#include "engine/tween/Ease.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving it
};

class AnimationCurve {
 public:
  // More keys than this are cut off (a curve comes from a template, never from a stream).
  static constexpr size_t MaxKeys = 64;

  // No keys: the straight line from (0, 0) to (1, 1).
  AnimationCurve() = default;
  // Keys with a non-finite field are dropped, the rest ordered by time; of keys at the same time
  // the first given stays. At most MaxKeys are kept.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Flat at both ends: slow start, slow end.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  // Before the first key the first value, after the last the last value; one key is a constant.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& Keys() const { return _keys; }

  // The curve as a tween's ease (a copy of it, so the ease outlives this object).
  EaseFunction AsEase() const;

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace engine
