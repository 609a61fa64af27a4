#include "minigames/wheel/WheelRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "tests/support/log/LogCapture.h"

namespace Wheel {
namespace {

// The worked spins with ten sectors, speed 1 and two whole turns: the nudge is 10 each time.
TEST(WheelRulesTest, AngleToSector) {
  struct Case {
    float r;
    int sector;
    float angle;
    float duration;
    int nudges;
  } cases[] = {
      {100, 7, 820, 1540 / 360.0f, 0},  // c = 3.28
      {10, 0, 730, 1450 / 360.0f, 0},   // k = 0 is taken as 10
      {350, 0, 1070, 1790 / 360.0f, 0}, // c = 10.22
      {16, 9, 746, 1466 / 360.0f, 1},   // c = 0.94: nudged to 26, c = 1.22
      {54, 8, 784, 1504 / 360.0f, 1},   // c = 2.0 exactly: nudged to 64
      {0, 0, 720, 1440 / 360.0f, 0},
      {360, 0, 1080, 1800 / 360.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    int nudges = 0;
    const SpinStop stop = StopForAngle(c.r, {}, [&] {
      ++nudges;
      return 10;
    });
    EXPECT_EQ(stop.sector, c.sector);
    EXPECT_FLOAT_EQ(stop.angle, c.angle);
    EXPECT_NEAR(stop.duration, c.duration, 1e-4f);
    EXPECT_EQ(nudges, c.nudges);
  }
  // A slower wheel takes longer for the same turn.
  EXPECT_NEAR(StopForAngle(100, {10, 720, 2}, [] { return 10; }).duration, 1540 / 720.0f, 1e-4f);
}

// Over the whole circle and every nudge: the pointer stops clear of the edges, on the sector
// whose centre is nearest the stopping angle.
TEST(WheelRulesTest, EveryAngleStopsInsideTheSectorUnderThePointer) {
  for (int nudge = 10; nudge <= 24; nudge += 7) {
    for (float r = 0; r <= 360; r += 0.25f) {
      const SpinStop stop = StopForAngle(r, {}, [&] { return nudge; });
      const double c = (stop.r + 18.0) / 36.0;
      const double fraction = c - std::floor(c);
      ASSERT_GT(fraction, 0.1) << r;
      ASSERT_LT(fraction, 0.9) << r;
      const int nearest = static_cast<int>(std::lround(stop.r / 36.0)) % 10;
      ASSERT_EQ(stop.sector, (10 - nearest) % 10) << r;
      ASSERT_FLOAT_EQ(stop.angle - stop.r, 720) << r;
    }
  }
}

// Fills over many seeds with and without a drawable card.
TEST(WheelRulesTest, FillKeepsItsRulesOverSeeds) {
  const std::vector<Reward> pool = DefaultPool();
  ASSERT_EQ(pool.size(), 22u);
  int cardSectors = 0;
  for (const bool canDrawCard : {false, true}) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(seed);
      std::mt19937 random(seed);
      const auto sectors = FillSectors(pool, 10, canDrawCard, [&](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
      });
      ASSERT_EQ(sectors.size(), 10u);
      EXPECT_TRUE(sectors[0].EqualsRewards(pool[0]));
      std::map<CurrencyType, int> perType;
      for (size_t i = 0; i < sectors.size(); ++i) {
        ++perType[sectors[i].type];
        if (i > 0) {
          EXPECT_FALSE(sectors[i].EqualsRewards(pool[0])) << i;
        }
        if (sectors[i].type == CurrencyType::Card) {
          EXPECT_TRUE(canDrawCard) << i;
          ++cardSectors;
        }
      }
      for (const auto& [type, count] : perType) EXPECT_LE(count, 2) << static_cast<int>(type);
      EXPECT_EQ(perType[CurrencyType::Coin], 1);  // sector 0 is the only coin sector
    }
  }
  EXPECT_GT(cardSectors, 0);  // cards do stand on the wheel while one can be drawn
}

// A pool the rules cannot fill ends after a bounded number of draws, without a card that cannot
// be drawn, and says so.
TEST(WheelRulesTest, FillOfAPoolTooSmallEndsAndLogs) {
  test_support::LogCapture log;
  const std::vector<Reward> pool = {{CurrencyType::Coin, 1}, {CurrencyType::Card, 1}, {CurrencyType::Hint, 1}};
  int picks = 0;
  int next = 0;
  const auto sectors = FillSectors(pool, 10, false, [&](int n) {
    ++picks;
    return next++ % n;
  });
  ASSERT_EQ(sectors.size(), 10u);
  EXPECT_TRUE(sectors[0].EqualsRewards(pool[0]));
  for (size_t i = 1; i < sectors.size(); ++i) EXPECT_EQ(sectors[i].type, CurrencyType::Hint) << i;
  EXPECT_LE(picks, 9 * kMaxDrawsPerSector + 9);
  EXPECT_EQ(log.Count("cannot fill sector"), 7u);

  // Only the first entry and an undrawable card: the first entry stands everywhere.
  const auto onlyCoins = FillSectors({{CurrencyType::Coin, 1}, {CurrencyType::Card, 1}}, 4, false,
                                     [](int n) { return n - 1; });
  ASSERT_EQ(onlyCoins.size(), 4u);
  for (const Reward& r : onlyCoins) EXPECT_TRUE(r.EqualsRewards({CurrencyType::Coin, 1}));
  EXPECT_TRUE(FillSectors({}, 10, true, [](int) { return 0; }).empty());
}

TEST(WheelRulesTest, FullImagesAreCoinsAndTickets) {
  for (int v = 0; v <= 11; ++v) {
    const auto type = static_cast<CurrencyType>(v);
    EXPECT_EQ(IsFullImage(type), v >= 3 && v <= 7) << v;
  }
}

}  // namespace
}  // namespace Wheel
