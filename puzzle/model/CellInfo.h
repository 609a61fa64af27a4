#pragma once
// The saved form of one tile, as every saved board stores it (one per tile view, in view order).
#include <cstdint>

#include "puzzle/model/Cell.h"

namespace Progress {

struct CellInfo {
  int32_t Floor = 0;
  int32_t ID = 0;
  ::Place Place;
  Cell::Space Space = Cell::Space::Nowhere;
  TileHandPanelSide Side = TileHandPanelSide::Top;
};

}  // namespace Progress
