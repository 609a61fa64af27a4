/*
 * Holds the one generator behind the random picks and shuffles, created on the first draw unless
 * SetSeed has already put one in place.
 */
#include "foundation/utilities/IEnumerableExtensions.h"

#include <chrono>
#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<std::mt19937>& Generator() {
  static std::unique_ptr<std::mt19937> random;
  return random;
}
}  // namespace

std::mt19937& IEnumerableExtensions::Random() {
  auto& random = Generator();
  if (!random) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    random = std::make_unique<std::mt19937>(static_cast<uint32_t>(now ^ (now >> 32)));
  }
  return *random;
}

void IEnumerableExtensions::SetSeed(uint32_t seed) {
  Generator() = std::make_unique<std::mt19937>(seed);
}

int IEnumerableExtensions::IntRandom(int min, int max) {
  if (max < min) throw std::out_of_range("IntRandom: max is below min");
  // Returns without a draw, so the shared sequence does not advance.
  if (max == min) return min;
  // The distribution includes both its ends, hence max - 1: IntRandom(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(Random());
}
