#pragma once
// The centre of one tile on its floor, in tile units (a tile is a 1 x 1 square).
#include <cstddef>
#include <cstdint>
#include <string>

struct Place {
  float x = 0;
  float y = 0;

  constexpr Place() = default;
  constexpr Place(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Place Zero() { return {0, 0}; }

  // Exact comparison of both coordinates.
  constexpr bool operator==(const Place& other) const { return x == other.x && y == other.y; }
  constexpr bool operator!=(const Place& other) const { return !(*this == other); }
  bool Equals(const Place& other) const { return *this == other; }
  int32_t GetHashCode() const;

  // Drawing order along the diagonal: (int32)((x - y) * 100), the product in float32, truncated.
  int32_t Comparer() const;
  int CompareTo(const Place& other) const;
  bool operator<(const Place& other) const { return Comparer() < other.Comparer(); }
  bool operator>(const Place& other) const { return Comparer() > other.Comparer(); }

  // The overlap test of the whole game: the two unit squares share a positive area.
  bool IntersectionBy(const Place& other) const;
  bool EqualsVertical(const Place& other) const;
  bool EqualsHorizontal(const Place& other) const;
  bool BlockedLeftSideBy(const Place& other) const;
  bool BlockedRightSideBy(const Place& other) const;

  std::string ToString() const;
};
