/*
 * Rebuilds boards from saved tile lists and checks what each of the two generators keeps. Tests
 * fill a record with CellInfo entries, pass it to FromProgress and inspect the field that
 * GenerateField returns. The single-player path recentres the board, resets the panel side and
 * takes times and type count from the record; the two-player path keeps sides and places and
 * leaves those numbers at zero. Values outside the limits give a null board in both.
 */
#include <gtest/gtest.h>

#include <limits>

#include "puzzle/levels/LayoutLimits.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "tests/puzzle/support/LogCapture.h"

namespace {

using Progress::CellInfo;

// The default side is Top, the opposite of what a single-player rebuild produces, so a saved side
// that leaked through would show.
CellInfo Tile(int32_t floor, int32_t id, float x, float y, Cell::Space space = Cell::Space::Field,
              TileHandPanelSide side = TileHandPanelSide::Top) {
  return {floor, id, Place(x, y), space, side};
}

// Stand-in for the saved single-player record: the rebuild reads only these fields.
struct SavedLevel {
  // The defaults describe a usable save with no tiles: three types allow the ids 0 to 2, and each
  // test changes just what it needs.
  bool Valid = true;
  std::vector<CellInfo> CellsHistory;
  int32_t TypeCount = 3;
  int32_t Seconds2 = 100;
};

TEST(LoadProgressFieldGenerator, RebuildsFloorsSpacesAndTimes) {
  SavedLevel saved;
  // Floor 1 is skipped and the list is not sorted by floor, so the rebuild has to place tiles by
  // their floor number and not by position in the list.
  saved.CellsHistory = {Tile(0, 1, 0, 0), Tile(2, 2, 4, 0, Cell::Space::Hand),
                        Tile(0, 0, 2, 2, Cell::Space::Nowhere)};
  // The generator is a temporary and is gone after this statement, so the board has to stand on
  // its own.
  auto field = LoadProgressFieldGenerator::FromProgress(3, saved).GenerateField();
  ASSERT_NE(field, nullptr);
  // The highest floor number is 2, which needs three floors, including the empty one between.
  ASSERT_EQ(field->FloorCount(), 3u);
  EXPECT_EQ(field->GetFloor(1).CellCount(), 0u);
  EXPECT_TRUE(field->Valid);
  EXPECT_EQ(field->TypeCount, 3);
  EXPECT_EQ(field->Default2StarsSeconds, 100);
  EXPECT_EQ(field->Default3StarsSeconds, 75);
  // The empty floor counts as a point at (0, 0) when recentring. That point already lies inside
  // the box, so the centre stays (2, 1).
  const Cell& upper = field->GetFloor(2).GetCell(0);
  EXPECT_EQ(upper.space, Cell::Space::Hand);
  EXPECT_EQ(upper.Id, 2);
  EXPECT_EQ(upper.side, TileHandPanelSide::Bottom);  // the saved side is not used here
  EXPECT_EQ(upper.place, Place(2, -1));              // recentred over x 0..4, y 0..2
}

TEST(LoadProgressFieldGenerator, InvalidOrEmptySaves) {
  SavedLevel saved;
  // An invalid save gives null even though its tile is fine.
  saved.Valid = false;
  saved.CellsHistory = {Tile(0, 0, 0, 0)};
  EXPECT_EQ(LoadProgressFieldGenerator::FromProgress(1, saved).GenerateField(), nullptr);
  SavedLevel empty;
  // A valid save without tiles is a different case: it gives a board with no floors, and that
  // board is marked not valid.
  auto field = LoadProgressFieldGenerator::FromProgress(1, empty).GenerateField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->FloorCount(), 0u);
  EXPECT_FALSE(field->Valid);
}

TEST(LoadProgressFieldGenerator, OutOfRangeSavesGiveNoBoard) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The cast comes before the addition, so the sum is done in size_t. Each copy is a valid tile,
  // which leaves the number of tiles as the reason to refuse.
  std::vector<CellInfo> tooMany(static_cast<size_t>(LayoutLimits::kMaxTiles) + 1, Tile(0, 0, 0, 0));
  // Several cases sit right at a boundary. Floor numbers start at 0, so kMaxFloors itself is
  // already one too high, and with three types the id 3 is the first that does not exist. The
  // casts put numbers into the enum that a damaged save could hold.
  const struct {
    const char* name;
    std::vector<CellInfo> cells;
    int32_t typeCount;
  } cases[] = {
      {"negative floor", {Tile(-1, 0, 0, 0)}, 3},
      {"floor past the limit", {Tile(LayoutLimits::kMaxFloors, 0, 0, 0)}, 3},
      {"unknown space", {Tile(0, 0, 0, 0, static_cast<Cell::Space>(4))}, 3},
      {"negative space", {Tile(0, 0, 0, 0, static_cast<Cell::Space>(-1))}, 3},
      {"negative id", {Tile(0, -1, 0, 0)}, 3},
      {"id of a type the board lacks", {Tile(0, 3, 0, 0)}, 3},
      {"NaN place", {Tile(0, 0, nan, 0)}, 3},
      {"far place", {Tile(0, 0, 0, -5e6f)}, 3},
      {"no picture types", {Tile(0, 0, 0, 0)}, 0},
      {"too many tiles", tooMany, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // Uses the constructor directly, so each case passes its own tiles and type count without a
    // saved record.
    LoadProgressFieldGenerator generator(4, true, c.cells, c.typeCount, 60);
    EXPECT_EQ(generator.GenerateField(), nullptr);
    EXPECT_TRUE(log.AnyAt(DDebug::LogLevel::Error));
  }
}

TEST(LoadTwoPlayersProgressFieldGeneration, KeepsSidesAndPlaces) {
  // A type local to the test is enough here, because the two-player rebuild reads nothing but the
  // tile list.
  struct SavedTwoPlayers {
    std::vector<CellInfo> CellsHistory;
  } saved;
  saved.CellsHistory = {Tile(0, 5, 10, 10, Cell::Space::Field, TileHandPanelSide::Top),
                        Tile(1, 6, 12, 10, Cell::Space::ReturnedToField, TileHandPanelSide::Bottom)};
  auto field = LoadTwoPlayersProgressFieldGeneration::FromProgress(saved).GenerateField();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Valid);
  // The type count stays 0 although the ids are 5 and 6, so ids are not checked against it on this
  // path.
  EXPECT_EQ(field->TypeCount, 0);
  EXPECT_EQ(field->Default2StarsSeconds, 0);
  EXPECT_EQ(field->GetFloor(0).GetCell(0).side, TileHandPanelSide::Top);
  EXPECT_EQ(field->GetFloor(1).GetCell(0).side, TileHandPanelSide::Bottom);
  EXPECT_EQ(field->GetFloor(1).GetCell(0).space, Cell::Space::ReturnedToField);
  EXPECT_EQ(field->GetFloor(0).GetCell(0).place, Place(10, 10));  // not recentred

  LogCapture log;
  // Adds a side that is neither Top nor Bottom. Sides are kept here, so a bad one has to be
  // refused.
  saved.CellsHistory.push_back(Tile(0, 1, 0, 0, Cell::Space::Field, static_cast<TileHandPanelSide>(2)));
  EXPECT_EQ(LoadTwoPlayersProgressFieldGeneration::FromProgress(saved).GenerateField(), nullptr);
  // Overwrites the bad entry instead of adding another, so the negative floor alone causes the
  // second refusal.
  saved.CellsHistory.back() = Tile(-2, 1, 0, 0);
  EXPECT_EQ(LoadTwoPlayersProgressFieldGeneration::FromProgress(saved).GenerateField(), nullptr);
}

}  // namespace
