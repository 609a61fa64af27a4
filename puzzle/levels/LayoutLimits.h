#pragma once
// Bounds for boards that come from outside (layout files, downloaded levels, saved boards). They
// are far above any real level and keep a damaged file from costing memory or time.
#include <cstddef>
#include <cstdint>

namespace LayoutLimits {
inline constexpr int32_t kMaxFloors = 64;
inline constexpr int32_t kMaxTiles = 10000;
// Tile centres lie within this many tile units of the origin.
inline constexpr float kMaxCoordinate = 1000.0f;
// Picture types a board may ask for; dealing clamps further to the tile pack's size.
inline constexpr int32_t kMaxTypeCount = 1024;
// Largest layout file worth reading: the counts above at their limits.
inline constexpr size_t kMaxLayoutBytes = 4 + 4 * kMaxFloors + 8 * kMaxTiles + 12 + 4096;

bool IsSaneCoordinate(float value);
}  // namespace LayoutLimits
