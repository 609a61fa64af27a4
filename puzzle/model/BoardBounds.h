/*
 * Stores a box as centre and half sizes and derives the corners on demand. Every growth goes
 * through SetMinMax, which rewrites both fields together.
 */
#pragma once
// Axis-aligned box given by centre and extents (half sizes).
#include <algorithm>

#include "engine/math/Vector.h"

struct BoardBounds {
  engine::Vector3 center;
  engine::Vector3 extents;

  constexpr BoardBounds() = default;
  constexpr BoardBounds(engine::Vector3 center_, engine::Vector3 size)
      : center(center_), extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f) {}

  constexpr engine::Vector3 Min() const { return center - extents; }
  constexpr engine::Vector3 Max() const { return center + extents; }
  constexpr engine::Vector3 Size() const { return extents * 2.0f; }

  void SetMinMax(engine::Vector3 min, engine::Vector3 max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // The current box always takes part, so a set of points must start from a box built on its first
  // point. With x from 0 to 2, a point at 5 gives centre 2.5 and extent 2.5.
  void Encapsulate(engine::Vector3 point) {
    engine::Vector3 lo = Min(), hi = Max();
    SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
              {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
  }
  void Encapsulate(const BoardBounds& other) {
    Encapsulate(other.Min());
    Encapsulate(other.Max());
  }
  constexpr bool operator==(const BoardBounds&) const = default;
};
