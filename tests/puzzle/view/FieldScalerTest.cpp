/*
 * Builds small boards through BoardFixture and compares the board's extent and scale with figures
 * worked out by hand. Build lays the tiles and leaves a start rectangle in the scaler. The
 * zoom-out case then moves cells off the field, asks CalculateScale what the remaining tiles call
 * for, and lets UpdateScale bring that scale to the area over the following frames. The scales
 * expected lie between 1 and 1.1.
 */
#include <gtest/gtest.h>

#include "tests/puzzle/view/BoardFixture.h"

namespace {

// Tile step (100, 110), floor offset (-10, 12), margins 162 on each side; rectangles by hand.
struct RectCase {
  std::vector<FloorSpec> floors;
  float width, height;
  const char* why;
};

TEST(FieldScaler, CurrentRectIsTheSymmetricExtentWithMargins) {
  const RectCase cases[] = {
      {{{{0, 0, 0}}}, 324, 324, "one tile at the centre: the margins alone"},
      {{{{-1, 0, 0}, {1, 0, 0}}}, 200 + 324, 324, "two tiles a step either side"},
      {{{{1, 0, 0}, {2, 1, 0}}}, 400 + 324, 220 + 324, "all right of and above the centre: mirrored"},
      {{{{0, 0, 0}}, {{0, 0, 0}}}, 20 + 324, 24 + 324, "a tile one floor up is shifted by the offset"},
  };
  for (const RectCase& c : cases) {
    // Zoom is on and the area is far larger than the board, so the area itself ends at scale 1.1.
    // The expected sizes are unscaled all the same: the third case is 2 * 2 * 100 + 324 = 724
    // wide, not 796.4.
    BoardFixture b(true, {4000, 4000});
    b.Build(c.floors);
    const engine::Rect r = b.scaler->GetCurrentRect();
    EXPECT_FLOAT_EQ(r.width, c.width) << c.why;
    EXPECT_FLOAT_EQ(r.height, c.height) << c.why;
  }
}

TEST(FieldScaler, ZoomTilesFitsTheBoardAtStartWithinTenPercent) {
  struct Case {
    engine::Vector2 area;
    float expected;
    const char* why;
  };
  // Board: 3 x 1 tiles, extent (200 + 324) x 324.
  const Case cases[] = {
      {{524 * 1.1f, 324 * 1.1f}, 1.1f, "an area 1.1 times the extent: the full zoom"},
      {{524 * 1.05f, 2000}, 1.05f, "limited by the width"},
      {{524, 324}, 1.0f, "an area that the board just fills"},
      {{400, 300}, 1.0f, "a board larger than its area is never shrunk"},
  };
  for (const Case& c : cases) {
    BoardFixture b(true, c.area);
    // The smaller of the two ratios decides, held between 1 and 1.1. In the second case 550.2 /
    // 524 = 1.05 wins over 2000 / 324 = 6.17; in the last, 400 / 524 = 0.76 is raised to 1.
    b.Build({{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}});
    EXPECT_NEAR(b.area->LocalScale().x, c.expected, 1e-4) << c.why;
    EXPECT_NEAR(b.area->LocalScale().y, c.expected, 1e-4) << c.why;
  }
}

TEST(FieldScaler, WithoutZoomTheBoardStartsNaturalAndZoomsInAsTilesLeave) {
  BoardFixture b(false, {4000, 4000});
  // Extent (200 + 324) x (220 + 324).
  b.Build({{{-1, -1, 0}, {0, 0, 0}, {1, 1, 0}}});
  EXPECT_FLOAT_EQ(b.area->LocalScale().x, 1);
  EXPECT_FLOAT_EQ(b.scaler->CalculateScale(), 1) << "the extent is unchanged";
  b.ViewAt(0, -1, -1)->Cell->space = Cell::Space::Hand;
  EXPECT_FLOAT_EQ(b.scaler->CalculateScale(), 1) << "still as large: the extent is symmetric";
  // Only the centre tile is now on the field. Tiles in Hand and Nowhere both drop out of the
  // extent, which falls from 524 x 544 to 324 x 324.
  b.ViewAt(0, 1, 1)->Cell->space = Cell::Space::Nowhere;
  EXPECT_FLOAT_EQ(b.scaler->CalculateScale(), 1.1f) << "524 / 324 clamped to 1.1";
  b.scaler->UpdateScale();
  b.Run(0.55f);
  EXPECT_FLOAT_EQ(b.area->LocalScale().x, 1.1f);
  EXPECT_FLOAT_EQ(b.area->LocalScale().z, 1);
  b.ViewAt(0, 1, 1)->Cell->space = Cell::Space::Field;
  EXPECT_FLOAT_EQ(b.scaler->CalculateScale(), 1) << "an undone tile zooms back out";
}

TEST(FieldScaler, DisposeForgetsTheStartRectangle) {
  BoardFixture b;
  b.Build({{{0, 0, 0}}});
  EXPECT_TRUE(b.scaler->StartRect().has_value());
  b.scaler->Dispose();
  EXPECT_FALSE(b.scaler->StartRect().has_value());
}

}  // namespace
