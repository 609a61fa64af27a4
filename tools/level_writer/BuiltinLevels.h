#pragma once
// The designs of the built-in level layouts, from which "resources/Inbuild Levels" is written.
// Each floor is a block of tiles on whole steps, shifted by half a step over the floor below
// where it should rest on four (or two) tiles.
#include <string>
#include <vector>

#include "puzzle/levels/LevelLayoutFile.h"

namespace Tools {

struct FloorBlock {
  int cols = 0;
  int rows = 0;
  float dx = 0;  // shift of the block's centre
  float dy = 0;
  bool checker = false;  // only every other tile, for open floors
};

struct LevelDesign {
  int levelId = 0;
  std::string name;
  int typeCount = 0;
  int gameTime = 0;
  std::vector<std::vector<FloorBlock>> floors;  // several blocks may share a floor
};

const std::vector<LevelDesign>& BuiltinLevelDesigns();
// The layout of a design; tiles beyond a multiple of three are taken off the top floor's end.
LevelLayout BuildLayout(const LevelDesign& design);

}  // namespace Tools
