#include "minigames/wheel/MGFortune.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/utilities/IEnumerableExtensions.h"
#include "tests/minigames/wheel/MiniGameFixture.h"

namespace minigames_test {
namespace {

class MGFortuneTest : public MiniGameFixture {
 public:
  MGFortuneTest() {
    IEnumerableExtensions::SetSeed(11);
    wheel = Build<MGFortune>("MGFortune");
    if (!wheel) return;
    wheel->SetRandom([this] { return angle; }, [] { return 10; });
    wheel->SetServices({wm, analytics.get(), &wallet, &config, &collections, &drops});
  }

  // The centre angle of the sector that holds the first prize of `type`; -1 when none does.
  float AngleOf(CurrencyType type) const {
    const auto& sectors = wheel->CurrentRewards();
    for (size_t i = 0; i < sectors.size(); ++i)
      if (sectors[i].type == type) return static_cast<float>((10 - i) % 10) * 36.0f;
    return -1;
  }
  // Opens the wheel with new draws until sector `sector` holds `prize`.
  bool PrepareWith(size_t sector, Wheel::Reward prize) {
    for (uint32_t seed = 1; seed < 500; ++seed) {
      IEnumerableExtensions::SetSeed(seed);
      wheel->PrepareGame();
      if (wheel->CurrentRewards().at(sector).EqualsRewards(prize)) return true;
    }
    return false;
  }
  void SpinTo(float r) {
    angle = r;
    wheel->StartGame();
  }
  // Runs the spin out.
  void Spin(float r) {
    SpinTo(r);
    Run(6);
  }

  MGFortune* wheel = nullptr;
  float angle = 100;
};

TEST_F(MGFortuneTest, ASpinTurnsToItsSectorAndThePopupBooksThePrizeOnce) {
  ASSERT_NE(wheel, nullptr);
  // A Hint 2 prize on sector 7, where r = 100 stops: the popup books 4 hints.
  const Wheel::Reward prize{CurrencyType::Hint, 2};
  ASSERT_TRUE(PrepareWith(7, prize));
  ASSERT_EQ(wheel->CurrentRewards().size(), 10u);
  EXPECT_EQ(wheel->MinAngle(), 720);
  const int before = wallet.GetCurrencyCount(prize.type);

  SpinTo(100);
  EXPECT_EQ(wheel->GameState(), GameState::IsPlaying);
  EXPECT_EQ(wheel->CurrentRewardId(), 7);
  Run(4.2f);
  EXPECT_TRUE(wheel->IsSpinning());  // 4.28 s in all
  EXPECT_EQ(Front(), nullptr);
  Run(0.2f);
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FLOAT_EQ(wheel->WheelAngle(), -820);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(wallet.GetCurrencyCount(prize.type) - before, 4);
  ASSERT_EQ(Events("app_game_wheel_start").size(), 1u);
  const auto end = Events("app_game_wheel_end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(end[0].parameters.at(1).value), prize.count);

  EXPECT_EQ(ContinueAll(), 1);
  EXPECT_EQ(wheel->GameState(), GameState::ReadyToPlay);
  EXPECT_EQ(wallet.GetCurrencyCount(prize.type) - before, 4);

  // A second spin of the visit: the same sectors; it starts from where the wheel stands.
  const auto sectors = wheel->CurrentRewards();
  Spin(350);
  EXPECT_EQ(wheel->CurrentRewardId(), 0);
  EXPECT_FLOAT_EQ(std::fmod(wheel->WheelAngle(), 360.0f), -350);
  ContinueAll();
  ASSERT_EQ(wheel->CurrentRewards().size(), sectors.size());
  for (size_t i = 0; i < sectors.size(); ++i) EXPECT_TRUE(wheel->CurrentRewards()[i].EqualsRewards(sectors[i]));
  // The next opening sets the wheel back.
  wheel->PrepareGame();
  EXPECT_EQ(wheel->WheelAngle(), 0);
}

// The card sector: the wallet draws and adds the card (the collection popup first for a new
// collection); once no card is left, the same sector gives one Hint (two under x2), drawing nothing.
TEST_F(MGFortuneTest, ACardPrizeGoesThroughTheWallet) {
  ASSERT_NE(wheel, nullptr);
  for (uint32_t seed = 1; AngleOf(CurrencyType::Card) < 0 && seed < 200; ++seed) {
    IEnumerableExtensions::SetSeed(seed);
    wheel->PrepareGame();
  }
  const float cardAngle = AngleOf(CurrencyType::Card);
  ASSERT_GE(cardAngle, 0);
  Spin(cardAngle);
  ASSERT_EQ(collections.added.size(), 1u);
  EXPECT_EQ(collections.draws, 1);
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(ContinueAll(), 2);  // the new collection, then its card
  EXPECT_EQ(wheel->GameState(), GameState::ReadyToPlay);

  // Every card drawn now: the card sector stands, but gives a Hint.
  while (collections.HasCard()) collections.GetRandomCard();
  const int draws = collections.draws;
  const int hints = wallet.GetCurrencyCount(CurrencyType::Hint);
  Spin(cardAngle);
  EXPECT_EQ(collections.draws, draws);
  EXPECT_EQ(collections.added.size(), 1u);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint) - hints, 2);
  EXPECT_EQ(ContinueAll(), 1);
  // A new opening without a drawable card places no card sector.
  wheel->PrepareGame();
  EXPECT_LT(AngleOf(CurrencyType::Card), 0);
}

TEST_F(MGFortuneTest, AChestPrizeIsSlottedOrOfferedByTheDropWindow) {
  ASSERT_NE(wheel, nullptr);
  for (uint32_t seed = 1; AngleOf(CurrencyType::Chest) < 0 && seed < 200; ++seed) {
    IEnumerableExtensions::SetSeed(seed);
    wheel->PrepareGame();
  }
  const float chestAngle = AngleOf(CurrencyType::Chest);
  ASSERT_GE(chestAngle, 0);
  chests.freeSlots = 1;
  Spin(chestAngle);
  EXPECT_EQ(chests.generated, 1);
  EXPECT_EQ(chests.held.size(), 1u);
  ContinueAll();
  EXPECT_TRUE(drops.opened.empty());
  EXPECT_EQ(wheel->GameState(), GameState::ReadyToPlay);

  // No slot left: the popup shows the chest, then the drop window gets that same chest.
  Spin(chestAngle);
  EXPECT_EQ(chests.generated, 2);
  EXPECT_EQ(chests.held.size(), 1u);
  EXPECT_TRUE(drops.opened.empty());
  EXPECT_EQ(ContinueAll(), 1);
  ASSERT_EQ(drops.opened.size(), 1u);
  EXPECT_EQ(wheel->GameState(), GameState::ReadyToPlay);
}

// Leaving during a spin ends it at once and grants its prize, once.
TEST_F(MGFortuneTest, LeavingDuringASpinGrantsItsPrize) {
  ASSERT_NE(wheel, nullptr);
  // A ticket on sector 7: booked as 1.
  const Wheel::Reward prize{CurrencyType::Loto, 1};
  ASSERT_TRUE(PrepareWith(7, prize));
  const int before = wallet.GetCurrencyCount(prize.type);
  int closed = 0;
  auto sub = wheel->OnClosed.Subscribe([&] { ++closed; });
  SpinTo(100);
  Run(1);
  wheel->TryExit();
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_FLOAT_EQ(wheel->WheelAngle(), -820);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(wallet.GetCurrencyCount(prize.type) - before, 1);
  Settle();
  ContinueAll();
  Run(6);
  EXPECT_EQ(wallet.GetCurrencyCount(prize.type) - before, 1);
  EXPECT_EQ(wheel->GameState(), GameState::ReadyToPlay);
}

}  // namespace
}  // namespace minigames_test
