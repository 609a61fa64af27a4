/*
 * Pins down the geometry of a single place and how places and cells are compared. Tables give the
 * expected answers for overlap, side neighbours and the diagonal sort key. Places are equal when
 * their coordinates are exactly equal, while ordering uses a coarser key, so the two can disagree.
 * Cells can be equal by value and still be separate keys in a map.
 */
#include "puzzle/model/Place.h"

#include <gtest/gtest.h>

#include <unordered_map>

#include "puzzle/model/Cell.h"

namespace {

// The side answers are from the viewpoint of a, with b as the possible neighbour.
struct PairCase {
  Place a, b;
  bool intersects, blockedRight, blockedLeft;
};

TEST(Place, OverlapAndSideNeighbourTable) {
  // Overlap needs both offsets below 1. A right neighbour needs a row offset below 1 and an x
  // offset above 0 and below 1.01, which lets tiles exactly one step apart count despite small
  // rounding errors. The left side mirrors this.
  const PairCase cases[] = {
      {{0, 0}, {0, 0}, true, false, false},       // same square
      {{0, 0}, {1, 0}, false, true, false},       // exactly one step right: touching only
      {{0, 0}, {0.99f, 0}, true, true, false},    // a hair closer overlaps
      {{0, 0}, {1.01f, 0}, false, false, false},  // right side reaches 1.01 exclusive
      {{0, 0}, {-1, 0}, false, false, true},      // one step left
      {{0, 0}, {0, 1}, false, false, false},      // one step up: other row
      {{0, 0}, {0.5f, 0.5f}, true, true, false},  // half offsets overlap
      {{0, 0}, {-0.5f, -0.5f}, true, false, true}, {{0, 0}, {0.5f, 0.99f}, true, true, false},
      {{0, 0}, {0.5f, 1.0f}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a.ToString() + " vs " + c.b.ToString());
    EXPECT_EQ(c.a.IntersectionBy(c.b), c.intersects);
    // Overlap must give the same answer with the places swapped; the side checks depend on
    // direction and are asked one way.
    EXPECT_EQ(c.b.IntersectionBy(c.a), c.intersects);
    EXPECT_EQ(c.a.BlockedRightSideBy(c.b), c.blockedRight);
    EXPECT_EQ(c.a.BlockedLeftSideBy(c.b), c.blockedLeft);
  }
  // EqualsVertical looks at y and ignores x, EqualsHorizontal the reverse; both accept a
  // difference below 1.
  EXPECT_TRUE(Place(0, 0).EqualsVertical(Place(5, 0.9f)));
  EXPECT_FALSE(Place(0, 0).EqualsVertical(Place(0, 1)));
  EXPECT_TRUE(Place(0, 0).EqualsHorizontal(Place(-0.9f, 7)));
  EXPECT_FALSE(Place(0, 0).EqualsHorizontal(Place(-1, 0)));
}

TEST(Place, DiagonalKeyTable) {
  struct KeyCase {
    Place place;
    int key;
  };
  // The key is (x - y) * 100 cut towards zero: (-2.5, 1.5) gives -400, and -0.009 gives -0.9 and
  // so 0, where rounding down would give -1.
  const KeyCase cases[] = {
      {{1, 0}, 100},  {{2, 1}, 100},         {{0.004f, 0}, 0}, {{0, 0}, 0},          {{-0.009f, 0}, 0},
      {{0, 1}, -100}, {{-2.5f, 1.5f}, -400}, {{0.5f, 0}, 50},  {{1.5f, -0.5f}, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place.ToString());
    EXPECT_EQ(c.place.Comparer(), c.key);
  }
  // Different places on the same diagonal compare as 0, so an ordered set of places would treat
  // them as one.
  EXPECT_EQ(Place(1, 0).CompareTo(Place(2, 1)), 0);
  EXPECT_EQ(Place(0, 1).CompareTo(Place(1, 0)), -1);
  EXPECT_EQ(Place(1, 0).CompareTo(Place(0, 1)), 1);
  EXPECT_TRUE(Place(0, 1) < Place(1, 0));
  EXPECT_TRUE(Place(1, 0) > Place(0, 1));
  EXPECT_FALSE(Place(1, 0) < Place(2, 1));
}

TEST(Place, EqualityHashAndText) {
  EXPECT_EQ(Place(1.5f, -2), Place(1.5f, -2));
  EXPECT_NE(Place(1.5f, -2), Place(1.5f, -2.0001f));
  EXPECT_EQ(Place(1, 0).GetHashCode(), Place(1, 0).GetHashCode());
  EXPECT_NE(Place(1, 0).GetHashCode(), Place(0, 1).GetHashCode());
  // 0.0 and -0.0 are equal as floats, so their hashes must match or a hashed lookup would miss.
  EXPECT_EQ(Place(0.0f, 0).GetHashCode(), Place(-0.0f, 0).GetHashCode());
  EXPECT_EQ(Place(1.5f, -2).ToString(), "[1.5, -2]");
  EXPECT_EQ(Place::Zero(), Place(0, 0));
}

TEST(Cell, EqualByValueButKeyedByIdentity) {
  Cell a(1, 2), b(1, 2);
  a.Id = b.Id = 4;
  a.space = b.space = Cell::Space::Field;
  EXPECT_TRUE(a.Equals(b));
  // Keyed by address, so the equal cell b is not found.
  std::unordered_map<const Cell*, int> map{{&a, 1}};
  EXPECT_EQ(map.count(&b), 0u);
  // The side is part of the comparison, so one changed field makes the cells differ.
  b.side = TileHandPanelSide::Top;
  EXPECT_FALSE(a.Equals(b));
  EXPECT_EQ(a.ToString(), "4:[1, 2]");

  Cell fresh(Place(3, 4));
  EXPECT_EQ(fresh.space, Cell::Space::Nowhere);
  EXPECT_EQ(fresh.Id, 0);
  EXPECT_EQ(fresh.side, TileHandPanelSide::Bottom);
  auto copy = a.GetCopy();
  EXPECT_TRUE(copy->Equals(a));
  EXPECT_NE(copy.get(), &a);
}

}  // namespace
