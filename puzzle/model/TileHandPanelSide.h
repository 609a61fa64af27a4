#pragma once
#include <cstdint>

// Where a hand sits and, in the two-player mode, which player owns a tile. The hand declares
// this as TileHandPanel::Side; the board model only needs the plain values.
enum class TileHandPanelSide : int32_t { Top = 0, Bottom = 1 };
