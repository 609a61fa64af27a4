// The challenge service over its week files: a first start, a week that begins locked, the week
// files found at start (misnamed, damaged, several), the level a shortcut opens, the level being
// started, the four weeks in a row, the once-opened flag, the star sum, the boards of earlier
// weeks, the cup of the congratulated week, and week writes that must not overtake each other.
#include "progression/weekly/ChallengeController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "tests/progression/WeeklyFixture.h"

// A week record in the week file's layout with any number of days and slots, and lengths
// that may claim other numbers than are written.
struct OddWeek {
  uint64_t days;
  uint64_t slots;
  uint64_t claimedDays = days;
  uint64_t claimedSlots = slots;
  template <class A>
  void save(A& ar) const {
    ar(static_cast<uint8_t>(1), cereal::make_size_tag(static_cast<cereal::size_type>(claimedDays)));
    for (uint64_t d = 0; d < days; ++d) {
      ar(cereal::make_size_tag(static_cast<cereal::size_type>(claimedSlots)));
      for (uint64_t l = 0; l < slots; ++l) ar(Progress::LevelInfo(1, 0, 0, true, false, false, 0, 0, 0, 0));
    }
    ar(false);
  }
};
template <>
struct DataFiles::RecordType<OddWeek> : DataFiles::RecordType<WeekData> {};

namespace {

using namespace weekly_test;

constexpr int32_t kWeek = 20260309;      // Monday 9 March 2026; the fixture's clock is on its Wednesday
constexpr int32_t kLastWeek = 20260302;  // the week before

class ChallengeControllerTest : public WeeklyTest {};

TEST_F(ChallengeControllerTest, AFirstStartOnAWednesdayDrawsTheWeekFromTheLevelIds) {
  ASSERT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey, -1), 19) << "chapter 0 took 0..19";
  EXPECT_EQ(ChallengeController::StarsCount(), 0) << "before the first start";
  ChallengeController& c = StartChallenge();

  EXPECT_EQ(Current().Key(), kWeek);
  EXPECT_EQ(c.GetLastWeek(), nullptr);
  // 27 ids drawn (20..46), the first 21 played in day order.
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey, -1), 19 + 27);
  for (int d = 0; d < WeekData::DAYS_IN_WEEK; ++d)
    for (int l = 0; l < DayData::LEVELS_IN_DAY; ++l) {
      const Progress::LevelInfo slot = Current().Get(d, l);
      EXPECT_EQ(slot, Progress::LevelInfo(0, 20 + 3 * d + l, 0, false, false, false, 0, 0, 0, 0))
          << "day " << d << " slot " << l;
    }
  EXPECT_EQ(Current().Get(2, 1).LevelID, 27) << "Wednesday's second level is ids[7]";

  // Written at once, and the table holds the very record the week controller has.
  std::unique_ptr<WeekData> disk = WeekOnDisk(kWeek);
  ASSERT_NE(disk, nullptr);
  WeekData expected = MakeWeek(20);
  EXPECT_EQ(*disk, [&] {
    for (DayData& day : expected.Days())
      for (Progress::LevelInfo& slot : day.Levels()) slot.Valid = false;  // never stored
    return expected;
  }());
  EXPECT_EQ(c.GetWeeksInformation().Get(kWeek), Current().Week());

  // Today's first level; the ids of Wednesday are 26, 27, 28.
  EXPECT_EQ(c.GetLevelToLoad(), 10 * kWeek + 26);
  EXPECT_FALSE(Current().Locked());

  // A second start in the same week reads the week back and draws nothing.
  StartChallenge();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey, -1), 46);
  EXPECT_EQ(Current().Get(6, 2).LevelID, 40);
}

TEST_F(ChallengeControllerTest, MondayBeforeSixIsTheNewWeekLockedUntilSix) {
  WeekData before = MakeWeek(60);
  Win(before, 0, 0, 5);
  StoreWeek(kLastWeek, before);
  SetLocal(2026, 3, 9, 3, 0);
  ChallengeController& c = StartChallenge();
  EXPECT_EQ(Current().Key(), kWeek);
  ASSERT_NE(WeekOnDisk(kWeek), nullptr) << "created though locked";
  EXPECT_TRUE(Current().Locked());
  SetLocal(2026, 3, 9, 6, 0);
  EXPECT_TRUE(Current().Locked()) << "06:00 itself is outside";
  SetLocal(2026, 3, 9, 6, 0, 1);
  EXPECT_FALSE(Current().Locked());
  ASSERT_NE(c.GetLastWeek(), nullptr);
  EXPECT_EQ(c.GetLastWeek()->Key(), kLastWeek);
  EXPECT_EQ(c.GetLastWeek()->Week()->GetStarCount(), 5);
  EXPECT_EQ(ChallengeController::StarsCount(), 5) << "every stored week counts";
}

TEST_F(ChallengeControllerTest, StartUpReadsOnlyReadableWeeksNamedByTheirKey) {
  WeekData first = MakeWeek(0);
  Win(first, 1, 1, 7);
  WeekData second = MakeWeek(30);
  Win(second, 4, 2, 11);
  StoreWeek(20260216, first);
  StoreWeek(20260223, second);
  const std::string folder = files.WeekLevelsInformationPath();
  const auto copyOf = [&](const char* name) {
    fs::copy_file(files.GetWeekLevelInformationPath(20260216), fs::path(folder) / name);
  };
  copyOf("20260202.wx");   // another suffix
  copyOf("week.wi");       // not a number
  copyOf("020260209.wi");  // not how a key is written
  copyOf("20260126.wi.tmp");
  {
    std::ofstream damaged(fs::path(folder) / "20260119.wi", std::ios::binary);
    damaged << "ZDAT but no record";
  }
  // Well-formed files of the wrong shape: five days, a day of two slots, and a whole week whose
  // lengths say six days, or four slots a day.
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelInformationPath(20260112), OddWeek{5, 3}));
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelInformationPath(20260105), OddWeek{7, 2}));
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelInformationPath(20251222), OddWeek{7, 3, 6, 3}));
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelInformationPath(20251215), OddWeek{7, 3, 7, 4}));
  ASSERT_TRUE(Serializer::Serialize(files.GetWeekLevelInformationPath(20251229), OddWeek{7, 3}))
      << "the shape of a real week, as the control";

  ChallengeController& c = StartChallenge();
  const WeeksInformation table = c.GetWeeksInformation();
  std::vector<int32_t> keys;
  for (const auto& [key, week] : *table.InfoDictionary) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<int32_t>{20251229, 20260216, 20260223, kWeek}));
  EXPECT_EQ(table.StarsCount(), 7 + 11 + 21);
  EXPECT_EQ(ChallengeController::StarsCount(), 7 + 11 + 21);
  EXPECT_TRUE(log.Has("20260119.wi")) << "the damaged file is reported";
}

TEST_F(ChallengeControllerTest, AnUnreadableCurrentWeekIsDrawnAfreshAndWrittenAgain) {
  {
    std::ofstream damaged(files.GetWeekLevelInformationPath(kWeek), std::ios::binary);
    damaged << "not a week";
  }
  StartChallenge();
  EXPECT_EQ(Current().Get(0, 0).LevelID, 20);
  std::unique_ptr<WeekData> disk = WeekOnDisk(kWeek);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->Get(6, 2).LevelID, 40);
}

// Days of the current week won before "today", as the shortcut into the challenge sees them.
TEST_F(ChallengeControllerTest, TheShortcutOpensTodaysFirstOpenLevelElseTheFirstDayNotDone) {
  struct Case {
    const char* what;
    std::vector<int> daysWon;
    std::vector<std::pair<int, int>> slotsWon;
    int32_t expectedId;  // -1: none
  };
  const std::vector<Case> cases = {
      {"nothing won: today's (Wednesday's) first", {}, {}, 26},
      {"today's first two won", {}, {{2, 0}, {2, 1}}, 28},
      {"today done, Monday not", {2}, {{0, 0}}, 21},
      {"Monday, Tuesday and today done", {0, 1, 2}, {}, 29},
      {"today done and only Sunday open", {0, 1, 2, 3, 4, 5}, {{6, 1}}, 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WeekData week = MakeWeek(20);
    for (int day : c.daysWon) WinDay(week, day);
    for (auto [day, slot] : c.slotsWon) Win(week, day, slot);
    StoreWeek(kWeek, week);
    ChallengeController& challengeController = StartChallenge();
    EXPECT_EQ(challengeController.GetLevelToLoad(), Current().CombineID(c.expectedId));
  }
  WeekData done = MakeWeek(20);
  WinAll(done);
  StoreWeek(kWeek, done);
  EXPECT_EQ(StartChallenge().GetLevelToLoad(), -1) << "every day done";

  // Left running from Sunday into Monday without a new start: the week object is a week old.
  StoreWeek(kWeek, MakeWeek(20));
  SetLocal(2026, 3, 15, 23, 30);
  ChallengeController& c = StartChallenge();
  EXPECT_EQ(c.GetLevelToLoad(), Current().CombineID(38)) << "Sunday night still has Sunday's level";
  SetLocal(2026, 3, 16, 9, 0);
  EXPECT_EQ(c.GetLevelToLoad(), -1);
  EXPECT_TRUE(Current().Locked());
}

TEST_F(ChallengeControllerTest, InitPlayFindsTheSlotAndLocksALaterDay) {
  ChallengeController& c = StartChallenge();
  struct Case {
    int32_t id;
    int day, slot;
    bool locked;
  };
  for (const Case& k :
       std::vector<Case>{{29, 3, 0, true}, {28, 2, 2, false}, {22, 0, 2, false}, {40, 6, 2, true}}) {
    c.InitPlay(Current().CombineID(k.id));
    EXPECT_EQ(c.PlayDayIndex(), k.day) << k.id;
    EXPECT_EQ(c.PlayLevelIndex(), k.slot) << k.id;
    EXPECT_EQ(c.LockedDay(), k.locked) << k.id;
  }
  // A key of no slot changes nothing and says so.
  c.InitPlay(Current().CombineID(88));
  EXPECT_EQ(c.PlayDayIndex(), 6);
  EXPECT_EQ(c.PlayLevelIndex(), 2);
  EXPECT_TRUE(c.LockedDay());
  EXPECT_TRUE(log.Has("Play day index LevelID not found!"));
  // Today outside the week (the object is a week old): every day counts as ahead.
  SetLocal(2026, 3, 17, 9, 0);
  c.InitPlay(Current().CombineID(20));
  EXPECT_EQ(c.PlayDayIndex(), 0);
  EXPECT_TRUE(c.LockedDay());
}

TEST_F(ChallengeControllerTest, FourWeeksInARowNeedEveryRecordFullyWon) {
  WeekData full = MakeWeek(0);
  WinAll(full);
  for (int32_t key : {20260216, 20260223, kLastWeek, kWeek}) StoreWeek(key, full);
  EXPECT_TRUE(StartChallenge().Last4WeeksCompleted());

  WeekData almost = full;
  almost.Slot(4, 1)->Completed = false;
  StoreWeek(kWeek, almost);
  ChallengeController& c = StartChallenge();
  EXPECT_FALSE(c.Last4WeeksCompleted()) << "the current week not done";
  EXPECT_TRUE(c.Last4WeeksCompleted(&full)) << "judged by the record given for it";

  StoreWeek(kWeek, full);
  fs::remove(files.GetWeekLevelInformationPath(20260223));
  EXPECT_FALSE(StartChallenge().Last4WeeksCompleted()) << "one of the three weeks before has no record";
  StoreWeek(20260223, almost);
  EXPECT_FALSE(StartChallenge().Last4WeeksCompleted()) << "one of them not done";
}

TEST_F(ChallengeControllerTest, TheOnceOpenedFlagIsWrittenOnlyWhenItChanges) {
  ChallengeController& c = StartChallenge();
  EXPECT_FALSE(c.AlreadyOnceOpened());
  c.SetAlreadyOnceOpened(true);
  EXPECT_TRUE(c.AlreadyOnceOpened());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChallengeController::ONCE_OPENED_KEY, -1), 1);
  // Changed behind its back: a second call with the same value must not write again.
  engine::PlayerPrefs::SetInt(ChallengeController::ONCE_OPENED_KEY, 7);
  c.SetAlreadyOnceOpened(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChallengeController::ONCE_OPENED_KEY, -1), 7);
  engine::PlayerPrefs::SetInt(ChallengeController::ONCE_OPENED_KEY, 1);
  EXPECT_TRUE(StartChallenge().AlreadyOnceOpened()) << "read back at the next start";
  challenge->SetAlreadyOnceOpened(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChallengeController::ONCE_OPENED_KEY, -1), 0);
}

// Weeks K and K + 7 share combined keys (id 85 of one, id 15 of the next): a board left by the
// old week must not be resumed by the new week's level.
TEST_F(ChallengeControllerTest, ANewWeekKeepsNoBoardOfTheWeeksBefore) {
  WeekData old = MakeWeek(70);  // Tuesday's first level is 73 ... and Saturday's 85
  StoreWeek(kLastWeek, old);
  SetLocal(2026, 3, 7, 12, 0);  // the old week's Saturday
  ChallengeController& c = StartChallenge();
  ASSERT_EQ(Current().Key(), kLastWeek);
  const int32_t oldKey = Current().CombineID(85);
  const LevelProgress board = FakeBoard(12, 3).Save(4);
  ASSERT_TRUE(c.SaveProgress(oldKey, board));
  ASSERT_TRUE(c.SaveProgress(Current().CombineID(73), board));
  fs::create_directories(files.WeekLevelsProgressPath());
  std::ofstream(fs::path(files.WeekLevelsProgressPath()) / "keep.txt") << "not a board";

  // Same week again: its boards stay.
  StartChallenge();
  EXPECT_TRUE(challenge->LoadProgress(oldKey).Valid);

  // The next week whose level 15 has the old level 85's key.
  StoreWeek(kWeek, MakeWeek(10));  // a record exists already: nothing is cleaned
  SetLocal(2026, 3, 11, 10, 0);
  StartChallenge();
  EXPECT_TRUE(fs::exists(WeekBoardFile(oldKey))) << "the record was there, so no new week began";
  fs::remove(files.GetWeekLevelInformationPath(kWeek));

  ChallengeController& next = StartChallenge();
  ASSERT_EQ(Current().Key(), kWeek);
  Current().Set(1, 2, Progress::LevelInfo(0, 15, 0, false, false, false, 0, 0, 0, 0));
  ASSERT_EQ(Current().CombineID(15), oldKey);
  EXPECT_FALSE(next.LoadProgress(oldKey).Valid) << "the old week's board is gone";
  EXPECT_FALSE(fs::exists(WeekBoardFile(oldKey)));
  EXPECT_TRUE(engine::FileIO::ListFiles(files.WeekLevelsProgressPath(), ".wp").empty());
  EXPECT_TRUE(fs::exists(fs::path(files.WeekLevelsProgressPath()) / "keep.txt")) << "only boards go";
  // The old week's record stays.
  EXPECT_NE(WeekOnDisk(kLastWeek), nullptr);
}

TEST_F(ChallengeControllerTest, BoardsAreKeptByCombinedKeyAndRemovedWhetherOrNotRead) {
  ChallengeController& c = StartChallenge();
  const int32_t key = Current().CombineID(27);
  EXPECT_FALSE(c.LoadProgress(key).Valid) << "none yet";
  const LevelProgress board = FakeBoard(9, 3).Save(2, 14.5f);
  ASSERT_TRUE(c.SaveProgress(key, board));
  EXPECT_EQ(c.LoadProgress(key), board);
  c.RemoveProgress(key);
  EXPECT_FALSE(fs::exists(WeekBoardFile(key)));
  c.RemoveProgress(key);  // nothing there: nothing happens
  {
    std::ofstream damaged(WeekBoardFile(key), std::ios::binary);
    damaged << "no board";
  }
  EXPECT_FALSE(c.LoadProgress(key).Valid) << "an unreadable board counts as none";
}

// The congratulations show last week's cup; taking it must mark that week, not this one.
TEST_F(ChallengeControllerTest, TheCupTakenIsTheCongratulatedWeeks) {
  WeekData last = MakeWeek(50);
  for (int d : {0, 1, 2}) WinDay(last, d);
  last.Slot(0, 0)->StarCount = 900;
  last.Slot(1, 1)->StarCount = 350;
  StoreWeek(kLastWeek, last);
  ChallengeController& c = StartChallenge();
  Current().Set(0, 0, Progress::LevelInfo(40, 20, 0, true, false, false, 1, 1, 0, 0));

  c.TakeRewardWeek("silver");
  EXPECT_TRUE(c.GetLastWeek()->Week()->RewardTaked);
  EXPECT_FALSE(Current().Week()->RewardTaked) << "this week's cup is still to come";
  ASSERT_NE(WeekOnDisk(kLastWeek), nullptr);
  EXPECT_TRUE(WeekOnDisk(kLastWeek)->RewardTaked);
  EXPECT_FALSE(WeekOnDisk(kWeek)->RewardTaked);
  EXPECT_EQ(ChallengeEvents(),
            (std::vector<std::string>{"app_challenge_reward_collected reward=silver levels=9 stars=1250"}));

  // The window may name the week it congratulated.
  WeekData older = MakeWeek(0);
  Win(older, 3, 0, 1600);
  StoreWeek(20260223, older);
  StartChallenge().TakeRewardWeek("gold", 20260223);
  EXPECT_TRUE(WeekOnDisk(20260223)->RewardTaked);
  EXPECT_EQ(ChallengeEvents().back(), "app_challenge_reward_collected reward=gold levels=1 stars=1600");
  challenge->TakeRewardWeek("bronze", 20250101);  // no such week: nothing
  EXPECT_EQ(ChallengeEvents().size(), 2u);
}

// A copy queued for a worker may run after a newer write of the week on the main thread.
TEST_F(ChallengeControllerTest, AQueuedWeekWriteNeverPutsAnOlderRecordBack) {
  ChallengeController& c = StartChallenge();
  Current().Set(0, 0, Progress::LevelInfo(2, 20, 0, false, true, false, 1, 1, 0, 0));
  const auto first = c.TakeWeekWrite();
  Current().Set(0, 0, Progress::LevelInfo(3, 20, 0, true, false, false, 1, 1, 0, 0));
  const auto second = c.TakeWeekWrite();
  EXPECT_TRUE(second());
  EXPECT_TRUE(first()) << "gives way quietly";
  EXPECT_TRUE(WeekOnDisk(kWeek)->Get(0, 0).Completed) << "the older copy did not overtake";

  Current().Set(0, 1, Progress::LevelInfo(1, 21, 0, false, true, false, 1, 1, 0, 0));
  const auto queued = c.TakeWeekWrite();
  Current().Week()->RewardTaked = true;
  ASSERT_TRUE(c.ResaveWeek());  // on the main thread, after the copy was taken
  EXPECT_TRUE(queued());
  EXPECT_TRUE(WeekOnDisk(kWeek)->RewardTaked);

  // In order, each write lands.
  Current().Set(0, 2, Progress::LevelInfo(1, 22, 0, false, true, false, 1, 1, 0, 0));
  EXPECT_TRUE(c.TakeWeekWrite()());
  EXPECT_TRUE(WeekOnDisk(kWeek)->Get(0, 2).InProgress);
}

TEST_F(ChallengeControllerTest, AFailedWeekWriteIsReturnedAndLogged) {
  ChallengeController& c = StartChallenge();
  WriteFaults faults;
  faults.Fail(".wi", -1, "rename");
  const engine::IoResult result = c.ResaveWeek();
  EXPECT_FALSE(result);
  EXPECT_TRUE(log.Has("Serializer.Serialize"));
  faults.Clear();
  Current().Set(3, 0, Progress::LevelInfo(1, 29, 0, true, false, false, 1, 1, 0, 0));
  faults.Fail(".wi", 1, "open");
  const auto write = c.TakeWeekWrite();
  EXPECT_FALSE(write());
  EXPECT_FALSE(WeekOnDisk(kWeek)->Get(3, 0).Completed);
  EXPECT_TRUE(c.TakeWeekWrite()()) << "the next write is not held back by the failed one";
  EXPECT_TRUE(WeekOnDisk(kWeek)->Get(3, 0).Completed);
}

}  // namespace
