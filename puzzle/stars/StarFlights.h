#pragma once
// How a number of stars (or seconds) is sent in flights: a few per flight when there are many,
// close together, so that a big count still flies in about two seconds.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/math/Vector.h"

struct StarFlightPlan {
  int count = 0;         // what is to fly (n)
  int perFlight = 1;     // k
  float spacing = 0.1f;  // seconds between flight starts
  // Flights needed: n, n - k, n - 2k, ... > 0.
  int Flights() const { return count > 0 ? (count + perFlight - 1) / perFlight : 0; }

  static StarFlightPlan For(int n) {
    StarFlightPlan p;
    p.count = n;
    p.perFlight = n <= 10 ? 1 : n <= 20 ? 2 : n <= 100 ? 3 : 5;
    p.spacing = n > 0 ? std::clamp(2.0f / static_cast<float>(n), 0.05f, 0.1f) : 0.1f;
    return p;
  }
};

// The sideways profile of a flight over its course (0 at both ends).
using StarCurve = std::function<float(float)>;
inline float DefaultStarCurve(float t) {
  return std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f));
}

// (v rotated by 90 degrees about z).
inline engine::Vector3 RotateZ90(engine::Vector3 v) {
  return {-v.y, v.x, v.z};
}
