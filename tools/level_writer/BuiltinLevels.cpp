/*
 * Holds a fixed table of level designs and turns a design into tile positions. The table is built
 * on first use and handed out by reference, while each layout is computed afresh and returned by
 * value without changing the design. Blocks that share a floor are joined into one list of tiles,
 * and floors keep their order from bottom to top. A last pass removes surplus tiles so that the
 * total divides by three.
 */
#include "tools/level_writer/BuiltinLevels.h"

namespace Tools {

namespace {

FloorBlock B(int cols, int rows, float dx = 0, float dy = 0, bool checker = false) {
  return {cols, rows, dx, dy, checker};
}

}  // namespace

// The ids also become file names, and the check of all built-in layouts counts up from 0 until a
// file is missing, so they have to stay without gaps.
const std::vector<LevelDesign>& BuiltinLevelDesigns() {
  // Size, depth and picture count grow together; every few levels a flatter one gives a rest.
  static const std::vector<LevelDesign> designs = {
      {0, "first steps", 3, 60, {{B(3, 3)}}},
      {1, "two rows", 4, 60, {{B(4, 3)}}},
      {2, "little roof", 4, 75, {{B(4, 3)}, {B(3, 2)}}},
      {3, "bridge", 5, 90, {{B(5, 3)}, {B(4, 3)}}},
      {4, "pyramid", 6, 100, {{B(5, 4)}, {B(4, 3)}, {B(3, 2)}}},
      {5,
       "twin towers",
       6,
       110,
       {{B(3, 4, -2.5f), B(3, 4, 2.5f)}, {B(2, 3, -2.5f), B(2, 3, 2.5f)}, {B(1, 2, -2.5f), B(1, 2, 2.5f)}}},
      {6, "chimney", 7, 120, {{B(6, 4)}, {B(5, 3)}, {B(2, 2)}, {B(2, 2)}, {B(2, 2)}}},
      {7, "wide steps", 7, 130, {{B(6, 5)}, {B(5, 4)}, {B(4, 3)}}},
      {8,
       "three hills",
       8,
       150,
       {{B(8, 5)},
        {B(2, 4, -3), B(2, 4, 0), B(2, 4, 3)},
        {B(1, 3, -3), B(1, 3, 0), B(1, 3, 3)},
        {B(8, 1, 0, -2.5f)}}},
      {9, "courtyard", 8, 160, {{B(7, 5)}, {B(6, 4)}, {B(5, 3)}, {B(4, 2)}}},
      {10, "open field", 8, 160, {{B(8, 7, 0, 0, true)}, {B(7, 6)}, {B(6, 5, 0, 0, true)}}},
      {11, "tall pyramid", 9, 180, {{B(7, 6)}, {B(6, 5)}, {B(5, 4)}, {B(4, 3)}}},
      {12, "deep well", 10, 210, {{B(8, 6)}, {B(7, 5)}, {B(6, 4)}, {B(5, 3)}, {B(4, 2)}}},
      {13, "terraces", 10, 220, {{B(8, 7)}, {B(7, 6)}, {B(6, 5)}, {B(3, 2)}}},
      {14, "lanterns", 11, 240, {{B(9, 7, 0, 0, true)}, {B(8, 6)}, {B(7, 5)}, {B(6, 4)}, {B(5, 3)}}},
      {15, "stairs", 11, 250, {{B(8, 7)}, {B(7, 6)}, {B(6, 5)}, {B(5, 4)}, {B(4, 3)}}},
      {16,
       "fortress",
       11,
       260,
       {{B(9, 7)}, {B(8, 6)}, {B(2, 2, -3, -2), B(2, 2, 3, -2), B(2, 2, -3, 2), B(2, 2, 3, 2)}, {B(7, 5)}}},
      {17, "keep", 12, 270, {{B(9, 7)}, {B(8, 6)}, {B(7, 5)}, {B(4, 3)}, {B(3, 2)}, {B(2, 1)}}},
      {18, "mountain", 12, 280, {{B(9, 7)}, {B(8, 6)}, {B(7, 5)}, {B(6, 4)}, {B(3, 2)}}},
      {19, "summit", 12, 300, {{B(9, 8)}, {B(8, 7)}, {B(7, 6)}, {B(4, 2)}, {B(2, 1)}}},
  };
  return designs;
}

LevelLayout BuildLayout(const LevelDesign& design) {
  LevelLayout layout;
  layout.typeCount = design.typeCount;
  layout.gameTime = design.gameTime;
  for (const auto& blocks : design.floors) {
    auto& places = layout.floors.emplace_back();
    for (const FloorBlock& block : blocks) {
      // The block is centred on its shift: 4 columns start at -1.5 and 3 columns at -1, which is
      // what puts a 3-wide block half a step off a 4-wide one.
      float x0 = block.dx - static_cast<float>(block.cols - 1) / 2.0f;
      float y0 = block.dy - static_cast<float>(block.rows - 1) / 2.0f;
      // Tiles run from the highest y down and from left to right; the trimming below takes from
      // the end of this order.
      for (int row = block.rows - 1; row >= 0; --row) {
        for (int col = 0; col < block.cols; ++col) {
          if (block.checker && (row + col) % 2 == 1) continue;
          places.emplace_back(x0 + static_cast<float>(col), y0 + static_cast<float>(row));
        }
      }
    }
  }
  size_t total = 0;
  for (const auto& floor : layout.floors) total += floor.size();
  // The twin towers have 24 + 12 + 4 = 40 tiles, so one is taken off. Each round searches again
  // from the top, so once a floor is empty the next one below gives the tile; an emptied floor
  // stays in the layout.
  for (size_t extra = total % 3; extra > 0; --extra) {
    for (auto it = layout.floors.rbegin(); it != layout.floors.rend(); ++it) {
      if (!it->empty()) {
        it->pop_back();
        break;
      }
    }
  }
  return layout;
}

}  // namespace Tools
