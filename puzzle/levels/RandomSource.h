#pragma once
// The random numbers of board making. Range is uniform with both bounds included. Tests and
// tools seed their own source; the game hands in its shared one.
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // A uniform integer in [minInclusive, maxInclusive]; minInclusive when the range is empty.
  virtual int32_t Range(int32_t minInclusive, int32_t maxInclusive) = 0;
};

class SeededRandomSource final : public IRandomSource {
 public:
  explicit SeededRandomSource(uint64_t seed) : _engine(seed) {}
  int32_t Range(int32_t minInclusive, int32_t maxInclusive) override {
    if (maxInclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int32_t>(minInclusive, maxInclusive)(_engine);
  }

 private:
  std::mt19937_64 _engine;
};

// The items in a uniformly random order (Fisher-Yates over the source).
template <typename T>
std::vector<T> GetShuffled(std::vector<T> items, IRandomSource& random) {
  for (size_t i = items.size(); i > 1; --i) {
    size_t j = static_cast<size_t>(random.Range(0, static_cast<int32_t>(i - 1)));
    std::swap(items[i - 1], items[j]);
  }
  return items;
}
