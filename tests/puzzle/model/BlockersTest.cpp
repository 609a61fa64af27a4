/*
 * Checks which tiles count as covered by tiles on the floor directly above. Build makes a board,
 * InitializeBlockers records for each covered tile the tiles that overlap it, and Blocked then
 * looks at the current space of those recorded tiles. Tests can therefore move tiles by changing
 * their space, with no call to the controller in between. Entries are found by tile address, which
 * is why a clone has to be tied to its own copy of the board.
 */
#include "puzzle/blocks/OnlyUpBlocksController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// One tile to place; the floor index starts at 0 at the bottom.
struct TileSpec {
  size_t floor;
  float x, y;
};

// Adds floors until there are at least the requested number and each tile's floor exists. Tiles
// keep the order of the list within their floor, so the tests can address them by index.
std::unique_ptr<Field> Build(const std::vector<TileSpec>& tiles, size_t floors = 0) {
  auto field = std::make_unique<Field>();
  while (field->FloorCount() < floors) field->IncFloors();
  for (const auto& t : tiles) {
    while (field->FloorCount() <= t.floor) field->IncFloors();
    // A new cell starts in space Nowhere, where it would block nothing, so each tile is put on the
    // field.
    field->GetFloor(t.floor).AddCell(std::make_unique<Cell>(t.x, t.y)).space = Cell::Space::Field;
  }
  return field;
}

struct BlockCase {
  const char* name;
  std::vector<TileSpec> tiles;
  // Smallest number of floors to build; 0 leaves it to the tiles.
  size_t floors;
  bool blocked;  // the answer for tile 0 of floor 0
};

TEST(OnlyUpBlocksController, BlockingCases) {
  // A tile covers another when both offsets are below 1, so 0.99 blocks and exactly 1 just
  // touches. In the two-floors-higher case the tile at (3, 3) does not overlap and the one on
  // floor 2 is out of reach.
  const BlockCase cases[] = {
      {"same place on the floor above", {{0, 0, 0}, {1, 0, 0}}, 0, true},
      {"only two floors higher", {{0, 0, 0}, {1, 3, 3}, {2, 0, 0}}, 0, false},
      {"offset exactly 1 on x", {{0, 0, 0}, {1, 1, 0}}, 0, false},
      {"offset exactly 1 on y", {{0, 0, 0}, {1, 0, -1}}, 0, false},
      {"offset 0.99", {{0, 0, 0}, {1, 0.99f, 0.99f}}, 0, true},
      {"half offset", {{0, 0, 0}, {1, -0.5f, 0.5f}}, 0, true},
      {"top floor", {{0, 0, 0}}, 0, false},
      {"below an empty floor", {{0, 0, 0}, {2, 0, 0}}, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto field = Build(c.tiles, c.floors);
    OnlyUpBlocksController blocks;
    blocks.InitializeBlockers(*field);
    EXPECT_EQ(blocks.Blocked(field->GetFloor(0).GetCell(0)), c.blocked);
    // A tile with nothing above it gets no entry at all, so Find returns null instead of an empty
    // list.
    EXPECT_EQ(blocks.Find(field->GetFloor(0).GetCell(0)) != nullptr, c.blocked);
  }
}

TEST(OnlyUpBlocksController, PickAndUndoSequence) {
  auto field = Build({{0, 0, 0}, {1, 0, 0}});
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  Cell& lower = field->GetFloor(0).GetCell(0);
  Cell& upper = field->GetFloor(1).GetCell(0);
  // The steps run in order on one controller. The answer follows the upper tile's space both ways,
  // so an undo blocks the lower tile again. ReturnedToField does not block, although its name
  // mentions the field.
  const struct {
    Cell::Space upperSpace;
    bool blocked;
  } steps[] = {{Cell::Space::Field, true},
               {Cell::Space::Hand, false},
               {Cell::Space::Field, true},
               {Cell::Space::Nowhere, false},
               {Cell::Space::ReturnedToField, false}};
  for (const auto& step : steps) {
    upper.space = step.upperSpace;
    EXPECT_EQ(blocks.Blocked(lower), step.blocked) << "upper in space " << static_cast<int>(step.upperSpace);
  }
}

TEST(OnlyUpBlocksController, FourCoversMustAllLeave) {
  // Each upper tile is shifted by half a step on both axes, so each covers one quarter of the tile
  // below.
  auto field = Build({{0, 0, 0}, {1, -0.5f, -0.5f}, {1, 0.5f, -0.5f}, {1, -0.5f, 0.5f}, {1, 0.5f, 0.5f}});
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  const Cell& tile = field->GetFloor(0).GetCell(0);
  // The entry belongs to the controller. It is read here before any tile moves.
  const OnlyUpBlocker* entry = blocks.Find(tile);
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(entry->Blockers().size(), 4u);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(entry->Blockers()[static_cast<size_t>(j)].CellIndex, j);  // in the upper floor's order
    EXPECT_EQ(entry->Blockers()[static_cast<size_t>(j)].FloorIndex, 1);
  }
  // Blocked is checked before each removal, so the last pass has three covers gone and one left,
  // which must still be enough to block.
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_TRUE(blocks.Blocked(tile)) << j << " covers gone";
    field->GetFloor(1).GetCell(j).space = Cell::Space::Hand;
  }
  EXPECT_FALSE(blocks.Blocked(tile));
}

TEST(OnlyUpBlocksController, RemovedEntryNeverBlocksAgain) {
  auto field = Build({{0, 0, 0}, {1, 0, 0}});
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  const Cell& lower = field->GetFloor(0).GetCell(0);
  // The upper tile is still on the field; the lower one becomes free because its entry is gone.
  // True means that an entry was removed, so the second call returns false.
  EXPECT_TRUE(blocks.RemoveBlockers(lower));
  EXPECT_FALSE(blocks.Blocked(lower));
  EXPECT_FALSE(blocks.RemoveBlockers(lower));
  // Has the same coordinates as the lower tile but another address, so no entry is found for it.
  Cell stranger(0, 0);
  EXPECT_FALSE(blocks.Blocked(stranger));
  EXPECT_FALSE(blocks.RemoveBlockers(stranger));
}

TEST(OnlyUpBlocksController, CloneIsBoundToTheCopyOnly) {
  // Both bottom tiles are half covered by the middle tile, and the middle tile is fully covered by
  // the top one.
  auto field = Build({{0, 0, 0}, {0, 1, 0}, {1, 0.5f, 0}, {2, 0.5f, 0}});
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  auto copy = field->GetCopy();
  // The clone needs a copy with the same floor and tile indices, since the new addresses have to
  // be found through them.
  auto clone = blocks.GetClone(*copy);

  copy->GetFloor(1).GetCell(0).space = Cell::Space::Hand;
  EXPECT_FALSE(clone->Blocked(copy->GetFloor(0).GetCell(0)));
  EXPECT_TRUE(blocks.Blocked(field->GetFloor(0).GetCell(0)));
  EXPECT_FALSE(clone->Blocked(field->GetFloor(0).GetCell(0)));  // knows only the copy's tiles

  // The same check in the other direction: a change on the source board must not reach the clone.
  field->GetFloor(2).GetCell(0).space = Cell::Space::Nowhere;
  EXPECT_FALSE(blocks.Blocked(field->GetFloor(1).GetCell(0)));
  EXPECT_TRUE(clone->Blocked(copy->GetFloor(1).GetCell(0)));

  Field other;
  // This board has one tile, so the second bottom tile and the upper floors have no counterpart
  // and cloning throws.
  other.IncFloors().AddCell(std::make_unique<Cell>(0, 0));
  EXPECT_THROW(blocks.GetClone(other), std::out_of_range);
}

TEST(OnlyUpBlocksController, SweepAgreesWithTheDirectRuleOnOddPlaces) {
  // Places off the grid: the map must hold exactly the pairs IntersectionBy accepts.
  auto field = std::make_unique<Field>();
  // A fixed seed gives the same numbers in each run, so a failure can be repeated.
  uint32_t state = 12345;
  auto next = [&] {
    // Unsigned arithmetic wraps on overflow by definition, which this generator relies on.
    state = state * 1103515245u + 12345u;
    // Skips the low 8 bits, which repeat quickly in a generator of this kind, and yields -5.00 to
    // 4.99 in steps of 0.01.
    return static_cast<float>((state >> 8) % 1000) / 100.0f - 5.0f;
  };
  for (int f = 0; f < 4; ++f) {
    Floor& floor = field->IncFloors();
    // C++ leaves open which of the two next() calls runs first, so x and y may be swapped between
    // compilers. The test holds either way because both results come from the same board.
    for (int i = 0; i < 60; ++i)
      floor.AddCell(std::make_unique<Cell>(next(), next())).space = Cell::Space::Field;
  }
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  // Stops before the top floor, which has nothing above it. Writing f + 1 avoids subtracting from
  // an unsigned count.
  for (size_t f = 0; f + 1 < field->FloorCount(); ++f) {
    for (size_t i = 0; i < field->GetFloor(f).CellCount(); ++i) {
      const Cell& cell = field->GetFloor(f).GetCell(i);
      // A new blocker for each tile, filled by the direct check, serves as the reference for the
      // stored entry.
      OnlyUpBlocker direct;
      bool any = direct.AddAllBlockersForCell(*field, cell, static_cast<int>(f), static_cast<int>(i));
      const OnlyUpBlocker* built = blocks.Find(cell);
      ASSERT_EQ(built != nullptr, any);
      if (!any) continue;
      ASSERT_EQ(built->Blockers().size(), direct.Blockers().size());
      for (size_t k = 0; k < direct.Blockers().size(); ++k) {
        // Compares addresses position by position, so the order has to match as well as the set of
        // tiles.
        EXPECT_EQ(built->Blockers()[k].Cell, direct.Blockers()[k].Cell);
      }
    }
  }
}

}  // namespace
