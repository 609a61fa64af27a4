/*
 * Covers the board model: star times, floor bounds, recentring, copying and the lifetime of tile
 * addresses. Add builds small boards, and the tests compare exact coordinates, since the chosen
 * numbers are held exactly by floats. Recentring works on one box around the whole board, so tiles
 * on different floors keep their position relative to each other.
 */
#include "puzzle/model/Field.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Creates missing floors up to the index, so a skipped index leaves an empty floor, which matters
// for recentring.
void Add(Field& field, size_t floor, float x, float y) {
  while (field.FloorCount() <= floor) field.IncFloors();
  field.GetFloor(floor).AddCell(std::make_unique<Cell>(x, y));
}

TEST(Field, StarTimesRoundHalfToEven) {
  struct TimeCase {
    int gameTime, three;
  };
  // The three-star time is 0.75 of the game time, and halves go to the even neighbour: 6 gives 4.5
  // and so 4, 10 gives 7.5 and so 8, 14 gives 10.5 and so 10.
  const TimeCase cases[] = {{120, 90}, {6, 4},   {2, 2},    {10, 8}, {14, 10},
                            {0, 0},    {60, 45}, {100, 75}, {7, 5}};
  for (const auto& c : cases) {
    Field field;
    // The last argument turns recentring off. With it on, a board without floors would fail.
    ASSERT_TRUE(field.InitializeDefault(c.gameTime, 9, false));
    EXPECT_EQ(field.Default2StarsSeconds, c.gameTime);
    EXPECT_EQ(field.Default3StarsSeconds, c.three) << "gameTime " << c.gameTime;
    EXPECT_EQ(field.TypeCount, 9);
  }
}

TEST(Field, FloorBoundsFollowAddedTiles) {
  Floor floor;
  EXPECT_EQ(floor.Bounds, BoardBounds());
  floor.AddCell(std::make_unique<Cell>(2, 3));
  // The first tile sets the box to a single point. It does not stretch the empty box from the
  // origin.
  EXPECT_EQ(floor.Bounds.center, engine::Vector3(2, 3, 0));
  EXPECT_EQ(floor.Bounds.extents, engine::Vector3(0, 0, 0));
  floor.AddCell(std::make_unique<Cell>(4, -1));
  EXPECT_EQ(floor.Bounds.Min(), engine::Vector3(2, -1, 0));
  EXPECT_EQ(floor.Bounds.Max(), engine::Vector3(4, 3, 0));
  EXPECT_TRUE(floor.ExistsCell(2.5f, 2.5f));
  // (3, 1) is the centre of the box, but it is 1 away on x and 2 away on y from both tiles. The
  // tiles decide, not the bounds.
  EXPECT_FALSE(floor.ExistsCell(3, 1));
}

TEST(Field, RecentringMovesTheBoxOntoTheOriginOnce) {
  Field field;
  Add(field, 0, 0, 0);
  Add(field, 0, 4, 0);
  Add(field, 1, 2, 2);
  // The box over both floors is x 0..4 and y 0..2, so each tile moves by (-2, -1).
  ASSERT_TRUE(field.RecalculateToTheCenter());
  EXPECT_EQ(field.GetFloor(0).GetCell(0).place, Place(-2, -1));
  EXPECT_EQ(field.GetFloor(0).GetCell(1).place, Place(2, -1));
  EXPECT_EQ(field.GetFloor(1).GetCell(0).place, Place(0, 1));
  // The stored bounds of a floor have to move together with its tiles.
  EXPECT_EQ(field.GetFloor(1).Bounds.center, engine::Vector3(0, 1, 0));
  ASSERT_TRUE(field.RecalculateToTheCenter());  // already centred: nothing moves
  EXPECT_EQ(field.GetFloor(0).GetCell(0).place, Place(-2, -1));
}

TEST(Field, EmptyFloorCountsAsTheOriginWhenRecentring) {
  Field field;
  Add(field, 0, 10, 10);
  // Without this floor the centre would be (11, 10) and the first tile would land on (-1, 0).
  field.IncFloors();
  Add(field, 2, 12, 10);
  ASSERT_TRUE(field.RecalculateToTheCenter());
  // The box spans x 0..12 and y 0..10 because the empty floor adds (0, 0).
  EXPECT_EQ(field.GetFloor(0).GetCell(0).place, Place(4, 5));
  EXPECT_EQ(field.GetFloor(2).GetCell(0).place, Place(6, 5));
}

TEST(Field, RecentringWithoutFloorsFails) {
  Field field;
  // No floors means no box to centre on. Failure is reported through the return value, while a bad
  // floor index throws.
  EXPECT_FALSE(field.RecalculateToTheCenter());
  EXPECT_FALSE(field.InitializeDefault(60, 3, true));
  EXPECT_THROW(field.GetFloor(0), std::out_of_range);
}

TEST(Field, CopyKeepsIndicesAndSharesNoTile) {
  Field field;
  Add(field, 0, 0, 0);
  Add(field, 0, 1, 0);
  Add(field, 1, 0.5f, 0);
  // Values other than the defaults, so that the comparison below shows they were really copied.
  field.GetFloor(0).GetCell(1).Id = 7;
  field.GetFloor(1).GetCell(0).space = Cell::Space::Hand;
  field.TypeCount = 5;
  field.Valid = true;
  // Gives the source board non-zero times, so the zeros expected in the copy mean something.
  field.InitializeDefault(60, 5, false);

  auto copy = field.GetCopy();
  ASSERT_EQ(copy->FloorCount(), 2u);
  for (size_t f = 0; f < field.FloorCount(); ++f) {
    ASSERT_EQ(copy->GetFloor(f).CellCount(), field.GetFloor(f).CellCount());
    for (size_t i = 0; i < field.GetFloor(f).CellCount(); ++i) {
      EXPECT_TRUE(copy->GetFloor(f).GetCell(i).Equals(field.GetFloor(f).GetCell(i)));
      EXPECT_NE(&copy->GetFloor(f).GetCell(i), &field.GetFloor(f).GetCell(i));
    }
  }
  // A copy carries floors and tiles but not the board's settings; code that needs them must set
  // them again.
  EXPECT_EQ(copy->TypeCount, 0);
  EXPECT_EQ(copy->Default2StarsSeconds, 0);
  EXPECT_FALSE(copy->Valid);
  copy->GetFloor(0).GetCell(0).space = Cell::Space::Nowhere;
  field.GetFloor(0).GetCell(0).space = Cell::Space::Field;
  EXPECT_EQ(field.GetFloor(0).GetCell(0).space, Cell::Space::Field);

  // A copied tile finds its counterpart on the source board, top floor first.
  Cell* match = FindEqualCell(field, copy->GetFloor(1).GetCell(0));
  EXPECT_EQ(match, &field.GetFloor(1).GetCell(0));
}

TEST(Field, TileAddressesStayWhileTheBoardGrows) {
  Field field;
  Cell& first = field.IncFloors().AddCell(std::make_unique<Cell>(0, 0));
  // Enough tiles and floors to make growing arrays move their storage. Tiles must stay where they
  // are, since other code keeps pointers to them.
  for (int i = 1; i < 200; ++i) field.GetFloor(0).AddCell(std::make_unique<Cell>(static_cast<float>(i), 0));
  for (int f = 0; f < 20; ++f) field.IncFloors();
  EXPECT_EQ(&field.GetFloor(0).GetCell(0), &first);
}

}  // namespace
