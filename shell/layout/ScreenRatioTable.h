#pragma once
// The one interpolation rule of the ratio-dependent layout. A table is a list of points, each an
// ratio (screen height / width, so portrait screens are above 1) and a value. The points are
// taken in order of ratio (equal ratios keep their list order); a ratio at or beyond either
// end gets that end's value, one in between the straight line between its two neighbours.
// An empty table has no value.
#include <optional>
#include <vector>

#include "engine/math/Vector.h"

namespace ScreenRatioTable {

// Points (ratio, value).
std::optional<float> InterpolateFloat(const std::vector<engine::Vector2>& points, float ratio);
// Points (ratio, x, y): both values with the same weight.
std::optional<engine::Vector2> InterpolateVector2(const std::vector<engine::Vector3>& points, float ratio);

// Height / width of the screen this run shows (the device's), in pixels; 1 for a screen without
// a width.
float MeasureScreenRatio();

}  // namespace ScreenRatioTable
