#pragma once
// Random picks and shuffles over one shared generator (main thread only). The generator is
// seeded from the clock on first use; tests fix the seed with SetSeed.
#include <cstdint>
#include <iterator>
#include <random>
#include <ranges>
#include <utility>
#include <vector>

class IEnumerableExtensions {
 public:
  // An element drawn uniformly; the value type's empty value for an empty collection.
  template <std::ranges::forward_range C>
  static std::ranges::range_value_t<C> GetRandom(const C& array) {
    const auto count = std::ranges::distance(array);
    if (count <= 0) return {};
    return *std::next(std::ranges::begin(array), IntRandom(0, static_cast<int>(count)));
  }

  // A new list with every element once, in random order; the input is unchanged.
  template <std::ranges::input_range C>
  static std::vector<std::ranges::range_value_t<C>> GetShuffled(const C& array) {
    std::vector<std::ranges::range_value_t<C>> list(std::ranges::begin(array), std::ranges::end(array));
    // Fisher-Yates: every order equally likely, and n - 1 draws.
    for (int i = static_cast<int>(list.size()) - 1; i > 0; --i) {
      const int j = IntRandom(0, i + 1);
      if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
    return list;
  }

  // Restarts the shared generator from a fixed seed, so a test sees a known sequence.
  static void SetSeed(uint32_t seed);

 private:
  // Uniform in [min, max); min when max equals min. std::out_of_range when max is below min.
  static int IntRandom(int min, int max);
  static std::mt19937& Random();
};
