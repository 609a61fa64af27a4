#include "minigames/lottery/MGLottery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "foundation/utilities/IEnumerableExtensions.h"
#include "tests/minigames/wheel/MiniGameFixture.h"

namespace minigames_test {
namespace {

using C = CurrencyType;

class MGLotteryTest : public MiniGameFixture {
 public:
  MGLotteryTest() {
    lottery = Build<MGLottery>("MGLottery");
    if (!lottery) return;
    lottery->SetServices({&screen, &wallet, wm, analytics.get(), &collections, &config});
    Frame();  // the component starts
  }

  const Lottery::Prize& PrizeOf(int cell) const {
    return lottery->Pool().at(static_cast<size_t>(lottery->Board().at(static_cast<size_t>(cell))));
  }
  // Starts games with new seeds until the board (after its preview) has cells for each wanted
  // prize; their cell indices, in the order wanted.
  std::vector<int> PlayUntil(const std::vector<Lottery::Prize>& wanted) {
    for (uint32_t seed = 1; seed < 3000; ++seed) {
      IEnumerableExtensions::SetSeed(seed);
      lottery->StartGame();
      Run(3);
      std::vector<int> cells;
      std::vector<bool> used(lottery->Board().size());
      for (const Lottery::Prize& w : wanted) {
        for (int i = 0; i < static_cast<int>(used.size()); ++i)
          if (!used[static_cast<size_t>(i)] && PrizeOf(i) == w) {
            used[static_cast<size_t>(i)] = true;
            cells.push_back(i);
            break;
          }
      }
      if (cells.size() == wanted.size()) return cells;
    }
    return {};
  }

  MGLottery* lottery = nullptr;
};

// A game: the preview holds the lock and shows the prizes, then shuffles them; three picks book
// the merged lines at once, the popup shows them half a second later, and the analytics event
// lists the picks as drawn.
TEST_F(MGLotteryTest, AGameBooksItsMergedPicksBeforeThePopup) {
  ASSERT_NE(lottery, nullptr);
  ASSERT_EQ(lottery->GetParts().view.Cells.size(), 9u);
  ASSERT_EQ(lottery->GetParts().lives.hearts.size(), 3u);
  IEnumerableExtensions::SetSeed(3);
  lottery->PrepareGame();
  EXPECT_EQ(lottery->GameState(), GameState::ReadyToPlay);
  lottery->StartGame();
  EXPECT_EQ(lottery->GameState(), GameState::IsPlaying);
  std::map<int, int> shown;
  for (int index : lottery->Board()) ++shown[index];
  EXPECT_TRUE(lottery->IsPreviewing());
  EXPECT_FALSE(screen.IsInteractable());
  Run(0.5f);
  EXPECT_EQ(lottery->GetParts().view.Cells[0].Icon->GetColor().a, 1);  // the values show
  lottery->OnClick(0);  // the board takes no pick during the preview
  EXPECT_TRUE(lottery->Opened().empty());
  Run(2);
  EXPECT_FALSE(lottery->IsPreviewing());
  EXPECT_TRUE(screen.IsInteractable());
  EXPECT_TRUE(lottery->GetParts().view.Interactable);
  EXPECT_EQ(lottery->GetParts().view.Cells[0].Icon->GetColor().a, 0);
  std::map<int, int> after;
  for (int index : lottery->Board()) ++after[index];
  EXPECT_EQ(after, shown);  // the same prizes, in a new order

  // Two of one booster and one other prize: the boosters share a line.
  const std::vector<int> cells = PlayUntil({{C::Shuffle, 1}, {C::Shuffle, 2}, {C::Hint, 1}});
  ASSERT_EQ(cells.size(), 3u);
  const int shuffles = wallet.GetCurrencyCount(C::Shuffle), hints = wallet.GetCurrencyCount(C::Hint);
  backend.events.clear();
  for (int cell : cells) {
    lottery->OnClick(cell);
    lottery->OnClick(cell);  // a second tap on an open cell counts nothing
  }
  EXPECT_EQ(lottery->Opened(), cells);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Shuffle) - shuffles, 6);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Hint) - hints, 2);
  EXPECT_EQ(lottery->GetParts().lives.livesCount, 0);
  EXPECT_FALSE(screen.IsInteractable());
  EXPECT_EQ(Front(), nullptr);
  const auto end = Events("app_game_lottery_end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(std::get<std::string>(end[0].parameters.at(0).value), "shuffle,shuffle,hint");
  EXPECT_EQ(std::get<std::string>(end[0].parameters.at(1).value), "1,2,1");
  Run(0.55f);
  ASSERT_NE(Front(), nullptr);
  Settle();
  EXPECT_TRUE(screen.IsInteractable());
  EXPECT_EQ(ContinueAll(), 1);
  EXPECT_EQ(lottery->GameState(), GameState::ReadyToPlay);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Shuffle) - shuffles, 6);
}

// Two card picks give two cards, each shown on its own line.
TEST_F(MGLotteryTest, TwoCardPicksGiveTwoCards) {
  ASSERT_NE(lottery, nullptr);
  const std::vector<int> cells = PlayUntil({{C::Card, 1}, {C::Card, 1}, {C::Back, 1}});
  ASSERT_EQ(cells.size(), 3u);
  for (int cell : cells) lottery->OnClick(cell);
  EXPECT_EQ(collections.added.size(), 2u);
  EXPECT_EQ(collections.draws, 2);
  Run(0.55f);
  RewardWindow* popup = Front();
  ASSERT_NE(popup, nullptr);
  ContinueAll();
  EXPECT_EQ(collections.added.size(), 2u);
}

// Leaving during the wait opens the popup at once; the prize was booked already.
TEST_F(MGLotteryTest, LeavingDuringTheWaitKeepsThePrize) {
  ASSERT_NE(lottery, nullptr);
  const std::vector<int> cells = PlayUntil({{C::Memo, 3}, {C::Memo, 2}, {C::Memo, 1}});
  ASSERT_EQ(cells.size(), 3u);
  const int memo = wallet.GetCurrencyCount(C::Memo);
  for (int cell : cells) lottery->OnClick(cell);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Memo) - memo, 6);
  Run(0.2f);
  int closed = 0;
  auto sub = lottery->OnClosed.Subscribe([&] { ++closed; });
  lottery->TryExit();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(lottery->IsEnding());
  Settle();
  EXPECT_TRUE(screen.IsInteractable());
  EXPECT_EQ(lottery->GameState(), GameState::ReadyToPlay);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Memo) - memo, 6);
}

// Leaving while the preview runs gives the input lock back.
TEST_F(MGLotteryTest, LeavingDuringThePreviewReleasesTheLock) {
  ASSERT_NE(lottery, nullptr);
  lottery->StartGame();
  Run(0.3f);
  ASSERT_FALSE(screen.IsInteractable());
  lottery->TryExit();
  Settle();
  EXPECT_FALSE(lottery->IsPreviewing());
  EXPECT_TRUE(screen.IsInteractable());
}

}  // namespace
}  // namespace minigames_test
