#pragma once
// Colours built once and shared, so hot paths do not make new ones.
#include "engine/math/Color.h"

struct ColorsHelper {
  static constexpr engine::Color transparentCached{1, 1, 1, 0};  // white with alpha 0
  static constexpr engine::Color whiteCached{1, 1, 1, 1};
  static constexpr engine::Color blackCacked{0, 0, 0, 1};
};
