/*
 * Looks up a value for a screen ratio in a list of points. Both public functions feed one
 * template, giving it a reader for the point's value and a way to blend two values.
 */
#include "shell/layout/ScreenRatioTable.h"

#include <algorithm>

#include "engine/device/DeviceProfile.h"

namespace ScreenRatioTable {
namespace {

// The points are taken by value because they are sorted here; the caller's table keeps its order.
template <class Point, class Value, class Lerp>
std::optional<Value> Interpolate(std::vector<Point> points, float ratio, Value (*value)(const Point&),
                                 Lerp lerp) {
  if (points.empty()) return std::nullopt;
  // Stability decides between equal ratios: with (1, 10), (2, 20), (2, 30), (3, 40), a ratio of
  // exactly 2 gives 30, the later of the two.
  std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
  if (ratio >= points.back().x) return value(points.back());
  if (ratio <= points.front().x) return value(points.front());
  // Finds the first point beyond the ratio. With (1, 10) and (2, 20), a ratio of 1.25 gives t =
  // 0.25 and the value 12.5.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Point& p = points[i];
    const Point& q = points[i + 1];
    if (ratio < q.x) {
      // Here p.x <= ratio < q.x, so the span is never empty.
      const float t = std::clamp((ratio - p.x) / (q.x - p.x), 0.0f, 1.0f);
      return lerp(value(p), value(q), t);
    }
  }
  // Reached when the ratio is not a number, as every comparison above is then false.
  return value(points.back());
}

float ValueOf(const engine::Vector2& p) {
  return p.y;
}
engine::Vector2 PairOf(const engine::Vector3& p) {
  return {p.y, p.z};
}

}  // namespace

std::optional<float> InterpolateFloat(const std::vector<engine::Vector2>& points, float ratio) {
  return Interpolate(points, ratio, &ValueOf, [](float a, float b, float t) { return a + (b - a) * t; });
}

std::optional<engine::Vector2> InterpolateVector2(const std::vector<engine::Vector3>& points, float ratio) {
  return Interpolate(points, ratio, &PairOf, [](engine::Vector2 a, engine::Vector2 b, float t) {
    return engine::Vector2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  });
}

float MeasureScreenRatio() {
  const engine::DeviceProfile& device = engine::DeviceProfile::Current();
  // Guards the division; a screen 1080 wide and 2400 high gives about 2.22.
  if (device.WidthPixels <= 0) return 1;
  return static_cast<float>(device.HeightPixels) / static_cast<float>(device.WidthPixels);
}

}  // namespace ScreenRatioTable
