// The level and star milestone chests: the built-in tables, the needs as the player goes on, the
// one-time move of an existing player, the grants of their rewards, the stored unlock flag, tables
// that do not read, and a last level milestone that does not repeat.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "remote/config/RemoteJson.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestStars.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

using Chests::ChestLevel;
using Chests::ChestStars;
using Chests::Reward;

// Holds one chest of each kind over the same stored settings. Starting a chest again replaces the
// earlier object, so references returned by an earlier StartLevel or StartStars must not be used
// afterwards.
class MilestoneTest : public ::testing::Test {
 protected:
  // The level chest as the game makes it, for a player whose highest completed level is `last`.
  ChestLevel& StartLevel(int last = -1) {
    // Set before the chest is made, because the chest reads it through the callback and the
    // one-time move of an existing player depends on it.
    lastFinished = last;
    level = std::make_unique<ChestLevel>([this] { return lastFinished; });
    level->Initialize();
    return *level;
  }
  ChestStars& StartStars() {
    stars = std::make_unique<ChestStars>();
    stars->Initialize();
    return *stars;
  }
  // What the level chest's button does once the need is met: open, then note the level reached.
  std::vector<Reward> OpenLevelChest() {
    // Read before opening, because OpenChest moves on to the next milestone and the need would
    // then be that one's. The caller has to store the reached level itself: with the built-in
    // table, opening at 10 stores 10 and the next need is 20.
    const int need = level->GetNeedLevel();
    std::vector<Reward> rewards = level->OpenChest();
    level->ReachedLevel().Set(need);
    return rewards;
  }

  // Declared first, so it is destroyed last and the remote environment outlives both chests.
  RemoteEnv env;
  int lastFinished = -1;
  std::unique_ptr<ChestLevel> level;
  std::unique_ptr<ChestStars> stars;
};

// Compares the text itself, so the order of the keys and the way numbers are written count as well
// as the values.
TEST_F(MilestoneTest, TheBuiltInTablesAreTheRemoteDefaults) {
  EXPECT_EQ(
      ChestLevel::GetDefaultJson(),
      R"({"0":{"levels":10,"rewards":[{"id":1,"amount":1}]},"1":{"levels":20,"rewards":[{"id":9,"amount":1}]},)"
      R"("2":{"levels":30,"rewards":[{"id":10,"amount":1}]},"3":{"levels":40,"repeat":10,"rewards":[{"id":9,"amount":1}]}})");
  EXPECT_EQ(
      ChestStars::GetDefaultJson(),
      R"({"0":{"stars_need":100,"rewards":[{"id":0,"amount":1}]},"1":{"stars_need":300,"rewards":[{"id":10,"amount":1}]},)"
      R"("2":{"stars_need":400,"rewards":[{"id":4,"amount":1}]},"3":{"stars_need":500,"rewards":[{"id":2,"amount":1}]},)"
      R"("4":{"stars_need":1000,"rewards":[{"id":0,"amount":1},{"id":1,"amount":1}]},)"
      R"("5":{"stars_need":1000,"rewards":[{"id":3,"amount":0.5}]}})");
}

TEST_F(MilestoneTest, TheDefaultLevelChestOpensAtTenTwentyThirtyFortyThenEveryTen) {
  ChestLevel& chest = StartLevel();
  const std::vector<std::vector<Reward>> firstRewards = {{{1, 1}}, {{9, 1}}, {{10, 1}},
                                                         {{9, 1}}, {{9, 1}}, {{9, 1}}};
  // Seven needs for six openings: the loop checks the first six and the line after it the last.
  // Milestone 3 starts at 40 and repeats every 10, which gives 50, 60 and 70. ChestId goes on
  // counting to 6 while LastChestRewardID stays at 3.
  const int needs[] = {10, 20, 30, 40, 50, 60, 70};
  for (size_t i = 0; i < firstRewards.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chest.GetNeedLevel(), needs[i]);
    EXPECT_EQ(OpenLevelChest(), firstRewards[i]);
    EXPECT_EQ(chest.ChestId().Value(), static_cast<int>(i) + 1);
  }
  EXPECT_EQ(chest.GetNeedLevel(), 70);
  EXPECT_EQ(chest.LastChestRewardID().Value(), 3) << "the last milestone repeats";
}

// An existing player and the progress expected after the start. `last` is an index from zero, so 9
// means ten completed levels: milestone 0 at 10 is already passed and the need is 20, although the
// stored reached level is 9. With 44 the last milestone applies, and its repeat lifts 40 to 50.
struct MigrationCase {
  const char* name;
  int last;           // the highest completed level index
  bool alreadyMoved;  // "first_update_coolbox" set by an earlier start
  int reached;
  int lastId;
  int need;
};

TEST_F(MilestoneTest, AnExistingPlayerStartsAtTheFirstMilestoneBeyondTheCompletedLevels) {
  const MigrationCase cases[] = {
      {"25 completed", 24, false, 24, 2, 30},  {"45 completed", 44, false, 44, 3, 50},
      {"none completed", -1, false, 0, 0, 10}, {"one completed", 0, false, 0, 0, 10},
      {"10 completed", 9, false, 9, 1, 20},    {"a second start", 24, true, 0, 0, 10},
  };
  for (const MigrationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the moved flag and the progress of the case before, so each case begins as a fresh
    // installation.
    engine::PlayerPrefs::DeleteAll();
    // Only the flag is stored here, with no progress. The chest then keeps the defaults (reached
    // 0, id 0, need 10) despite 25 completed levels, which shows that the flag alone blocks the
    // move.
    if (c.alreadyMoved)
      Tools::PlayerPrefsExtensions::SetBool(ChestLevel::FIRST_UPDATE_TO_COOLBOX_PREFS_KEY, true);
    ChestLevel& chest = StartLevel(c.last);
    EXPECT_EQ(chest.ReachedLevel().Value(), c.reached);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ChestLevel::ReachedLevelKey, 0), c.reached);
    EXPECT_EQ(chest.LastChestRewardID().Value(), c.lastId);
    EXPECT_EQ(chest.GetNeedLevel(), c.need);
    // The flag is set even when there was nothing to move. Otherwise a new player's later levels
    // would be taken for old progress at the next start.
    EXPECT_TRUE(Tools::PlayerPrefsExtensions::GetBool(ChestLevel::FIRST_UPDATE_TO_COOLBOX_PREFS_KEY, false));
  }
  // The move runs once: a later start with more levels leaves the progress alone.
  engine::PlayerPrefs::DeleteAll();
  StartLevel(24);
  level->Dispose();
  ChestLevel& later = StartLevel(80);
  EXPECT_EQ(later.ReachedLevel().Value(), 24);
  EXPECT_EQ(later.LastChestRewardID().Value(), 2);
}

// OpenChest neither compares the stars with the need nor takes any: the count stays at 130 while
// milestones of 300 to 1000 open. Checking the need and emptying the stars is up to the caller.
// One opening plus six in the loop make ChestId 7, while LastChestRewardID stops at 5, the last
// id.
TEST_F(MilestoneTest, TheStarChestNeedsItsMilestoneAndRepeatsTheLastOne) {
  ChestStars& chest = StartStars();
  chest.Stars().Set(130, true);
  EXPECT_EQ(chest.GetStarsForChest(), 100);
  EXPECT_EQ(chest.OpenChest(), (std::vector<Reward>{{0, 1}}));
  EXPECT_EQ(chest.Stars().Value(), 130) << "the chest's button empties it, not the table";
  EXPECT_EQ(chest.GetStarsForChest(), 300);
  const std::vector<std::vector<Reward>> next = {{{10, 1}},        {{4, 1}},    {{2, 1}},
                                                 {{0, 1}, {1, 1}}, {{3, 0.5f}}, {{3, 0.5f}}};
  const int needs[] = {300, 400, 500, 1000, 1000, 1000};
  for (size_t i = 0; i < next.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(chest.GetStarsForChest(), needs[i]);
    EXPECT_EQ(chest.OpenChest(), next[i]);
  }
  EXPECT_EQ(chest.LastChestRewardID().Value(), 5);
  EXPECT_EQ(chest.ChestId().Value(), 7);
}

struct CountCase {
  int id;
  float amount;
  int count;
};

// Only id 3, the coins, is multiplied by the unit, 100 here: 0.5 gives 50 and 1.999 gives 199. The
// result is cut toward zero, so 1.9 gives 1 and -1.5 gives -1. An amount too big for an int ends
// at INT_MAX instead of overflowing.
TEST_F(MilestoneTest, CoinsComeInUnitsOfRewardDeltaOtherAndFractionsAreDropped) {
  const CountCase cases[] = {
      {3, 0.5f, 50}, {1, 1.9f, 1}, {3, 1.999f, 199}, {0, 0.4f, 0}, {3, 1e30f, INT_MAX}, {1, -1.5f, -1},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " x " + std::to_string(c.amount));
    EXPECT_EQ((Reward{c.id, c.amount}).GetCount(), c.count);
  }
  // The unit is looked up when the count is asked for, so a new remote value applies at once: 0.5
  // x 40 = 20.
  env.Remote("reward_delta_other", "40");
  EXPECT_EQ((Reward{3, 0.5f}).GetCount(), 20);
}

TEST_F(MilestoneTest, AGrantBooksEveryRewardWithTheX2RequestAndGivesItsLines) {
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet(collections, chests);
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  const int hints = wallet.GetCurrencyCount(CurrencyType::Hint);
  const int wheels = wallet.GetCurrencyCount(CurrencyType::Wheel);
  // The fraction is dropped before doubling: 1.9 hints become 1 and then 2, not 3. Coins go from
  // 50 to 100. The wheel line asks for doubling too but stays at 2, so callers must show the
  // returned count and IsX2Used rather than work them out from the reward.
  const auto lines = Chests::GrantRewards({{3, 0.5f}, {1, 1.9f}, {4, 2}}, wallet);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].CurrencyType, CurrencyType::Coin);
  EXPECT_EQ(lines[0].Count, 100);
  EXPECT_TRUE(lines[0].IsX2Used);
  EXPECT_EQ(lines[1].CurrencyType, CurrencyType::Hint);
  EXPECT_EQ(lines[1].Count, 2);
  EXPECT_EQ(lines[2].Count, 2);
  EXPECT_FALSE(lines[2].IsX2Used);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins + 100);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), hints + 2);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Wheel), wheels + 2);
  EXPECT_EQ(Chests::ToRewardList(lines),
            (AnalyticsController::RewardList{
                {CurrencyType::Coin, 100}, {CurrencyType::Hint, 2}, {CurrencyType::Wheel, 2}}));
}

TEST_F(MilestoneTest, TheUnlockFlagBelongsToTheChestNumberAndSurvivesARestart) {
  ChestLevel& chest = StartLevel();
  // The number in the key is the ChestId, which grows with each opening. The flag therefore needs
  // no reset: the next chest simply reads another key that is still unset.
  EXPECT_EQ(chest.IsChestFirstOpened().Key, "chest_levels_opened_0");
  EXPECT_FALSE(chest.IsChestFirstOpened().Value());
  chest.IsChestFirstOpened().Set(true);
  level->Dispose();
  ChestLevel& again = StartLevel();
  EXPECT_TRUE(again.IsChestFirstOpened().Value()) << "reported once, even across restarts";
  OpenLevelChest();
  EXPECT_EQ(again.IsChestFirstOpened().Key, "chest_levels_opened_1");
  EXPECT_FALSE(again.IsChestFirstOpened().Value()) << "the next chest is reported anew";

  ChestStars& star = StartStars();
  EXPECT_EQ(star.IsChestFirstOpened().Key, "chest_stars_opened_0");
  star.OpenChest();
  EXPECT_EQ(star.IsChestFirstOpened().Key, "chest_stars_opened_1");
}

// With no milestones the level need is INT_MAX, out of reach for a player, while the star need is
// 0. Opening either chest gives no rewards and leaves ChestId alone, so nothing is skipped if a
// later table has entries.
TEST_F(MilestoneTest, AnEmptyTableNeverOpensTheLevelChestAndGivesTheStarChestNoNeed) {
  env.Remote("coolbox_rewards", "{}");
  env.Remote("piggybank_rewards", "{}");
  ChestLevel& chest = StartLevel();
  EXPECT_EQ(chest.GetChest(0), nullptr);
  EXPECT_EQ(chest.GetNeedLevel(), INT_MAX);
  EXPECT_TRUE(chest.OpenChest().empty());
  EXPECT_EQ(chest.ChestId().Value(), 0) << "nothing changes";
  ChestStars& star = StartStars();
  EXPECT_EQ(star.GetStarsForChest(), 0);
  EXPECT_TRUE(star.OpenChest().empty());
  EXPECT_EQ(star.ChestId().Value(), 0);
  // Five calls above look up a milestone, three on the level chest and two on the star chest,
  // which accounts for the five lines.
  EXPECT_EQ(env.Lines("can't find chest with id = 0"), 5);
}

TEST_F(MilestoneTest, ALastLevelMilestoneWithoutRepeatOpensOnce) {
  env.Remote("coolbox_rewards", R"({"0":{"levels":5,"rewards":[{"id":1,"amount":1}]}})");
  ChestLevel& chest = StartLevel();
  EXPECT_EQ(chest.GetNeedLevel(), 5);
  EXPECT_EQ(OpenLevelChest(), (std::vector<Reward>{{1, 1}}));
  EXPECT_EQ(chest.GetNeedLevel(), INT_MAX) << "spent";
  // An existing player already beyond it finds it spent too.
  engine::PlayerPrefs::DeleteAll();
  // Index 9 is ten completed levels, past the only milestone at 5, so the move finds nothing left
  // to open. Index 3 is four completed levels, and the milestone is still ahead.
  EXPECT_EQ(StartLevel(9).GetNeedLevel(), INT_MAX);
  engine::PlayerPrefs::DeleteAll();
  EXPECT_EQ(StartLevel(3).GetNeedLevel(), 5);
}

TEST_F(MilestoneTest, ARepeatFarBeyondTheReachedLevelNeitherWrapsNorWalks) {
  ChestLevel& chest = StartLevel();
  // Puts the player straight onto the repeating milestone, 40 and then every 10.
  chest.LastChestRewardID().Set(3);
  chest.ReachedLevel().Set(INT_MAX - 1);
  // The next step after 2147483646 would be 2147483650, beyond int32, so the need stops at
  // INT_MAX.
  EXPECT_EQ(chest.GetNeedLevel(), INT_MAX);
  chest.ReachedLevel().Set(1'000'000'005);
  // The next step of ten above 1000000005. Going there from 40 one repeat at a time would take
  // about a hundred million steps, so the need has to be calculated directly.
  EXPECT_EQ(chest.GetNeedLevel(), 1'000'000'010);
}

TEST_F(MilestoneTest, AMissingIdFallsBackToTheFirstOrLastAndMovesOnFromThere) {
  env.Remote("coolbox_rewards", R"({"1":{"levels":5,"rewards":[{"id":0,"amount":1}]},)"
                                R"("2":{"levels":8,"rewards":[{"id":2,"amount":1}]}})");
  ChestLevel& chest = StartLevel();
  EXPECT_EQ(chest.GetNeedLevel(), 5) << "id 0 is none: the first";
  EXPECT_EQ(env.Lines("can't find chest with id = 0"), 1);
  EXPECT_EQ(OpenLevelChest(), (std::vector<Reward>{{0, 1}}));
  // The next id is counted from the milestone that really opened, 1, and not from the stored 0.
  // Counting from 0 would give 1 and open the same milestone twice.
  EXPECT_EQ(chest.LastChestRewardID().Value(), 2) << "on past the milestone that opened";
  chest.LastChestRewardID().Set(7);
  EXPECT_EQ(chest.GetChest(7)->levels, 8) << "an id above: the last";
  // The star chest has no such fallback: its built-in ids end at 5, and asking for 7 gives null.
  EXPECT_EQ(StartStars().GetChest(7), nullptr);
}

// A remote table and what milestone 0 then needs. 10 is the built-in value, so it shows that the
// remote table was refused; `logged` is null when the table is accepted.
struct TableCase {
  const char* name;
  const char* coolbox;
  int need;  // of milestone 0
  const char* logged;
};

// One bad field refuses the whole table: the null repeat comes with a valid levels of 3, yet the
// need is 10. Absent fields are no error and read as 0.
TEST_F(MilestoneTest, ATableThatDoesNotReadFallsBackToTheBuiltInOne) {
  const TableCase cases[] = {
      {"no JSON", "not json", 10, "Cant parse coolbox_rewards class, return to default"},
      {"a null repeat", R"({"0":{"levels":3,"repeat":null,"rewards":[]}})", 10, "Cant parse coolbox_rewards"},
      {"levels beyond int32", R"({"0":{"levels":3000000000,"rewards":[]}})", 10,
       "Cant parse coolbox_rewards"},
      {"a fraction", R"({"0":{"levels":3.5,"rewards":[]}})", 10, "Cant parse coolbox_rewards"},
      {"no object", R"([1,2])", 10, "Cant parse coolbox_rewards"},
      {"absent fields are 0", R"({"0":{}})", 0, nullptr},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PlayerPrefs::DeleteAll();
    env.Remote("coolbox_rewards", c.coolbox);
    // The log keeps the lines of earlier cases, and several cases expect the same text, so only
    // the increase is checked.
    const int before = c.logged ? env.Lines(c.logged) : 0;
    ChestLevel& chest = StartLevel();
    ASSERT_NE(chest.GetChest(0), nullptr);
    EXPECT_EQ(chest.GetChest(0)->levels, c.need);
    if (c.logged) {
      EXPECT_EQ(env.Lines(c.logged), before + 1);
    }
  }
  // The chest left by the last case. Absent rewards stay distinct from an empty list, so code that
  // reads them must check has_value first.
  EXPECT_FALSE(level->GetChest(0)->rewards.has_value()) << "no rewards: opening gives nothing";
  EXPECT_TRUE(level->OpenChest().empty());
}

// Bad entries are dropped one by one here, without refusing the table. Reward 42 goes but its
// milestone keeps the other reward. Ids must be written as plain numbers: "01", "x" and "-0" go,
// leaving 0 and 3. Reading "-0" as 0 would make it clash with the real milestone 0.
TEST_F(MilestoneTest, RewardsOfNoCurrencyAndIdsThatAreNoNumbersAreDropped) {
  env.Remote("piggybank_rewards",
             R"({"0":{"stars_need":5,"rewards":[{"id":42,"amount":1},{"id":1,"amount":2}]},)"
             R"("01":{"stars_need":6},"x":{"stars_need":7},"-0":{"stars_need":8},)"
             R"("3":{"stars_need":9}})");
  ChestStars& chest = StartStars();
  ASSERT_TRUE(chest.Table().has_value());
  EXPECT_EQ(chest.Table()->chests.size(), 2u);
  EXPECT_EQ(chest.GetChest(0)->rewards, (std::vector<Reward>{{1, 2}}));
  EXPECT_EQ(env.Lines("[Chest] milestone reward of no currency dropped: id = 42"), 1);
  EXPECT_EQ(env.Lines("[Chest] milestone id is no number, dropped: "), 3);
  EXPECT_EQ(chest.GetChest(3)->needStars, 9);
  EXPECT_FALSE(chest.GetChest(3)->rewards.has_value());
}

TEST_F(MilestoneTest, NewRemoteValuesAreReadWhenTheConfigurationIsSaved) {
  ChestLevel& chest = StartLevel();
  ChestStars& star = StartStars();
  EXPECT_EQ(chest.GetNeedLevel(), 10);
  env.Activate({{"coolbox_rewards", R"({"0":{"levels":7,"rewards":[]}})"},
                {"piggybank_rewards", R"({"0":{"stars_need":12,"rewards":[]}})"}});
  EXPECT_EQ(chest.GetNeedLevel(), 7);
  EXPECT_EQ(star.GetStarsForChest(), 12);
  chest.Dispose();
  env.Remote("coolbox_rewards", R"({"0":{"levels":9,"rewards":[]}})");
  // Raises the saved signal by hand. The disposed chest no longer listens, but its last table
  // stays readable, so the need is still 7 and not 9.
  RemoteConfigManager::SaveDefaultConfig.Invoke();
  EXPECT_EQ(chest.GetNeedLevel(), 7) << "not read after Dispose";
}

}  // namespace
