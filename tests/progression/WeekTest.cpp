// One challenge week on its own: the week key and the time window in local wall-clock time
// (ordinary weeks and both change-over weeks of a year), the week across a year end, the
// combined key, the next open level of a day, the slot lookups and the week's counts.
#include "progression/weekly/WeekController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/weekly/ChallengeTools.h"
#include "tests/progression/WeeklyFixture.h"

namespace {

using namespace weekly_test;

std::string Local(DateTime t) {
  return t.ToString();
}

DateTime Utc(int y, int mo, int d, int h, int mi, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

class WeekTest : public WeeklyTest {
 protected:
  // The inherited `files` is built before this member, which takes it; the null stands where
  // WeeklyTest passes its analytics controller.
  ChallengeController owner{files, nullptr};  // never started: the week only asks it for its table
};

// The clock gives UTC instants; the zone turns them into Berlin's wall clock, which alone decides.
TEST_F(WeekTest, TheWindowIsMondaySixToSundayTwentyTwoLocalInEveryWeek) {
  struct Row {
    DateTime utc;
    const char* local;  // what the wall clock shows
    bool active;
  };
  struct Week {
    const char* what;
    int32_t key;
    const char* from;
    const char* start;
    const char* end;
    std::vector<Row> rows;
  };
  // The window is fixed on the wall clock, so its real length changes with the zone: 160 hours in
  // the ordinary week, 159 when the clocks go forward and 161 when they go back. Both ends are
  // outside it: 06:00:00 and 22:00:00 are closed, 06:00:01 is open. The rows give UTC instants, so
  // Sunday's end is 21:00 UTC in winter time but 20:00 once summer time has begun.
  const std::vector<Week> weeks = {
      {"an ordinary winter week (UTC+1)",
       20260309,
       "2026-03-09 00:00:00",
       "2026-03-09 06:00:00",
       "2026-03-15 22:00:00",
       {{Utc(2026, 3, 8, 23, 0), "2026-03-09 00:00:00", false},
        {Utc(2026, 3, 9, 4, 59), "2026-03-09 05:59:00", false},
        {Utc(2026, 3, 9, 5, 0), "2026-03-09 06:00:00", false},
        {Utc(2026, 3, 9, 5, 0, 1), "2026-03-09 06:00:01", true},
        {Utc(2026, 3, 15, 20, 59), "2026-03-15 21:59:00", true},
        {Utc(2026, 3, 15, 21, 0), "2026-03-15 22:00:00", false},
        {Utc(2026, 3, 15, 22, 59), "2026-03-15 23:59:00", false}}},
      {"the week that ends in summer time (the clocks go forward on its Sunday)",
       20260323,
       "2026-03-23 00:00:00",
       "2026-03-23 06:00:00",
       "2026-03-29 22:00:00",
       {{Utc(2026, 3, 22, 23, 0), "2026-03-23 00:00:00", false},
        {Utc(2026, 3, 23, 4, 59), "2026-03-23 05:59:00", false},
        {Utc(2026, 3, 23, 5, 0), "2026-03-23 06:00:00", false},
        {Utc(2026, 3, 23, 5, 0, 1), "2026-03-23 06:00:01", true},
        {Utc(2026, 3, 29, 19, 59), "2026-03-29 21:59:00", true},
        {Utc(2026, 3, 29, 20, 0), "2026-03-29 22:00:00", false},
        {Utc(2026, 3, 29, 21, 59), "2026-03-29 23:59:00", false}}},
      {"the week that ends in winter time (the clocks go back on its Sunday)",
       20261019,
       "2026-10-19 00:00:00",
       "2026-10-19 06:00:00",
       "2026-10-25 22:00:00",
       {{Utc(2026, 10, 18, 22, 0), "2026-10-19 00:00:00", false},
        {Utc(2026, 10, 19, 3, 59), "2026-10-19 05:59:00", false},
        {Utc(2026, 10, 19, 4, 0), "2026-10-19 06:00:00", false},
        {Utc(2026, 10, 19, 4, 0, 1), "2026-10-19 06:00:01", true},
        {Utc(2026, 10, 25, 20, 59), "2026-10-25 21:59:00", true},
        {Utc(2026, 10, 25, 21, 0), "2026-10-25 22:00:00", false},
        {Utc(2026, 10, 25, 22, 59), "2026-10-25 23:59:00", false}}},
  };
  for (const Week& week : weeks) {
    for (const Row& row : week.rows) {
      SCOPED_TRACE(std::string(week.what) + ", " + row.local);
      analytics.now.Set(row.utc);
      const DateTime now = DateTime::Now();
      // Checks the zone before the controller: if the zone rule did not take hold, the test stops
      // here instead of blaming the window.
      ASSERT_EQ(Local(now), row.local) << "the zone of the test";
      // A new controller for each row, built from the very moment asked about; Locked() takes no
      // time of its own and has to agree with ActiveWeek(now).
      const WeekController controller(now, owner);
      EXPECT_EQ(controller.Key(), week.key);
      EXPECT_EQ(Local(controller.WeekFrom()), week.from);
      EXPECT_EQ(Local(controller.StartTime()), week.start);
      EXPECT_EQ(Local(controller.EndTime()), week.end);
      EXPECT_EQ(controller.ActiveWeek(now), row.active);
      EXPECT_EQ(controller.Locked(), !row.active);
    }
  }
}

// 5 January 2025 is a Sunday, so its week began on Monday 30 December 2024, and the key is that
// date written as yyyymmdd. Taking the year from the given day instead would split one week over
// two keys.
TEST_F(WeekTest, AWeekAcrossTheYearEndTakesItsMondaysKey) {
  const WeekController week(DateTime(2025, 1, 5, 15, 0, 0, 0, DateTimeKind::Local), owner);
  EXPECT_EQ(week.Key(), 20241230);
  EXPECT_EQ(ChallengeTools::DateToWeekKey(DateTime(2025, 1, 1, 0, 0, 0, 0, DateTimeKind::Local)), 20241230);
  struct Case {
    DateTime date;
    int index;
  };
  // The week's days of the month are 30, 31, 1, 2, 3, 4, 5, and the index is the place of the
  // date's day in that row: 3 is at index 4, while 6 is not in it and gives -1.
  const std::vector<Case> cases = {
      {DateTime(2024, 12, 30, 0, 0, 0, 0, DateTimeKind::Local), 0},
      {DateTime(2024, 12, 31, 23, 0, 0, 0, DateTimeKind::Local), 1},
      {DateTime(2025, 1, 1, 0, 0, 0, 0, DateTimeKind::Local), 2},
      {DateTime(2025, 1, 5, 12, 0, 0, 0, DateTimeKind::Local), 6},
      // Only the day of the month counts: another month's 3rd is the week's Friday.
      {DateTime(2025, 2, 3, 12, 0, 0, 0, DateTimeKind::Local), 4},
      {DateTime(2025, 1, 6, 0, 0, 0, 0, DateTimeKind::Local), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(week.GetIndexOfDate(c.date), c.index) << Local(c.date);
}

// The week key is multiplied by 1 for the ids up to 10, by 10 for 11 to 100 and by 100 for 101,
// then the id is added: 11 gives 202603090 + 11 = 202603101, and 101 gives 2026030900 + 101 =
// 2026031001, still inside the range of int32_t. The step comes after 10 and 100, not at them.
TEST_F(WeekTest, TheCombinedKeyScalesTheWeekKeyByTheIdsPowerOfTen) {
  constexpr int32_t K = 20260309;
  const WeekController week(DateTime(2026, 3, 11, 12, 0, 0, 0, DateTimeKind::Local), owner);
  ASSERT_EQ(week.Key(), K);
  struct Case {
    int32_t id;
    int32_t key;
  };
  for (const Case& c : std::vector<Case>{{0, K},
                                         {5, K + 5},
                                         {10, K + 10},
                                         {11, 10 * K + 11},
                                         {89, 10 * K + 89},
                                         {100, 10 * K + 100},
                                         {101, 100 * K + 101}})
    EXPECT_EQ(week.CombineID(c.id), c.key) << "id " << c.id;
  // The key is unique within a week only: the next week's key is K + 7.
  EXPECT_EQ(WeekController::CombineID(K, 85), WeekController::CombineID(K + 7, 15));
  // Both sides are 20260316. A combined key thus has to be looked up in the week it was made for.
  EXPECT_EQ(WeekController::CombineID(K, 7), WeekController::CombineID(K + 7, 0));
}

// NextLevel gives a plain level id, not a combined key, and -1 when the day has no open slot. The
// slot asked for is itself the first candidate: from 2 with 0 and 1 won gives 48. MakeWeek(40)
// puts 40 + 3 x 2 = 46 in Wednesday's first slot.
TEST_F(WeekTest, NextLevelTakesTheFirstOpenSlotFromTheOneAskedForThenWrapsAround) {
  WeekController w(DateTime(2026, 3, 11, 12, 0, 0, 0, DateTimeKind::Local), owner);
  w.LoadWeek();
  // Wednesday (day 2) plays 46, 47, 48.
  struct Case {
    std::vector<int> won;
    int from;
    int32_t next;
  };
  const std::vector<Case> cases = {
      {{1}, 1, 48},        // slot 1 won, slot 2 open
      {{1, 2}, 1, 46},     // the open slot before
      {{0, 1, 2}, 1, -1},  // all won
      {{}, 0, 46},        {{0}, 0, 47}, {{0, 1}, 2, 48},
  };
  for (const Case& c : cases) {
    // A whole new week for each case; the wins of the case before would otherwise stay.
    WeekData day = MakeWeek(40);
    for (int slot : c.won) Win(day, 2, slot);
    *w.Week() = day;
    EXPECT_EQ(w.NextLevel(2, c.from), c.next) << "from " << c.from << ", " << c.won.size() << " won";
  }
  EXPECT_EQ(w.NextLevel(-1, 0), -1);
  // Today is the fixture's Wednesday.
  WeekData today = MakeWeek(40);
  Win(today, 2, 0);
  *w.Week() = today;
  EXPECT_EQ(w.TodayNextLevel(), 47);
  EXPECT_EQ(w.TodayCompletedLevelsCount(), 1);
  EXPECT_EQ(w.CompletedLevelsCount(-1), 0);
}

TEST_F(WeekTest, LookupsFindTheFirstSlotOfAnIdAndMarkItValid) {
  WeekController week(DateTime(2026, 3, 11, 12, 0, 0, 0, DateTimeKind::Local), owner);
  EXPECT_FALSE(week.LoadWeek()) << "no table entry: a new empty week";
  WeekData read = MakeWeek(20);
  for (DayData& day : read.Days())
    for (Progress::LevelInfo& slot : day.Levels()) slot.Valid = false;  // as a file reads back
  *week.Week() = read;

  // The ids start at 20, so 27 is 20 + 3 x 2 + 1. The lookup has a side effect: it also sets Valid
  // on the slot stored in the week, which the test cleared beforehand.
  const Progress::LevelInfo byId = week.GetByLevelId(27);  // Wednesday, slot 1
  EXPECT_TRUE(byId.Valid);
  EXPECT_EQ(byId.LevelID, 27);
  EXPECT_TRUE(week.Get(2, 1).Valid) << "the stored slot is marked";
  EXPECT_FALSE(week.Get(2, 0).Valid) << "and no other";
  EXPECT_EQ(week.GetIndexOfDayByLevelId(27), 2);
  EXPECT_EQ(week.GetIndexOfDayByLevelId(99), -1);

  const Progress::LevelInfo byKey = week.GetLevelInfoByFullKey(week.CombineID(40));  // Sunday, slot 2
  EXPECT_TRUE(byKey.Valid);
  EXPECT_EQ(byKey.LevelID, 40);
  EXPECT_TRUE(week.Get(6, 2).Valid);
  EXPECT_FALSE(week.GetLevelInfoByFullKey(week.CombineID(99)).Valid);
  EXPECT_FALSE(week.GetByLevelId(99).Valid);

  // The setter replaces the whole first slot of the id, its id included; an unknown id changes nothing.
  week.SetByLevelId(27, Progress::LevelInfo(3, 77, 40, true, false, false, 2, 1, 0, 0));
  EXPECT_EQ(week.Get(2, 1), Progress::LevelInfo(3, 77, 40, true, false, false, 2, 1, 0, 0));
  const WeekData before = *week.Week();
  // The slot now carries id 77, so 27 is found nowhere and the whole week has to stay as it was.
  week.SetByLevelId(27, Progress::LevelInfo(1, 27, 0, true, false, false, 1, 1, 0, 0));
  EXPECT_EQ(*week.Week(), before);
}

TEST_F(WeekTest, TheWeeksCountsOverItsDays) {
  WeekData week = MakeWeek(0);
  // The 0 is also Monday's own index, so it cannot tell a finished Monday from no finished day;
  // AnyDayCompleted answers that.
  EXPECT_EQ(week.GetDayCompleted(), 0) << "no day done gives Monday's index";
  EXPECT_EQ(week.GetLevelCompleted(), 0);
  EXPECT_FALSE(week.AnyLevelCompleted());
  EXPECT_FALSE(week.AnyDayCompleted());
  Win(week, 3, 1, 4);
  Win(week, 5, 0, 2);
  WinDay(week, 5);
  // WinDay passes no stars and so resets the 2 given above to 0; they are put back here, for a
  // total of 4 + 2 = 6.
  week.Slot(5, 0)->StarCount = 2;
  EXPECT_EQ(week.GetLevelCompleted(), 3);
  EXPECT_EQ(week.GetDayCompleted(), 5);
  EXPECT_TRUE(week.DayCompleted(5));
  EXPECT_FALSE(week.DayCompleted(3));
  EXPECT_FALSE(week.DayCompleted(7));
  EXPECT_EQ(week.AllCompletedLevelsCount(), 4);
  EXPECT_EQ(week.GetStarCount(), 6);
  EXPECT_FALSE(week.FullCompleted());
  WinAll(week);
  EXPECT_TRUE(week.FullCompleted());
  EXPECT_EQ(week.AllCompletedLevelsCount(), 21);
  EXPECT_FALSE(week.Get(7, 0).Valid) << "outside the week";
}

}  // namespace
