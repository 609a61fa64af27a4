// The timed-chest service: opening times, the remote reward table, making chests with a scripted
// random source, the six slots and their events, collecting through the wallet, the second tick
// on a manual clock, the parameters of a new session and the tints.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine/files/FileIO.h"
#include "tests/rewards/chests/ChestsFixture.h"

namespace chests_test {
namespace {

using engine::TimeSpan;

// Pairs of currency number and max. No currency appears in two groups, so the types in a chest
// tell which group it was drawn from.
constexpr const char* DistinctGroups = "[3:2,0:5,4:7,1:9],[6:3,7:4,2:5],[11:2,5:6,8:9]";

// Used to compare the chests file before and after a call that must not save.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  (void)engine::FileIO::ReadAllBytes(path, bytes);
  return bytes;
}

// The time is t0 + n^k minutes, with t0 = 1 and k = 2 built in: n = 3 gives 1 + 9 = 10 minutes, or
// 600 seconds, and n = 5 gives 26 minutes, or 1560.
TEST_F(ChestsTest, WithTheBuiltInParametersTheFirstChestsOpenInOneTwoFiveMinutes) {
  ChestManager& chests = Start();
  const int expected[] = {60, 120, 300, 600, 1020, 1560};
  for (int n = 0; n < 6; ++n) EXPECT_EQ(chests.GetSeconds(n), expected[n]) << "n = " << n;
  EXPECT_EQ(env.Lines("[Chest] GetSeconds Min:1 + 2^2 = 5; Seconds: 300"), 1);
}

// t0 and k are text because that is how remote values arrive; n is the chest counter.
struct SecondsCase {
  const char* t0;
  const char* k;
  int n;
  int seconds;
};

// Minutes are rounded before they become seconds: 2 + 2^-1 = 2.5 goes to 2 minutes, so 120 seconds
// and not 150. A result outside the range is cut to 0 or INT_MAX: -5 + 1^1 = -4 minutes gives 0.
TEST_F(ChestsTest, OpeningTimesRoundHalvesToEvenAndSaturate) {
  const SecondsCase cases[] = {
      {"2", "-1", 2, 120},              // 2.5 minutes: the even neighbour 2
      {"1", "-1", 2, 120},              // 1.5: 2
      {"3", "-1", 2, 240},              // 3.5: 4
      {"0", "-1", 2, 0},                // 0.5: 0
      {"1", "0.5", 4, 180},             // 1 + 2
      {"1", "0", 0, 120},               // 0^0 is 1
      {"1", "2", INT_MAX, INT_MAX},     // 2^62 minutes
      {"2147483647", "2", 0, INT_MAX},  // t0 alone beyond int32 seconds
      {"1", "200", 2, INT_MAX},         // 2^200: no finite single
      {"-5", "1", 1, 0},                // negative
      {"1", "0.5", -4, 0},              // the root of a negative counter: no number
  };
  ChestManager& chests = Start();
  for (const SecondsCase& c : cases) {
    SCOPED_TRACE(std::string("t0 ") + c.t0 + ", k " + c.k + ", n " + std::to_string(c.n));
    env.Remote("chests_param_t0", c.t0);
    env.Remote("chests_param_k", c.k);
    // Changing the remote values has no effect on GetSeconds until the parameters are read again.
    chests.UpdateParameters();
    EXPECT_EQ(chests.GetSeconds(c.n), c.seconds);
  }
}

// `logged` is null where the table reads, and also for the empty text, which fails with an error
// line that names no piece.
struct TableCase {
  const char* name;
  const char* text;
  bool reads;
  const char* logged;  // the piece named by the error line
};

// The table is taken whole or refused whole. Currency numbers outside the known range fail, 12 and
// -1 among them, while a negative max reads. The error names the smallest piece at fault: a pair,
// a group without its outer brackets, or the whole text when groups are missing.
TEST_F(ChestsTest, TheRewardTableIsThreeGroupsOfAtLeastThreeCurrencies) {
  const TableCase cases[] = {
      {"the built-in table",
       "[3:2,0:2,4:2,1:4,6:4,7:4,2:4],[3:3,0:3,4:3,1:5,6:5,7:5,2:5],[3:4,0:4,4:4,1:6,6:6,7:6,2:6]", true,
       nullptr},
      {"blanks and signs", "[ +3 : 2,0:-4,4:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", true, nullptr},
      {"a fourth group is ignored", "[3:2,0:2,4:2],[3:3,0:3,4:3],[3:4,0:4,4:4],[9:9]", true, nullptr},
      {"no number", "3:x", false, "3:x"},
      {"a bad max", "[3:2,0:x,4:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", false, "0:x"},
      {"two groups", "[3:2,0:2,4:2],[3:3,0:3,4:3]", false, "[3:2,0:2,4:2],[3:3,0:3,4:3]"},
      {"a short group", "[3:2,0:2,4:2],[3:3,0:3],[3:4,0:4,4:4]", false, "3:3,0:3"},
      {"no such currency", "[3:2,0:2,12:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", false, "12:2"},
      {"a negative currency", "[3:2,0:2,-1:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", false, "-1:2"},
      {"three parts", "[3:2:1,0:2,4:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", false, "3:2:1"},
      {"two signs", "[+-3:2,0:2,4:2],[3:3,0:3,4:3],[3:4,0:4,4:4]", false, "+-3:2"},
      {"empty", "", false, nullptr},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = env.Lines("Chest reward error in ");
    const auto table = ChestManager::ParseRewards(c.text);
    EXPECT_EQ(table.has_value(), c.reads);
    // A refused table logs exactly one line, however many groups follow the bad piece.
    EXPECT_EQ(env.Lines("Chest reward error in "), before + (c.reads ? 0 : 1));
    if (c.logged) {
      // Counted over the whole test and not from `before`, so a new failing case needs a piece
      // that no other case logs.
      EXPECT_EQ(env.Lines(std::string("Chest reward error in ") + c.logged), 1);
    }
  }
  // The first two rows are parsed again by index to check their values, so they must stay at the
  // top of the list.
  const auto builtIn = ChestManager::ParseRewards(cases[0].text);
  ASSERT_TRUE(builtIn);
  using E = ChestManager::RewardEntry;
  using C = CurrencyType;
  // The entries keep the order of the text, 3, 0, 4, 1, 6, 7, 2, which matters because the shuffle
  // of GenerateChest starts from it.
  EXPECT_EQ((*builtIn)[0],
            (ChestManager::RewardGroup{E{C::Coin, 2}, E{C::Back, 2}, E{C::Wheel, 2}, E{C::Hint, 4},
                                       E{C::Slot, 4}, E{C::Memo, 4}, E{C::Shuffle, 4}}));
  EXPECT_EQ((*builtIn)[2][6], (E{C::Shuffle, 6}));
  const auto signs = ChestManager::ParseRewards(cases[1].text);
  ASSERT_TRUE(signs);
  EXPECT_EQ((*signs)[0][0], (E{C::Coin, 2}));
  // A max below 1 is kept as it is written; it is making a chest that turns it into a count of 1.
  EXPECT_EQ((*signs)[0][1], (E{C::Back, -4}));
}

// At the first read there is no earlier table to keep, so the built-in row takes its place. Later
// failures leave the current table standing.
TEST_F(ChestsTest, ATableThatDoesNotReadKeepsTheLastOneAndTheFirstReadFallsBackToTheBuiltIn) {
  env.Remote("chests_rewards_json", "3:x");
  ChestManager& chests = Start();
  EXPECT_EQ(env.Lines("Chest reward error in 3:x"), 1);
  EXPECT_EQ(chests.Rewards(),
            *ChestManager::ParseRewards(
                RemoteConfigManager::DefaultRow(RemoteKey::chests_rewards_json).DefaultAsString()));

  env.Remote("chests_rewards_json", DistinctGroups);
  chests.UpdateParameters();
  EXPECT_EQ(chests.Rewards()[2][0], (ChestManager::RewardEntry{CurrencyType::Switch, 2}));
  // The first group is one entry short. The third one is valid, but if it were taken alone the
  // check below would find Coin with a max of 4.
  env.Remote("chests_rewards_json", "[3:2,0:2],[3:3,0:3,4:3],[3:4,0:4,4:4]");
  chests.UpdateParameters();
  EXPECT_EQ(chests.Rewards()[2][0], (ChestManager::RewardEntry{CurrencyType::Switch, 2})) << "kept";
}

struct GroupCase {
  int completed;
  std::set<CurrencyType> types;
};

// The cases sit on both sides of each border: up to 9 completed levels use the first group, 10 to
// 99 the second, and from 100 on the third.
TEST_F(ChestsTest, TheRewardGroupFollowsTheCompletedLevels) {
  env.Remote("chests_rewards_json", DistinctGroups);
  ChestManager& chests = Start();
  using C = CurrencyType;
  const GroupCase cases[] = {
      {0, {C::Coin, C::Back, C::Wheel, C::Hint}}, {9, {C::Coin, C::Back, C::Wheel, C::Hint}},
      {10, {C::Slot, C::Memo, C::Shuffle}},       {99, {C::Slot, C::Memo, C::Shuffle}},
      {100, {C::Switch, C::Loto, C::SlotX2}},     {5000, {C::Switch, C::Loto, C::SlotX2}},
  };
  // Too many draws follow to script each one, so `rest` is set in place of `script`.
  random.rest.emplace(3);
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.completed);
    completedLevels = c.completed;
    // Repeated because the first group has four currencies for three places, so different chests
    // leave out different ones.
    for (int i = 0; i < 20; ++i) {
      const auto chest = chests.GenerateChest();
      ASSERT_EQ(chest->Rewards.size(), 3u);
      std::set<CurrencyType> seen;
      for (const auto& r : chest->Rewards) {
        EXPECT_TRUE(c.types.count(r.Type)) << static_cast<int>(r.Type);
        seen.insert(r.Type);
      }
      // A set drops duplicates, so three members mean that no currency was drawn twice.
      EXPECT_EQ(seen.size(), 3u) << "three different entries";
    }
  }
}

TEST_F(ChestsTest, AChestTakesItsFirstThreeShuffledEntriesAColourAndCountsBelowTheirMax) {
  env.Remote("chests_rewards_json", DistinctGroups);
  ChestManager& chests = Start();
  completedLevels = 50;
  // Group 1 is 6:3, 7:4, 2:5. Shuffle: swap(2, 2), swap(1, 0) gives 7:4, 6:3, 2:5; then the colour;
  // then a count for each in 1 .. max - 1.
  random.asked.clear();
  // One value for each draw, in order: 2 and 0 for the shuffle, 3 for the colour, then the counts
  // 3, 2 and 1.
  random.script = {2, 0, 3, 3, 2, 1};
  const auto chest = chests.GenerateChest();
  // Both bounds of a draw are included. Entry 7:4 is asked as 1 to 3 and gets 3, 6:3 as 1 to 2 and
  // gets 2, and 2:5 as 1 to 4 and gets 1. A change in the order of the draws shows up here first.
  EXPECT_EQ(random.asked,
            (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {0, 1}, {0, 4}, {1, 3}, {1, 2}, {1, 4}}));
  EXPECT_EQ(chest->Rewards,
            (std::vector<ChestInfo::Reward>{
                {CurrencyType::Memo, 3}, {CurrencyType::Slot, 2}, {CurrencyType::Shuffle, 1}}));
  EXPECT_EQ(chest->Color, ChestColors::Green);
  EXPECT_FALSE(chest->Opening);
  EXPECT_EQ(chest->OpenTime(), 60) << "the first chest: counter 0";
  EXPECT_EQ(chests.ChestIndex(), 0) << "making a chest does not count it";
  EXPECT_FALSE(chests.IsAlreadyAdded(*chest));

  // Counts over many chests stay in range, and coins come in units of reward_delta_other.
  random.rest.emplace(11);
  // The first group has the maxima 2, 1 and -3, which leave no choice but 1. The third has 9
  // throughout, so 1 to 8 units.
  env.Remote("chests_rewards_json", "[3:2,0:1,4:-3],[3:3,0:3,4:3],[3:9,0:9,4:9]");
  chests.UpdateParameters();
  for (int round = 0; round < 100; ++round) {
    completedLevels = 0;
    const auto small = chests.GenerateChest();
    for (const auto& r : small->Rewards) {
      EXPECT_EQ(r.Count, r.Type == CurrencyType::Coin ? 100 : 1) << "max 2, 1 and below 1 all give 1";
    }
    completedLevels = 100;
    const auto large = chests.GenerateChest();
    for (const auto& r : large->Rewards) {
      // The division would hide a remainder, which is why the coins are also checked to be whole
      // hundreds: 1 to 8 units are 100 to 800 coins.
      const int units = r.Type == CurrencyType::Coin ? r.Count / 100 : r.Count;
      if (r.Type == CurrencyType::Coin) {
        EXPECT_EQ(r.Count % 100, 0);
      }
      EXPECT_TRUE(units >= 1 && units <= 8) << units;
    }
  }
}

// Both ways in are refused alike, adding a chest directly and a grant through the wallet: no
// event, no count, no save.
TEST_F(ChestsTest, AFullContainerTakesNoSeventhChestAndTheWalletsGrantComesBackUnconsumed) {
  ChestManager& chests = Start();
  RecordEvents();
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(chests.TryAddChest(MakeChest(60 * (i + 1)))) << i;
  EXPECT_EQ(events, (std::vector<std::string>{"full 0", "full 1", "full 2", "full 3", "full 4", "full 5"}));
  EXPECT_EQ(EventCount("app_chest_unlock"), 6);
  EXPECT_EQ(chests.ChestIndex(), 6);
  EXPECT_FALSE(chests.HasPlace());
  // The bytes with six chests held; the same bytes at the end show that the refusals left the file
  // as it was.
  const std::vector<uint8_t> file = Bytes(ChestsFile());
  ASSERT_FALSE(file.empty());

  events.clear();
  EXPECT_FALSE(chests.TryAddChest(MakeChest(5)));
  // The wallet makes the chest before it finds no slot for it, and hands it back in GeneratedChest
  // so that the caller can still offer it.
  const CurrencyConsumeResult grant = wallet->AddCurrencyCount(CurrencyType::Chest, 1, true);
  EXPECT_FALSE(grant.IsConsumed);
  ASSERT_NE(grant.GeneratedChest, nullptr);
  EXPECT_FALSE(chests.IsAlreadyAdded(*grant.GeneratedChest));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(chests.ChestIndex(), 6);
  EXPECT_EQ(chests.GetChestsCopy().size(), 6u);
  EXPECT_EQ(Bytes(ChestsFile()), file);
  EXPECT_EQ(EventCount("app_chest_unlock"), 6);
}

TEST_F(ChestsTest, AChestGrantOfTheWalletTakesAFreeSlot) {
  ChestManager& chests = Start();
  const CurrencyConsumeResult grant = wallet->AddCurrencyCount(CurrencyType::Chest, 1, true);
  EXPECT_TRUE(grant.IsConsumed);
  ASSERT_NE(grant.GeneratedChest, nullptr);
  EXPECT_EQ(chests.GetChestView(0)->Chest, grant.GeneratedChest);
  EXPECT_EQ(grant.GeneratedChest->Rewards.size(), 3u);
  EXPECT_EQ(chests.ChestIndex(), 1);
  // The counter drives the next chest's opening time.
  EXPECT_EQ(chests.GenerateChest()->OpenTime(), 120);
}

// A repeated chest and a null one are both refused, and neither moves the counter.
TEST_F(ChestsTest, TheSameChestIsHeldOnce) {
  ChestManager& chests = Start();
  const auto chest = MakeChest(60);
  EXPECT_TRUE(chests.TryAddChest(chest));
  EXPECT_TRUE(chests.IsAlreadyAdded(*chest));
  EXPECT_FALSE(chests.TryAddChest(chest));
  EXPECT_FALSE(chests.TryAddChest(nullptr));
  EXPECT_EQ(chests.GetChestsCopy().size(), 1u);
  EXPECT_EQ(chests.ChestIndex(), 1);
}

TEST_F(ChestsTest, RemovingTheFirstOfThreeMovesTheOthersDownAndAllSixSlotsRedraw) {
  ChestManager& chests = Start();
  const auto a = MakeChest(60), b = MakeChest(120), c = MakeChest(180);
  for (const auto& chest : {a, b, c}) chests.TryAddChest(chest);
  // Recording starts after the adds, so their "full" events are not in the list.
  RecordEvents();
  std::shared_ptr<ChestInfo> removed;
  auto sub = chests.OnRemoved.Subscribe([&](const std::shared_ptr<ChestInfo>& r) { removed = r; });
  chests.RemoveChest(a);
  EXPECT_EQ(removed, a);
  ASSERT_NE(chests.GetChestView(0), nullptr);
  EXPECT_EQ(chests.GetChestView(0)->Chest, b);
  EXPECT_EQ(chests.GetChestView(1)->Chest, c);
  // Slots past the held chests and negative ones give null, so callers can ask for any slot and
  // test the result.
  EXPECT_EQ(chests.GetChestView(2), nullptr);
  EXPECT_EQ(chests.GetChestView(-1), nullptr);
  EXPECT_EQ(chests.GetChestsCopy(), (std::vector<std::shared_ptr<ChestInfo>>{b, c}));
  EXPECT_EQ(chests.ChestIndex(), 3) << "removing does not count";
  // The removal itself raises just "removed". The six "full" events come from this call, which
  // covers the empty slots 2 to 5 as well.
  chests.UpdateAllViews();
  EXPECT_EQ(events, (std::vector<std::string>{"removed", "full 0", "full 1", "full 2", "full 3", "full 4",
                                              "full 5"}));
}

// Rewards are doubled one by one except Wheel, and the chest's own list is overwritten with what
// was really granted, so a window that shows the chest afterwards shows the true amounts.
TEST_F(ChestsTest, CollectingGrantsDoubledRewardsWritesThemBackAndRemovesTheChest) {
  ChestManager& chests = Start();
  const int hints = wallet->GetCurrencyCount(CurrencyType::Hint);
  const int coins = wallet->GetCurrencyCount(CurrencyType::Coin);
  const int wheels = wallet->GetCurrencyCount(CurrencyType::Wheel);
  // No card is left to draw (the least collections), so the card becomes a hint.
  const auto chest = MakeChest(60, {{CurrencyType::Hint, 2},
                                    {CurrencyType::Coin, 300},
                                    {CurrencyType::Card, 1},
                                    {CurrencyType::Wheel, 2}});
  chests.TryAddChest(chest);
  RecordEvents();
  EXPECT_TRUE(chests.AddRewardAndRemoveChest(chest));
  // The list keeps its positions. The card in third place has become two hints, a separate entry
  // from the four in first place.
  EXPECT_EQ(chest->Rewards, (std::vector<ChestInfo::Reward>{{CurrencyType::Hint, 4},
                                                            {CurrencyType::Coin, 600},
                                                            {CurrencyType::Hint, 2},
                                                            {CurrencyType::Wheel, 2}}));
  // 4 from the doubled hints and 2 in place of the card.
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Hint), hints + 6);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Coin), coins + 600);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Wheel), wheels + 2) << "tickets are not doubled";
  EXPECT_EQ(events, std::vector<std::string>{"removed"});
  EXPECT_TRUE(chests.GetChestsCopy().empty());
  EXPECT_EQ(chests.ChestIndex(), 1) << "it counted when it took its slot";
  // The end event sums the granted amounts per currency.
  EXPECT_EQ(LastParam("app_chest_end", "prize"), "hint,ticket,wheel");
  // The two lists match by position: 4 + 2 = 6 hints, then 600 coins, which the event calls
  // "ticket", then 2 wheels.
  EXPECT_EQ(LastParam("app_chest_end", "count"), "6,600,2");
}

// This chest never had a slot. A held chest is counted when it is added, so here the collection
// has to count it, and there is nothing to remove or to write.
TEST_F(ChestsTest, AChestCollectedFromTheNoPlaceWindowCountsOnceWithoutRemovalOrSave) {
  ChestManager& chests = Start();
  RecordEvents();
  const auto chest = MakeChest(60);
  EXPECT_TRUE(chests.AddRewardAndRemoveChest(chest));
  EXPECT_EQ(chests.ChestIndex(), 1);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(engine::FileIO::Exists(ChestsFile())) << "nothing held changed";
  EXPECT_EQ(EventCount("app_chest_end"), 1);
}

TEST_F(ChestsTest, ACollectedChestIsNeverGrantedOrHeldAgainInTheRun) {
  ChestManager& chests = Start();
  const auto chest = MakeChest(60, {{CurrencyType::Shuffle, 1}});
  chests.TryAddChest(chest);
  // One shuffle doubled makes 2, so a second grant would show up as 4.
  const int shuffles = wallet->GetCurrencyCount(CurrencyType::Shuffle);
  EXPECT_TRUE(chests.AddRewardAndRemoveChest(chest));
  EXPECT_FALSE(chests.AddRewardAndRemoveChest(chest)) << "a second tap";
  EXPECT_FALSE(chests.TryAddChest(chest)) << "a window that still holds it";
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Shuffle), shuffles + 2);
  EXPECT_EQ(chests.ChestIndex(), 1);
  EXPECT_EQ(EventCount("app_chest_end"), 1);
  // One line for the two refusals above.
  EXPECT_EQ(env.Lines("[Chest] this chest was collected already"), 1);
}

TEST_F(ChestsTest, TheTickReportsSecondsThenTheStateChangeAndTheOpeningOnceOnTheNextTick) {
  ChestManager& chests = Start();
  const auto opening = MakeChest(3);
  const auto locked = MakeChest(600);
  chests.TryAddChest(opening);
  chests.TryAddChest(locked);
  RecordEvents();
  // The opening is dated one second back, so a chest of 3 seconds has 2 left at once and shows a
  // third of its progress.
  ASSERT_TRUE(chests.TryOpenChest(opening));
  EXPECT_EQ(events, std::vector<std::string>{"full 0"});
  // The reference is kept over the ticks, so the flags checked at the end are those of the same
  // entry.
  ChestManager::ChestViewInfo& entry = *chests.GetChestView(0);
  EXPECT_EQ(entry.StartTime, now.UtcNow() - TimeSpan::FromSeconds(1)) << "started a second ago";
  EXPECT_EQ(entry.EndTime, now.UtcNow() + TimeSpan::FromSeconds(2));
  EXPECT_FLOAT_EQ(entry.Full(), 3.0f);
  EXPECT_FLOAT_EQ(entry.Progress(), 1.0f / 3.0f);

  std::vector<float> leftAtSeconds;
  auto sub = chests.OnUpdateSeconds.Subscribe([&](int slot) {
    if (slot == 0) leftAtSeconds.push_back(chests.GetChestView(0)->Left());
  });
  events.clear();
  // Slot 0 reports 1, 0 and -1 seconds left on the first three ticks. Its end counts as past once
  // the time is beyond it, so the third tick turns it opened after the report, and the fourth
  // raises "open 0". From then on slot 1 reports alone.
  Seconds(5);
  EXPECT_EQ(events, (std::vector<std::string>{"seconds 0", "seconds 1", "seconds 0", "seconds 1", "seconds 0",
                                              "seconds 1", "open 0", "seconds 1", "seconds 1"}));
  // The tick on which the end passes shows no time left before the chest turns opened.
  EXPECT_EQ(leftAtSeconds, (std::vector<float>{1, 0, -1}));
  EXPECT_TRUE(entry.Opened);
  // The flag is down again once the event has been raised, which keeps the event from repeating on
  // the next tick.
  EXPECT_FALSE(entry.ReadyToOpen);
  EXPECT_FLOAT_EQ(entry.Progress(), 1.0f);
  EXPECT_TRUE(chests.AnyOpened());
  EXPECT_FALSE(chests.GetChestView(1)->Opened);
}

// The entry is built without a manager, so there are no ticks and UpdateOpening is called by hand.
TEST_F(ChestsTest, AChestOfNoTimeShowsItsOpeningFull) {
  const auto chest = MakeChest(0);
  chest->StartOpening(now.UtcNow());
  ChestManager::ChestViewInfo entry(chest);
  EXPECT_EQ(entry.Full(), 0.0f);
  EXPECT_EQ(entry.Left(), 0.0f);
  // The full time is 0, so dividing by it has no meaning; the progress is defined as 1 instead.
  EXPECT_EQ(entry.Progress(), 1.0f);
  EXPECT_FALSE(entry.Opened) << "its end is now, not past";
  now.Advance(TimeSpan::FromSeconds(1));
  entry.UpdateOpening();
  EXPECT_TRUE(entry.Opened);
  EXPECT_EQ(entry.Progress(), 1.0f);
}

TEST_F(ChestsTest, AChestThatEndedWhileTheGameWasClosedOpensAtStartWithOneEvent) {
  ChestManager& chests = Start();
  const auto chest = MakeChest(60);
  chests.TryAddChest(chest);
  chests.TryOpenChest(chest);
  // Disposed before the clock moves, so that no tick of the old manager sees the chest end.
  chests.Dispose();
  now.Advance(TimeSpan::FromMinutes(10));  // closed, no ticks

  recording.Clear();
  wallet.reset();
  manager.reset();
  // Build and Initialize are called apart, unlike in a restart by the fixture, so that recording
  // begins between them: the "open" event is raised inside Initialize and would be missed later.
  ChestManager& again = Build();
  RecordEvents();
  again.Initialize();
  EXPECT_EQ(events, std::vector<std::string>{"open 0"});
  ASSERT_NE(again.GetChestView(0), nullptr);
  EXPECT_TRUE(again.GetChestView(0)->Opened);
  EXPECT_TRUE(again.AnyOpened());
  Seconds(3);
  EXPECT_EQ(events, std::vector<std::string>{"open 0"}) << "an opened chest raises nothing more";
}

// A refused start must leave the chest untouched, since a new start date would put off its end.
TEST_F(ChestsTest, OnlyAHeldChestNotYetOpeningStartsOpening) {
  ChestManager& chests = Start();
  const auto chest = MakeChest(600);
  EXPECT_FALSE(chests.TryOpenChest(chest)) << "not held";
  chests.TryAddChest(chest);
  ASSERT_TRUE(chests.TryOpenChest(chest));
  const engine::DateTime started = chest->GetStartDate();
  // The clock moves on so that a second start, if it were accepted, would leave a different date.
  now.Advance(TimeSpan::FromMinutes(1));
  EXPECT_FALSE(chests.TryOpenChest(chest)) << "already opening";
  EXPECT_EQ(chest->GetStartDate(), started);
  // The cast picks the overload for slot entries; a bare nullptr would fit the one for chests too.
  EXPECT_FALSE(chests.TryOpenChest(static_cast<ChestManager::ChestViewInfo*>(nullptr)));
  // An entry the manager did not make is refused although its chest could be opened otherwise.
  ChestManager::ChestViewInfo stale(MakeChest(60));
  EXPECT_FALSE(chests.TryOpenChest(&stale)) << "an entry of no slot";
}

TEST_F(ChestsTest, ANewSessionReadsTheParametersForChestsMadeAfterIt) {
  ChestManager& chests = Start();
  const auto before = chests.GenerateChest();
  env.Remote("chests_param_t0", "5");
  EXPECT_EQ(chests.GenerateChest()->OpenTime(), 60) << "not read before the session";
  analytics->OnNewSession().Invoke();
  EXPECT_EQ(chests.T0(), 5);
  EXPECT_EQ(chests.GenerateChest()->OpenTime(), 300) << "5 + 0^2 minutes";
  // The opening time is fixed when the chest is made: 60 seconds stay although t0 is now 5.
  EXPECT_EQ(before->OpenTime(), 60);
}

TEST_F(ChestsTest, TheSecondTickRunsOnTheTimerUntilDisposed) {
  ChestManager& chests = Start();
  chests.TryAddChest(MakeChest(60));
  RecordEvents();
  Second();
  EXPECT_EQ(events, std::vector<std::string>{"seconds 0"});
  chests.Dispose();
  Second();
  // Disposing also ends the interest in new sessions: neither the timer nor this signal adds an
  // event.
  analytics->OnNewSession().Invoke();
  EXPECT_EQ(events, std::vector<std::string>{"seconds 0"});
}

TEST_F(ChestsTest, TheSecretGameChestIsTheFirstWithARunningGame) {
  ChestManager& chests = Start();
  const auto plain = MakeChest(600), played = MakeChest(600), over = MakeChest(60);
  // `over` takes the first slot on purpose: the search must pass it once its game has ended, and
  // `plain`, which has no game.
  for (const auto& c : {over, plain, played}) chests.TryAddChest(c);
  over->StartNewMiniGame(1, random);
  played->StartNewMiniGame(2, random);
  now.Advance(TimeSpan::FromMinutes(2));
  EXPECT_EQ(chests.GetWithStartedMinigame(), played);
  // After 22 minutes the game of `played` has ended as well, and the answer is null.
  now.Advance(TimeSpan::FromMinutes(20));
  EXPECT_EQ(chests.GetWithStartedMinigame(), nullptr);
}

TEST_F(ChestsTest, TheAdditionalChestMovesIntoAFreeSlotOnly) {
  {
    // The additional chest is written to the file before the manager exists, so that Start loads
    // it like one left by an earlier run.
    ChestContainer stored;
    stored.AdditionalChest = MakeChest(77);
    ASSERT_TRUE(files.SaveChestContainer(stored));
  }
  ChestManager& chests = Start();
  EXPECT_TRUE(chests.HasAdditional());
  RecordEvents();
  EXPECT_TRUE(chests.TryMoveAdditionalToContainer());
  EXPECT_FALSE(chests.HasAdditional());
  EXPECT_EQ(chests.GetChestView(0)->Chest->OpenTime(), 77);
  EXPECT_EQ(events, std::vector<std::string>{"full 0"});
  // Moving the chest into a slot does not raise the counter, unlike adding a new one.
  EXPECT_EQ(chests.ChestIndex(), 0);
  EXPECT_FALSE(chests.TryMoveAdditionalToContainer());
  // The move has to be saved: a file still holding the additional chest would give it a second
  // time.
  ChestManager& again = Restart();
  EXPECT_FALSE(again.HasAdditional());
  EXPECT_EQ(again.GetChestsCopy().size(), 1u);
}

// The colour is an int so that the table can hold values the enum does not name.
struct TintCase {
  int color;
  engine::Color boards, lines, shadow;
};

// A plain TEST, because the tints come from a static method and need no manager or files.
TEST(ChestTints, EachColourHasItsRowAndAnyOtherValueIsBrown) {
  const engine::Color brownBoards{0.792f, 0.369f, 0.224f}, brownLines{0.647f, 0.302f, 0.180f},
      brownShadow{0.545f, 0.255f, 0.157f};
  const TintCase cases[] = {
      {0, brownBoards, brownLines, brownShadow},
      {1, {0.635f, 0.353f, 0.655f}, {0.455f, 0.255f, 0.467f}, {0.455f, 0.255f, 0.467f}},
      {2, {1.0f, 0.494f, 0.545f}, {0.929f, 0.333f, 0.396f}, {0.929f, 0.333f, 0.396f}},
      {3, {0.161f, 0.702f, 0.314f}, {0.110f, 0.518f, 0.224f}, {0.110f, 0.518f, 0.224f}},
      {4, {0.224f, 0.604f, 0.914f}, {0.157f, 0.451f, 0.690f}, {0.157f, 0.451f, 0.690f}},
      {5, brownBoards, brownLines, brownShadow},
      {-1, brownBoards, brownLines, brownShadow},
  };
  for (const TintCase& c : cases) {
    SCOPED_TRACE(c.color);
    // Filled through references by GetChestColors, and new in each round, so that a value left
    // unset is not covered by the previous row.
    engine::Color boards, lines, shadow;
    ChestManager::GetChestColors(static_cast<ChestColors>(c.color), boards, lines, shadow);
    EXPECT_EQ(boards, c.boards);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(shadow, c.shadow);
    EXPECT_EQ(boards.a, 1.0f);
  }
}

}  // namespace
}  // namespace chests_test
