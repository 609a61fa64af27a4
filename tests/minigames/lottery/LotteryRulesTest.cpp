/*
 * Checks the lottery's rules as plain functions, without a window or wallet. BuildPool lists the
 * prizes for a coin amount, DrawBoard picks indices into that list, and MergePicks turns the
 * picked prizes into reward lines. The draws use the shared random generator, so a test that needs
 * a given board sets the seed right before drawing.
 */
#include "minigames/lottery/LotteryRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "foundation/utilities/IEnumerableExtensions.h"

namespace Lottery {
namespace {

using C = CurrencyType;

// The order matters because a board stores pool indices: moving an entry changes the prize behind
// an index. The two coin entries are worth one and two times the argument, here 50 and 100.
TEST(LotteryRulesTest, PoolHoldsThirtyEntriesInTheirOrder) {
  const auto pool = BuildPool(50);
  ASSERT_EQ(pool.size(), 30u);
  EXPECT_EQ(pool[0], (Prize{C::Coin, 50}));
  EXPECT_EQ(pool[1], (Prize{C::Coin, 100}));
  EXPECT_EQ(pool[2], (Prize{C::Wheel, 1}));
  EXPECT_EQ(pool[3], (Prize{C::Slot, 1}));
  EXPECT_EQ(pool[4], (Prize{C::Loto, 1}));
  EXPECT_EQ(pool[7], (Prize{C::Memo, 3}));
  EXPECT_EQ(pool[13], (Prize{C::Back, 3}));
  EXPECT_EQ(pool[17], (Prize{C::Shuffle, 2}));
  EXPECT_EQ(pool[25], (Prize{C::Hint, 3}));
  EXPECT_EQ(pool[26], (Prize{C::Chest, 1}));
  EXPECT_EQ(pool[29], (Prize{C::Card, 1}));
  std::map<C, int> perType;
  for (const Prize& p : pool) ++perType[p.type];
  EXPECT_EQ(perType[C::Back], 6);
  EXPECT_EQ(perType[C::Shuffle], 6);
  EXPECT_EQ(perType[C::Hint], 6);
  EXPECT_EQ(perType[C::Memo], 3);
  // Doubling the largest int would overflow, so the second coin entry stays at the maximum; a
  // negative amount gives 0.
  EXPECT_EQ(BuildPool(std::numeric_limits<int>::max())[1].count, std::numeric_limits<int>::max());
  EXPECT_EQ(BuildPool(-5)[0].count, 0);
}

// Boards over many seeds: the right size, every entry once, no card when none can drop, at most
// one chest; and both a chest and no chest do occur.
TEST(LotteryRulesTest, DrawKeepsItsRulesOverSeeds) {
  // Two sizes, two card settings and 200 seeds make 800 boards.
  const auto pool = BuildPool(50);
  int boardsWithChest = 0, boardsWithCard = 0, boards = 0;
  for (const int cells : {9, 27}) {
    for (const bool canDrawCard : {false, true}) {
      for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << cells << " cells, card " << canDrawCard << ", seed " << seed);
        IEnumerableExtensions::SetSeed(seed);
        const auto board = DrawBoard(pool, cells, canDrawCard);
        ASSERT_EQ(board.size(), static_cast<size_t>(cells));
        // A repeated index would make the set smaller than the board.
        ASSERT_EQ(std::set<int>(board.begin(), board.end()).size(), board.size());
        int chests = 0;
        bool card = false;
        for (const int index : board) {
          ASSERT_GE(index, 0);
          ASSERT_LT(index, 30);
          chests += pool[static_cast<size_t>(index)].type == C::Chest;
          card = card || pool[static_cast<size_t>(index)].type == C::Card;
        }
        EXPECT_LE(chests, 1);
        if (!canDrawCard) {
          EXPECT_FALSE(card);
        }
        ++boards;
        boardsWithChest += chests == 1;
        boardsWithCard += card;
      }
    }
  }
  // Without these counts, a draw that never dropped a chest or a card would pass the checks above.
  EXPECT_GT(boardsWithChest, 0);
  EXPECT_LT(boardsWithChest, boards);
  EXPECT_GT(boardsWithCard, 0);
  // The draw is the seeded shuffle's: the same seed, the same board.
  IEnumerableExtensions::SetSeed(7);
  const auto first = DrawBoard(pool, 9, true);
  // The first draw has moved the generator on, so it needs the seed again.
  IEnumerableExtensions::SetSeed(7);
  EXPECT_EQ(DrawBoard(pool, 9, true), first);
  // More cells than the draw can serve are cut to what it can.
  EXPECT_EQ(DrawBoard(pool, 40, false).size(), static_cast<size_t>(kMaxCells));
  EXPECT_TRUE(DrawBoard(pool, 0, true).empty());
}

// Picks of one currency add up on the line of the first such pick: Hint 1, Coin 50, Hint 2 becomes
// Hint 3, then Coin 50. A sum past the int maximum stays there. Each card keeps its own line.
TEST(LotteryRulesTest, MergeJoinsCurrenciesButNotChestsOrCards) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    std::vector<Prize> picks, lines;
  } cases[] = {
      {"boosters", {{C::Shuffle, 1}, {C::Shuffle, 2}, {C::Hint, 1}}, {{C::Shuffle, 3}, {C::Hint, 1}}},
      {"in pick order", {{C::Hint, 1}, {C::Coin, 50}, {C::Hint, 2}}, {{C::Hint, 3}, {C::Coin, 50}}},
      {"two cards", {{C::Card, 1}, {C::Card, 1}, {C::Hint, 1}}, {{C::Card, 1}, {C::Card, 1}, {C::Hint, 1}}},
      {"chest and card", {{C::Chest, 1}, {C::Card, 1}, {C::Memo, 2}}, {{C::Chest, 1}, {C::Card, 1}, {C::Memo, 2}}},
      {"three alike", {{C::Memo, 1}, {C::Memo, 2}, {C::Memo, 3}}, {{C::Memo, 6}}},
      {"saturating", {{C::Coin, kMax}, {C::Coin, 100}}, {{C::Coin, kMax}}},
  };
  for (const Case& c : cases) EXPECT_EQ(MergePicks(c.picks), c.lines) << c.name;
}

}  // namespace
}  // namespace Lottery
