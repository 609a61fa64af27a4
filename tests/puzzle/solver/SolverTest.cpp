/*
 * Tests the puzzle solver's verdicts on hand-built towers and on small random boards, where an
 * exhaustive search gives the expected answer. When the solver calls a board winnable, some tests
 * also replay its moves, so that the line itself is proved and not just the verdict. Another test
 * checks that a search cut short admits it does not know.
 */
#include "tools/solver/PuzzleSolver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "tests/puzzle/support/Replay.h"

namespace {

using Tools::PuzzleSolver;
using Tools::SolveOutcome;

// A single stack of tiles at one place; the string gives the pictures from the top down.
std::unique_ptr<Field> Tower(const std::string& topDown) {
  auto field = std::make_unique<Field>();
  for (size_t i = 0; i < topDown.size(); ++i) field->IncFloors();
  // The first letter goes to the highest floor: in "ABB" the A lies on floor 2 and the two B on
  // floors 1 and 0. Ids count from 'A' as 0.
  for (size_t i = 0; i < topDown.size(); ++i) {
    Cell& cell = field->GetFloor(topDown.size() - 1 - i).AddCell(std::make_unique<Cell>(0, 0));
    cell.Id = topDown[i] - 'A';
    cell.space = Cell::Space::Field;
  }
  return field;
}

// Every order of picks, no pruning: the reference for small boards.
bool BruteForce(Field& field, const IFieldBlocksController& blocks, std::map<int32_t, int>& hand,
                int handSize, int capacity) {
  // hand maps a picture to its tiles held, and handSize is their sum. Each try is undone before
  // the next, so the board comes back unchanged and the solver can be given the same one
  // afterwards.
  bool any = false, won = false;
  field.ForEachCell([&](Cell& cell) {
    if (won) return;
    if (cell.space != Cell::Space::Field || blocks.Blocked(cell)) return;
    any = true;
    int before = hand[cell.Id];
    int size = handSize;
    if (before == 2) {
      hand[cell.Id] = 0;
      size -= 2;
    } else {
      // A pick that fills the hand loses, unless it completes a triple: with capacity 4 and three
      // held, only a third equal tile may be taken. any is already set, so such a dead end counts
      // as lost.
      if (handSize + 1 >= capacity) return;
      hand[cell.Id] = before + 1;
      size += 1;
    }
    cell.space = Cell::Space::Nowhere;
    won = BruteForce(field, blocks, hand, size, capacity);
    cell.space = Cell::Space::Field;
    hand[cell.Id] = before;
  });
  // With no free tile left, the position is won only if board and hand are both empty.
  if (!any) {
    bool left = false;
    field.ForEachCell([&](const Cell& c) { left |= c.space == Cell::Space::Field; });
    return !left && handSize == 0;
  }
  return won;
}

TEST(PuzzleSolver, TowerNeedsTheEighthCell) {
  // Six different pictures must be taken before the first pair shows.
  const std::string tower = "ABCDEFAABBCCDDEEFF";
  // A tower allows one order only. The seventh pick, a second A, leaves seven tiles held, which
  // needs an eighth cell; the next A brings them down to five.
  auto field = Tower(tower);
  Tools::SolverOptions seven;
  EXPECT_EQ(PuzzleSolver(*field, seven).Solve().outcome, SolveOutcome::Unwinnable);
  Tools::SolverOptions eight;
  eight.handCapacity = 8;
  auto result = PuzzleSolver(*field, eight).Solve();
  ASSERT_EQ(result.outcome, SolveOutcome::Winnable);
  EXPECT_TRUE(Replay(*field, result.moves, 8));
}

TEST(PuzzleSolver, TilesAlreadyInTheHandCount) {
  auto field = Tower("ABB");
  EXPECT_EQ(PuzzleSolver(*field).Solve().outcome, SolveOutcome::Unwinnable);  // two A are missing
  Cell& extraA1 = field->GetFloor(0).AddCell(std::make_unique<Cell>(5, 5));
  Cell& extraA2 = field->GetFloor(0).AddCell(std::make_unique<Cell>(7, 5));
  Cell& extraB = field->GetFloor(0).AddCell(std::make_unique<Cell>(9, 5));
  extraA1.space = extraA2.space = extraB.space = Cell::Space::Hand;
  extraB.Id = 1;
  // The hand now holds A, A, B, so the tower's A and then its two B complete both triples.
  EXPECT_EQ(PuzzleSolver(*field).Solve().outcome, SolveOutcome::Winnable);
}

TEST(PuzzleSolver, AgreesWithBruteForceOnSmallBoards) {
  int winnable = 0, unwinnable = 0;
  for (uint64_t seed = 1; seed <= 120; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SeededRandomSource random(seed);
    // 9 or 12 tiles on up to four floors of one row, half steps apart, so stacks and bridges
    // force the order of picks.
    auto field = std::make_unique<Field>();
    int tiles = seed % 2 == 0 ? 9 : 12;
    for (int t = 0; t < tiles; ++t) {
      size_t floor = static_cast<size_t>(random.Range(0, 3));
      while (field->FloorCount() <= floor) field->IncFloors();
      field->GetFloor(floor).AddCell(
          std::make_unique<Cell>(0.5f * static_cast<float>(random.Range(0, 6)), 0));
    }
    OnlyUpBlocksController blocks;
    // Blockers are set up once all tiles are placed, and before the search asks which are blocked.
    blocks.InitializeBlockers(*field);
    TripleCellsZoneLevelGenerator(1, random).GenerateLevel(*field, 2 + static_cast<int>(seed % 3));
    int capacity = seed % 3 == 0 ? 3 : 4;  // small hands make losing positions common
    std::map<int32_t, int> hand;
    bool expected = BruteForce(*field, blocks, hand, 0, capacity);
    Tools::SolverOptions options;
    options.handCapacity = capacity;
    auto result = PuzzleSolver(*field, options).Solve();
    // Checked first, since Unknown would otherwise pass for agreement on a lost board.
    ASSERT_NE(result.outcome, SolveOutcome::Unknown);
    EXPECT_EQ(result.outcome == SolveOutcome::Winnable, expected);
    if (expected) {
      ++winnable;
      EXPECT_TRUE(Replay(*field, result.moves, capacity));
    } else {
      ++unwinnable;
    }
  }
  // Agreement means little if nearly all boards end the same way, so both outcomes must turn up.
  EXPECT_GT(winnable, 5);
  EXPECT_GT(unwinnable, 5);
}

TEST(PuzzleSolver, BudgetGivesUnknownNotAWrongAnswer) {
  auto field = Tower("ABCDEFAABBCCDDEEFF");
  Tools::SolverOptions tiny;
  tiny.handCapacity = 8;
  // Eight cells win this tower, but its 18 picks are far beyond three nodes.
  tiny.nodeBudget = 3;
  EXPECT_EQ(PuzzleSolver(*field, tiny).Solve().outcome, SolveOutcome::Unknown);
}

}  // namespace
