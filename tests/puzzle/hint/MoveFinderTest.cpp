#include "puzzle/hint/MoveFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "tests/puzzle/support/HintBoards.h"

namespace {

TEST(MoveFinder, HintTable) {
  const struct {
    const char* freeTiles;
    const char* hand;
    int expected;  // index among the free tiles, -1 for none
  } cases[] = {
      {"ABACA", "", 0},        // a whole triple lies free: its first tile
      {"ACB", "B", 2},         // the picture already in the hand
      {"CA", "AABCDE", 1},     // six in the hand: only a pair can take a seventh
      {"AG", "ABCDEF", -1},    // six singles: every pick would lose
      {"ABC", "ABCDEFG", -1},  // seven in the hand
      {"", "", -1},            // nothing free
      {"BCA", "", 0},          // no triple, empty hand: the first free tile
      {"ABCB", "CD", 2},       // first free tile whose picture is in the hand
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("free ") + c.freeTiles + " hand " + c.hand);
    auto field = HintBoard(c.freeTiles, c.hand);
    auto copy = field->GetCopy();
    MoveFinder finder(*copy, nullptr);
    auto found = finder.CalculateMoves(3);
    if (c.expected < 0) {
      EXPECT_FALSE(found.has_value());
    } else {
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(found->Cell, &copy->GetFloor(0).GetCell(static_cast<size_t>(c.expected)));
    }
  }
}

TEST(MoveFinder, CoveredTileIsNeverTheHint) {
  auto field = std::make_unique<Field>();
  Cell& lower = field->IncFloors().AddCell(std::make_unique<Cell>(0, 0));
  lower.Id = 0;
  lower.space = Cell::Space::Field;
  Cell& upper = field->IncFloors().AddCell(std::make_unique<Cell>(0, 0));
  upper.Id = 1;
  upper.space = Cell::Space::Field;
  for (int i = 0; i < 2; ++i) {
    Cell& inHand = field->GetFloor(1).AddCell(std::make_unique<Cell>(5.0f + static_cast<float>(i), 5));
    inHand.space = Cell::Space::Hand;  // two of picture 0 wait in the hand
  }
  MoveFinder finder(*field, nullptr);
  auto found = finder.CalculateMoves(3);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->Cell, &upper);
}

// The move the search must return, worked out directly from the free tiles and the hand.
const Cell* ClosedFormHint(Field& field, const IFieldBlocksController& blocks) {
  std::vector<const Cell*> freeTiles;
  std::map<int32_t, int> hand;
  int handSize = 0;
  for (size_t f = field.FloorCount(); f-- > 0;) {
    for (const auto& cell : field.GetFloor(f).Cells()) {
      if (cell->space == Cell::Space::Hand) ++hand[cell->Id], ++handSize;
      if (cell->space == Cell::Space::Field && !blocks.Blocked(*cell)) freeTiles.push_back(cell.get());
    }
  }
  if (handSize >= 7 || freeTiles.empty()) return nullptr;
  if (handSize == 0) {
    std::vector<int32_t> order;
    std::map<int32_t, int> counts;
    for (const Cell* c : freeTiles) {
      if (counts[c->Id]++ == 0) order.push_back(c->Id);
    }
    for (int32_t id : order) {
      if (counts[id] >= 3)
        return *std::find_if(freeTiles.begin(), freeTiles.end(), [&](const Cell* c) { return c->Id == id; });
    }
  }
  if (handSize == 6) {
    for (const Cell* c : freeTiles)
      if (hand[c->Id] == 2) return c;
    return nullptr;
  }
  for (const Cell* c : freeTiles)
    if (hand.count(c->Id) && hand[c->Id] > 0) return c;
  return freeTiles.front();
}

TEST(MoveFinder, AgreesWithTheClosedFormOnRandomBoards) {
  int withHint = 0, withoutHint = 0;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeededRandomSource random(seed);
    auto field = RandomFieldGenerator(static_cast<int>(seed % 25), random).GenerateField();
    OnlyUpBlocksController blocks;
    blocks.InitializeBlockers(*field);
    TripleCellsZoneLevelGenerator(static_cast<float>(1 + seed % 5), random)
        .GenerateLevel(*field, field->TypeCount);

    // Play some random picks as the hand would: a third tile of a picture clears all three.
    int picks = random.Range(0, 12);
    std::map<int32_t, std::vector<Cell*>> hand;
    int handSize = 0;
    for (int p = 0; p < picks && handSize < 7; ++p) {
      std::vector<Cell*> freeTiles;
      field->ForEachCell([&](Cell& c) {
        if (c.space == Cell::Space::Field && !blocks.Blocked(c)) freeTiles.push_back(&c);
      });
      if (freeTiles.empty()) break;
      Cell* pick =
          freeTiles[static_cast<size_t>(random.Range(0, static_cast<int32_t>(freeTiles.size()) - 1))];
      pick->space = Cell::Space::Hand;
      auto& same = hand[pick->Id];
      same.push_back(pick);
      ++handSize;
      if (same.size() == 3) {
        for (Cell* c : same) c->space = Cell::Space::Nowhere;
        same.clear();
        handSize -= 3;
      }
    }

    const Cell* expected = ClosedFormHint(*field, blocks);
    auto copy = field->GetCopy();
    auto clone = blocks.GetClone(*copy);
    MoveFinder finder(*copy, clone.get());
    auto found = finder.CalculateMoves(3);
    if (!expected) {
      EXPECT_FALSE(found.has_value());
      ++withoutHint;
      continue;
    }
    ++withHint;
    ASSERT_TRUE(found.has_value());
    found->Cell->space = Cell::Space::Field;
    EXPECT_EQ(FindEqualCell(*field, *found->Cell), expected)
        << found->Cell->ToString() << " vs " << expected->ToString();
  }
  EXPECT_GT(withHint, 100);  // the boards really exercise both answers
  EXPECT_GT(withoutHint, 0);
}

}  // namespace
