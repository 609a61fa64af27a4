/*
 * Hashes, orders and compares tile centres. The overlap tests use strict limits, so squares that
 * merely touch do not overlap, while the side tests reach slightly further to catch touching
 * neighbours.
 */
#include "puzzle/model/Place.h"

#include <bit>
#include <cmath>
#include <limits>

#include "puzzle/model/NumberText.h"

namespace {

int32_t FloatHash(float value) {
  if (value == 0.0f) value = 0.0f;  // +0 and -0 are equal, so they hash alike
  return std::bit_cast<int32_t>(value);
}

// Truncation toward zero that saturates instead of overflowing for far-off or broken places.
int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // This is the largest float below 2^31; anything beyond it would overflow the cast.
  if (value >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t Place::GetHashCode() const {
  uint32_t hx = static_cast<uint32_t>(FloatHash(x));
  uint32_t hy = static_cast<uint32_t>(FloatHash(y));
  // Unsigned arithmetic lets the product wrap, which would be undefined for signed integers.
  return static_cast<int32_t>((hx * 397u) ^ hy);
}

int32_t Place::Comparer() const {
  volatile float product = (x - y) * 100.0f;  // float32 product, as stored layouts were ordered
  return TruncateToInt(product);
}

int Place::CompareTo(const Place& other) const {
  // Different places can tie: (1, 1) and (2, 2) both give 0, so a result of 0 does not mean
  // equality.
  int32_t a = Comparer();
  int32_t b = other.Comparer();
  return a < b ? -1 : (a > b ? 1 : 0);
}

bool Place::IntersectionBy(const Place& other) const {
  return std::fabs(other.x - x) < 1.0f && std::fabs(other.y - y) < 1.0f;
}

bool Place::EqualsVertical(const Place& other) const {
  return std::fabs(other.y - y) < 1.0f;
}

bool Place::EqualsHorizontal(const Place& other) const {
  return std::fabs(other.x - x) < 1.0f;
}

bool Place::BlockedLeftSideBy(const Place& other) const {
  // The 0.01 slack admits a neighbour exactly one unit away: for x 3 the limit is about 1.99, so a
  // tile at 2 blocks and one at 1.9 does not.
  return std::fabs(other.y - y) < 1.0f && other.x < x && other.x > x - 1.01f;
}

bool Place::BlockedRightSideBy(const Place& other) const {
  return std::fabs(other.y - y) < 1.0f && other.x > x && other.x < x + 1.01f;
}

std::string Place::ToString() const {
  return "[" + FloatText(x) + ", " + FloatText(y) + "]";
}
