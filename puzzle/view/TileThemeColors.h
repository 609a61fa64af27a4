#pragma once
// The screen theme's overlay colour for blocked tiles. The theme loader replaces it when a theme
// is applied; the tile views read it each time they draw their blocked look.
#include "engine/math/Color.h"

struct TileThemeColors {
  static inline engine::Color HiddenTileColor{0.11f, 0.13f, 0.30f, 0.52f};
};
