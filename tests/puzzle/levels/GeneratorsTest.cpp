/*
 * Checks the two halves of building a level: RandomFieldGenerator places tiles on floors, and the
 * dealers then give them picture ids in groups of three. A generated field starts invalid with its
 * cells in Nowhere; the zone dealer moves them to Field and marks the field valid. Tests with
 * SeededRandomSource check rules that hold whatever is drawn, while those with ScriptedRandom fix
 * the draws so that exact results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "tests/puzzle/support/LogCapture.h"
#include "tests/puzzle/support/ScriptedRandom.h"

namespace {

// Builds one floor per entry, with its tiles in a line at x = 0, 1, 2 and so on, so a test sets
// the exact tile count the dealer sees.
std::unique_ptr<Field> Row(const std::vector<size_t>& perFloor) {
  auto field = std::make_unique<Field>();
  for (size_t count : perFloor) {
    Floor& floor = field->IncFloors();
    for (size_t i = 0; i < count; ++i) floor.AddCell(std::make_unique<Cell>(static_cast<float>(i), 0));
  }
  return field;
}

std::vector<int32_t> IdsInOrder(const Field& field) {
  std::vector<int32_t> ids;
  field.ForEachCell([&](const Cell& c) { ids.push_back(c.Id); });
  return ids;
}

TEST(RandomFieldGenerator, InvariantsPerLevelBand) {
  const struct {
    int level, minTiles, maxTiles, grid, minFloors, maxFloors;
  } bands[] = {{-5, 9, 27, 3, 1, 3},   {0, 9, 27, 3, 1, 3},     {3, 9, 27, 3, 1, 3},
               {4, 36, 72, 6, 2, 4},   {10, 36, 72, 6, 2, 4},   {11, 99, 120, 9, 3, 4},
               {20, 99, 120, 9, 3, 4}, {21, 120, 180, 9, 3, 4}, {500, 120, 180, 9, 3, 4}};
  for (const auto& band : bands) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("level " + std::to_string(band.level) + " seed " + std::to_string(seed));
      SeededRandomSource random(seed);
      RandomFieldGenerator generator(band.level, random);
      ASSERT_EQ(generator.MaxSizeX(), band.grid);
      auto field = generator.GenerateField();
      ASSERT_NE(field, nullptr);
      int tiles = static_cast<int>(field->CellCount());
      EXPECT_EQ(tiles % 3, 0);
      EXPECT_GE(tiles, band.minTiles / 3 * 3);
      EXPECT_LE(tiles, band.maxTiles);
      int grid2 = band.grid * band.grid;
      // Rounds the division up: 120 tiles on a 9 by 9 grid give (120 + 80) / 81 = 2 floors.
      int neededFloors = (tiles + grid2 - 1) / grid2;
      EXPECT_LE(static_cast<int>(field->FloorCount()), std::max(band.maxFloors, neededFloors));
      EXPECT_GE(static_cast<int>(field->FloorCount()), neededFloors);
      EXPECT_GE(field->TypeCount, 6);
      EXPECT_LE(field->TypeCount, 14);
      EXPECT_EQ(field->Default2StarsSeconds, 3 * tiles);
      EXPECT_FALSE(field->Valid);

      float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
      // Reference tile for the grid check below. Floor 0 can be empty, and then the first tile met
      // on a later floor takes its place.
      Place first = field->GetFloor(0).CellCount() ? field->GetFloor(0).GetCell(0).place : Place();
      bool firstSet = field->GetFloor(0).CellCount() > 0;
      for (const auto& floor : field->Floors()) {
        std::set<std::pair<float, float>> seen;
        int lastKey = std::numeric_limits<int>::min();
        for (const auto& cell : floor->Cells()) {
          const Place& p = cell->place;
          if (!firstSet) {
            first = p;
            firstSet = true;
          }
          EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "two tiles at " << p.ToString();
          EXPECT_GE(p.Comparer(), lastKey) << "floor not in diagonal order";
          lastKey = p.Comparer();
          // Centring can leave halves such as -2.5, so the distance to the first tile is tested
          // instead of the coordinate: -2.5 - 1.5 = -4 leaves no remainder. The floors share one
          // reference, so a floor shifted by half a cell fails.
          EXPECT_EQ(std::fmod(p.x - first.x, 1.0f), 0.0f) << "off the grid: " << p.ToString();
          EXPECT_EQ(std::fmod(p.y - first.y, 1.0f), 0.0f) << "off the grid: " << p.ToString();
          EXPECT_EQ(cell->space, Cell::Space::Nowhere);
          minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
          minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
      }
      EXPECT_LE(maxX - minX, static_cast<float>(band.grid - 1));
      EXPECT_LE(maxY - minY, static_cast<float>(band.grid - 1));
      bool anyEmptyFloor = false;
      for (const auto& floor : field->Floors()) anyEmptyFloor |= floor->CellCount() == 0;
      if (!anyEmptyFloor) {  // an empty floor pulls the centre toward (0, 0)
        EXPECT_FLOAT_EQ(minX + maxX, 0.0f);
        EXPECT_FLOAT_EQ(minY + maxY, 0.0f);
      }
    }
  }
}

TEST(RandomFieldGenerator, FullSmallGridNeedsThreeFloors) {
  ScriptedRandom random({27, 1});  // 27 tiles, floor draw 1
  auto field = RandomFieldGenerator(2, random).GenerateField();
  // 27 tiles on a 3 by 3 grid need 27 / 9 = 3 full floors, so the floor draw of 1 cannot stand.
  ASSERT_EQ(field->FloorCount(), 3u);
  for (const auto& floor : field->Floors()) EXPECT_EQ(floor->CellCount(), 9u);
}

TEST(RandomFieldGenerator, TileDrawIsRoundedDownToTriples) {
  ScriptedRandom random({100});
  auto field = RandomFieldGenerator(15, random).GenerateField();
  // 100 / 3 is 33 whole triples, so 99 tiles remain; at 81 places a floor they need at least 2
  // floors.
  EXPECT_EQ(field->CellCount(), 99u);
  EXPECT_GE(field->FloorCount(), 2u);
  EXPECT_LE(field->FloorCount(), 4u);
}

TEST(TripleCellsZoneLevelGenerator, ZonesOfOneTripleInFloorOrder) {
  auto field = Row({6, 6});
  ScriptedRandom random({3});  // first type 3
  TripleCellsZoneLevelGenerator dealer(4.9f, random);
  EXPECT_EQ(dealer.Difficulty(), 4);
  dealer.GenerateLevel(*field, 5);
  // 4.9 is cut to 4 zones, so 12 tiles make zones of 3, one triple each, and mixing inside a zone
  // cannot show. Ids start at the scripted 3 and wrap after 4 to 0.
  EXPECT_EQ(IdsInOrder(*field), (std::vector<int32_t>{3, 3, 3, 4, 4, 4, 0, 0, 0, 1, 1, 1}));
  EXPECT_TRUE(field->Valid);
  field->ForEachCell([](const Cell& c) { EXPECT_EQ(c.space, Cell::Space::Field); });
}

TEST(TripleCellsZoneLevelGenerator, CounterWrapsToTypeZero) {
  auto field = Row({21});
  ScriptedRandom random({3});
  TripleCellsZoneLevelGenerator(21, random).GenerateLevel(*field, 5);  // one tile per zone: dealt in order
  std::vector<int32_t> runs;
  auto ids = IdsInOrder(*field);
  for (size_t i = 0; i < ids.size(); i += 3) runs.push_back(ids[i]);
  EXPECT_EQ(runs, (std::vector<int32_t>{3, 4, 0, 1, 2, 3, 4}));
}

TEST(TripleCellsZoneLevelGenerator, MoreZonesThanTilesNeverGivesTheHardestDeal) {
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    auto clamped = Row({12});
    auto perTile = Row({12});
    SeededRandomSource a(seed), b(seed);
    TripleCellsZoneLevelGenerator(1000, a).GenerateLevel(*clamped, 4);
    TripleCellsZoneLevelGenerator(12, b).GenerateLevel(*perTile, 4);
    // Both dealers start from the same seed, so equal ids show that asking for 1000 zones on 12
    // tiles acts like asking for 12.
    EXPECT_EQ(IdsInOrder(*clamped), IdsInOrder(*perTile));
  }
  for (float odd :
       {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SeededRandomSource random(1);
    TripleCellsZoneLevelGenerator dealer(odd, random);
    // Zero, negative and NaN inputs fall back to 1, and infinity stops at the largest int32_t; C++
    // leaves a direct cast of NaN or infinity to an integer undefined.
    EXPECT_EQ(dealer.Difficulty(), std::isinf(odd) ? std::numeric_limits<int32_t>::max() : 1);
  }
}

TEST(TripleCellsZoneLevelGenerator, EveryPictureComesInTriples) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    SeededRandomSource random(seed);
    auto field = RandomFieldGenerator(static_cast<int>(seed % 30), random).GenerateField();
    float difficulty = static_cast<float>(1 + seed % 9) + 0.5f;
    int32_t types = 1 + static_cast<int32_t>(seed % 20);
    TripleCellsZoneLevelGenerator(difficulty, random).GenerateLevel(*field, types);
    std::map<int32_t, int> counts;
    field->ForEachCell([&](const Cell& c) { ++counts[c.Id]; });
    for (const auto& [id, count] : counts) {
      EXPECT_EQ(count % 3, 0) << "id " << id << " seed " << seed;
      EXPECT_GE(id, 0);
      EXPECT_LT(id, types);
    }
  }
}

TEST(TripleCellsZoneLevelGenerator, TypeCountIsClampedToThePack) {
  auto field = Row({30});
  SeededRandomSource random(3);
  // The third argument caps the 20 requested types at 4, so ids stay within 0 to 3; below, a
  // request for 0 types counts as 1.
  TripleCellsZoneLevelGenerator(2, random, 4).GenerateLevel(*field, 20);
  field->ForEachCell([](const Cell& c) { EXPECT_LT(c.Id, 4); });
  auto single = Row({9});
  TripleCellsZoneLevelGenerator(2, random).GenerateLevel(*single, 0);
  single->ForEachCell([](const Cell& c) { EXPECT_EQ(c.Id, 0); });
}

TEST(TripleCellsLevelGenerator, DealsEachFloorInTurnAndLeavesValid) {
  LogCapture log;
  auto field = Row({6, 3});
  ScriptedRandom random({1});
  TripleCellsLevelGenerator(random).GenerateLevel(*field, 3);
  EXPECT_FALSE(field->Valid);
  // Multisets compare which ids a floor received and ignore their order. The type counter runs on
  // across floors: 1 and 2 fill the six tiles below, then it wraps to 0 for the three above.
  std::multiset<int32_t> bottom, top;
  for (const auto& c : field->GetFloor(0).Cells()) bottom.insert(c->Id);
  for (const auto& c : field->GetFloor(1).Cells()) top.insert(c->Id);
  EXPECT_EQ(bottom, (std::multiset<int32_t>{1, 1, 1, 2, 2, 2}));
  EXPECT_EQ(top, (std::multiset<int32_t>{0, 0, 0}));
  EXPECT_TRUE(log.Has(DDebug::LogLevel::Debug, "maxCellsCount: 3"));
}

TEST(RandomSource, BoundsAreInclusiveAndSeedsRepeat) {
  SeededRandomSource a(9), b(9);
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i) {
    int32_t v = a.Range(2, 5);
    // Draws from b exactly once per turn too, as the two stay equal only after the same number of
    // draws.
    EXPECT_EQ(v, b.Range(2, 5));
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(a.Range(7, 7), 7);
  // With the bounds reversed, the first one is returned.
  EXPECT_EQ(a.Range(7, 3), 7);
}

}  // namespace
