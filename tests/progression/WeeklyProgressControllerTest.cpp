// The weekly controller of a challenge level: the board and the slot of a save, one week write
// for a burst of saves on a queue shared with others, a board of the wrong kind, the loaded
// record, and the first-time events of a start and of a finish (a win counts its own slot).
#include "progression/controllers/WeeklyProgressController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/progression/WeeklyFixture.h"

namespace {

using namespace weekly_test;
using Progress::WeeklyProgressController;

// The Monday that names the week: its record and, through CombineID, the keys of its levels.
// Wednesday, March 11, is therefore day index 2.
constexpr int32_t kWeek = 20260309;  // the fixture's clock is on its Wednesday

// Each test gets a started challenge and its own save queue, which runs only when the test calls
// RunQueue. This lets a test look at the state between a save and the week write it leaves on the
// queue.
class WeeklyProgressTest : public WeeklyTest {
 protected:
  void SetUp() override {
    WeeklyTest::SetUp();
    // The install time is static state, so it is set again for each test. By default the install
    // falls on the clock's own Wednesday, which makes is_install_today "yes" until a test moves
    // it.
    AnalyticsTools::InstallDateTime = DateTime(2026, 3, 11, 8, 0, 0, 0, DateTimeKind::Local);
    StartChallenge();  // the week plays 20..40, Wednesday 26, 27, 28
  }
  void TearDown() override {
    // The queue is stopped before the base teardown, because a queued week write works on the week
    // and the files of the base fixture.
    saves.Shutdown();
    WeeklyTest::TearDown();
  }
  // Each call builds a new controller on the same challenge, queue and analytics, so what one
  // saves another can load.
  WeeklyProgressController Controller() {
    return WeeklyProgressController(*challenge, *queue, analytics.controller.get(),
                                    StarsType::MatchingWithoutTimer);
  }
  // A level of the week in play: its id, its day, and the day's state against today (Wednesday).
  static GameLevelInfo Level(int32_t id, int day, int32_t tryNumber = 1) {
    GameLevelInfo info;
    info.GameMode = 1;
    info.LevelID = id;
    info.Level = WeekController::CombineID(kWeek, id);
    info.DayIndex = day;
    // The word is worked out against a fixed Wednesday, not the clock: days 0 and 1 are outdated,
    // 2 is actual, 3 to 6 are unlocked. A test that moves the clock to another week has to fill
    // the record itself.
    info.Day = day < 2 ? "outdated" : day == 2 ? "actual" : "unlocked";
    info.TryNumber = tryNumber;
    info.TryForAnalytics = tryNumber;
    info.Seconds2 = 80;
    info.StarsCount = 6;
    info.SecondChanceShown = 1;
    return info;
  }
  void RunQueue() { saves.Run(); }
  // Reads the file and not the live week. Without a file it gives a default slot, so a false flag
  // here can mean "not written yet" as well as "written as false".
  Progress::LevelInfo SlotOnDisk(int day, int level) const {
    std::unique_ptr<WeekData> week = WeekOnDisk(kWeek);
    return week ? week->Get(day, level) : Progress::LevelInfo();
  }

  SaveQueue saves;
  // A reference to the queue inside saves, so it has to stay declared after saves: members are
  // initialized in the order of their declaration.
  std::unique_ptr<AsyncCaller>& queue = saves.queue;
};

TEST_F(WeeklyProgressTest, AStepWritesTheBoardAtOnceAndTheWeekOnTheQueue) {
  WeeklyProgressController controller = Controller();
  const GameLevelInfo info = Level(27, 2);
  const LevelProgress board = FakeBoard(12, 3).Save(6, 21.5f);
  controller.SaveProgress(info, board, false, true);

  EXPECT_EQ(controller.LoadProgress(info)->Progress, board.Progress) << "on disk before any frame";
  // The cast to a reference throws if the loaded board is of another type, so this checks the type
  // that comes back as well as the content.
  EXPECT_EQ(dynamic_cast<const LevelProgress&>(*controller.LoadProgress(info)), board);
  // The slot: stars by the star rule, the two-star time, in progress, never a start position.
  const Progress::LevelInfo slot(6, 27, 80, false, true, false, 1, 1, 1, 0);
  // The live week already holds the slot although the queue has not run; only the file waits.
  // Level 27 is slot 1 of Wednesday, which starts at 26.
  EXPECT_EQ(Current().Get(2, 1), slot);
  EXPECT_EQ(queue->QueuedGroupCount(), 1u);
  EXPECT_FALSE(SlotOnDisk(2, 1).InProgress) << "the week is written by the queue";
  RunQueue();
  Progress::LevelInfo disk = SlotOnDisk(2, 1);
  // The valid mark does not come back with a week read straight from its file, so it is set by
  // hand before the whole slots are compared.
  disk.Valid = true;
  EXPECT_EQ(disk, slot);

  // The win: the board goes at once, the slot is won.
  GameLevelInfo won = info;
  won.StarsCount = 14;
  controller.SaveProgress(won, FakeBoard(12, 12).Save(14), true, false);
  // A win leaves no board to resume: the file is gone, and loading gives an object that is not
  // valid, not a null pointer.
  EXPECT_FALSE(fs::exists(WeekBoardFile(info.Level)));
  EXPECT_FALSE(controller.LoadProgress(info)->Valid);
  EXPECT_EQ(Current().Get(2, 1), Progress::LevelInfo(14, 27, 80, true, false, false, 1, 1, 1, 0));
  RunQueue();
  EXPECT_TRUE(SlotOnDisk(2, 1).Completed);
  EXPECT_FALSE(SlotOnDisk(2, 1).InProgress);
  EXPECT_EQ(SlotOnDisk(2, 1).StarCount, 14);

  // Read back by combined key, marked valid.
  const Progress::LevelInfo loaded = controller.LoadInfo(info.Level);
  EXPECT_TRUE(loaded.Valid);
  EXPECT_EQ(loaded.StarCount, 14);
  // The week plays 20 to 40, so 88 has no slot; the answer is a record that is not valid.
  EXPECT_FALSE(controller.LoadInfo(WeekController::CombineID(kWeek, 88)).Valid);
}

TEST_F(WeeklyProgressTest, ABurstOfSavesEndsInOneWeekWriteOfTheLastStateBehindOthersGroups) {
  std::vector<std::string> ran;
  // The owner tag tells one level's groups from another's on the shared queue, so that replacing a
  // pending week write leaves this group alone.
  const uint64_t otherLevel = AsyncCaller::NewOwnerTag();
  queue->Append([&] { ran.push_back("another level's save"); }, true, otherLevel);
  // Atomic because the hook runs wherever the file is written, which need not be the test's
  // thread. The hook counts renames onto week files and returns 0 to let the write go on.
  std::atomic<int> weekWrites{0};
  engine::FileIO::SetFaultHook([&](std::string_view step, const std::string& path) {
    if (step == "rename" && path.find(".wi") != std::string::npos) ++weekWrites;
    return 0;
  });

  WeeklyProgressController controller = Controller();
  GameLevelInfo info = Level(26, 2);
  controller.SaveInfo(info, false, false);
  queue->Append([&] { ran.push_back("level step"); }, true);  // the level controller's own step
  info.StarsCount = 9;
  info.SecondChanceShown = 2;
  // The second save drops the pending week write and queues a new one at the back, behind "level
  // step". Groups: other level, level step, week write, and the check appended next, so 4; keeping
  // both writes would give 5.
  controller.SaveInfo(info, false, false);
  queue->Append(
      [&] { ran.push_back("after the write: " + std::to_string(SlotOnDisk(2, 0).SecondChanceShown)); }, true);
  EXPECT_EQ(queue->QueuedGroupCount(), 4u) << "the first week write dropped, nobody else's group";
  RunQueue();
  // The hook is static and refers to a local counter, so it is removed before the test returns.
  engine::FileIO::SetFaultHook(nullptr);
  EXPECT_EQ(weekWrites.load(), 1);
  EXPECT_EQ(ran, (std::vector<std::string>{"another level's save", "level step", "after the write: 2"}));
  EXPECT_EQ(SlotOnDisk(2, 0).SecondChanceShown, 2);
  EXPECT_EQ(SlotOnDisk(2, 0).StarCount, 9) << "a slot keeps the stars of its last game, unfinished too";
}

TEST_F(WeeklyProgressTest, ABoardOfAnotherKindIsRefusedBeforeAnythingIsWritten) {
  struct OtherBoard final : ILevelProgress {};
  WeeklyProgressController controller = Controller();
  const GameLevelInfo info = Level(26, 2);
  // A copy, not a reference: the later comparison has to see a change made to the live week.
  const WeekData before = *Current().Week();
  // The kind of the board is checked first. If the slot were changed or the write queued before
  // the cast, the week would record a game whose board was never stored.
  EXPECT_THROW(controller.SaveProgress(info, OtherBoard(), false, false), std::bad_cast);
  EXPECT_FALSE(fs::exists(WeekBoardFile(info.Level)));
  EXPECT_EQ(*Current().Week(), before);
  EXPECT_EQ(queue->QueuedGroupCount(), 0u);
}

TEST_F(WeeklyProgressTest, TheFirstChallengeStartIsReportedOnce) {
  WeeklyProgressController controller = Controller();
  // Level 29 is Thursday's, hence is_today=no although it is started today. The second start then
  // adds no event, even with another install date.
  controller.GameStarted(Level(29, 3));
  // One minute before Wednesday begins: the calendar day decides is_install_today, not the hours
  // gone by.
  AnalyticsTools::InstallDateTime = DateTime(2026, 3, 10, 23, 59, 0, 0, DateTimeKind::Local);
  controller.GameStarted(Level(26, 2));
  EXPECT_EQ(ChallengeEvents(),
            (std::vector<std::string>{"app_challenge_started_first is_today=no is_install_today=yes"}));
  // The stored key is what keeps the event from going twice; deleting it lets the next start
  // report again.
  engine::PlayerPrefs::DeleteKey("app_challenge_started_first");
  controller.GameStarted(Level(26, 2));
  EXPECT_EQ(ChallengeEvents().back(), "app_challenge_started_first is_today=yes is_install_today=no");
}

// The level controller reports the end before it saves the result: the finished game's own slot
// counts as won when it was won, so the events come with the game that earns them.
TEST_F(WeeklyProgressTest, FinishEventsCountTheGameJustWon) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> wonBefore;  // (day, slot)
    int32_t id;
    int day;
    int32_t tryNumber;
    bool won;
    bool installedToday;
    int fullWeeksBefore;  // stored full weeks right before this one
    std::vector<std::string> events;
  };
  // 20 of the week's 21 slots; the one left is day 6, slot 2, which is level 40.
  std::vector<std::pair<int, int>> allButSundaysLast;
  for (int d = 0; d < 7; ++d)
    for (int l = 0; l < 3; ++l)
      if (d != 6 || l != 2) allButSundaysLast.emplace_back(d, l);
  // is_today speaks of the wins the week holds, not of the game that just ended: a Monday win
  // followed by today's 26 gives "no". A lost game can still bring the event when earlier wins are
  // stored.
  const std::string gameToday = "app_challenge_game_ended_first is_today=yes is_install_today=";
  const std::string gameEarlier = "app_challenge_game_ended_first is_today=no is_install_today=";
  const std::vector<Case> cases = {
      {"the first win of the week, today", {}, 26, 2, 1, true, true, 0, {gameToday + "yes"}},
      {"a loss counts nothing", {}, 26, 2, 1, false, true, 0, {}},
      {"a win today after one on Monday", {{0, 0}}, 26, 2, 1, true, false, 0, {gameEarlier + "no"}},
      {"the win that completes today, first try",
       {{2, 0}, {2, 1}},
       28,
       2,
       1,
       true,
       false,
       0,
       {gameToday + "no", "app_challenge_day_ended_first is_today=yes is_install_today=no",
        "app_challenge_completed day=actual"}},
      {"the same on a second try",
       {{2, 0}, {2, 1}},
       28,
       2,
       2,
       true,
       false,
       0,
       {gameToday + "no", "app_challenge_day_ended_first is_today=yes is_install_today=no"}},
      {"losing today's last level", {{2, 0}, {2, 1}}, 28, 2, 1, false, false, 0, {gameToday + "no"}},
      {"Monday completed today",
       {{0, 0}, {0, 1}},
       22,
       0,
       1,
       true,
       true,
       0,
       {gameEarlier + "yes", "app_challenge_day_ended_first is_today=no is_install_today=yes",
        "app_challenge_completed day=outdated"}},
      {"the week's last level",
       allButSundaysLast,
       40,
       6,
       1,
       true,
       false,
       0,
       {gameEarlier + "no", "app_challenge_day_ended_first is_today=no is_install_today=no",
        "app_challenge_week_ended_first", "app_challenge_completed day=unlocked"}},
      {"the week's last level after three full weeks",
       allButSundaysLast,
       40,
       6,
       3,
       true,
       false,
       3,
       {gameEarlier + "no", "app_challenge_day_ended_first is_today=no is_install_today=no",
        "app_challenge_week_ended_first", "app_challenge_month_ended_first"}},
      {"losing the week's last level after three full weeks",
       allButSundaysLast,
       40,
       6,
       1,
       false,
       false,
       3,
       {gameEarlier + "no", "app_challenge_day_ended_first is_today=no is_install_today=no"}},
  };
  WeekData full = MakeWeek(0);
  WinAll(full);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The once-only marks outlive a case, so without this the first case to report an event would
    // silence it in the later ones.
    for (const char* key : {"app_challenge_game_ended_first", "app_challenge_day_ended_first",
                            "app_challenge_week_ended_first", "app_challenge_month_ended_first"})
      engine::PlayerPrefs::DeleteKey(key);
    // Full weeks left by an earlier case would count towards this one's month, which takes three
    // stored full weeks and the current one.
    for (int32_t key : {20260216, 20260223, 20260302}) fs::remove(files.GetWeekLevelInformationPath(key));
    // Newest first, so the stored weeks directly precede the current one without a gap.
    for (int w = 0; w < c.fullWeeksBefore; ++w)
      StoreWeek((std::vector<int32_t>{20260302, 20260223, 20260216})[static_cast<size_t>(w)], full);
    WeekData week = MakeWeek(20);
    for (auto [day, slot] : c.wonBefore) Win(week, day, slot);
    StoreWeek(kWeek, week);
    // The week is stored first and the challenge started after, so that the live week is the one
    // prepared for this case.
    StartChallenge();
    const WeekData before = *Current().Week();
    // Cleared after the start, so that only what GameFinish reports is compared.
    analytics.backend.events.clear();
    AnalyticsTools::InstallDateTime = c.installedToday
                                          ? DateTime(2026, 3, 11, 7, 0, 0, 0, DateTimeKind::Local)
                                          : DateTime(2026, 2, 1, 7, 0, 0, 0, DateTimeKind::Local);
    Controller().GameFinish(Level(c.id, c.day, c.tryNumber), c.won);
    EXPECT_EQ(ChallengeEvents(), c.events);
    EXPECT_EQ(*Current().Week(), before) << "the finish reports; it changes nothing";
  }
}

TEST_F(WeeklyProgressTest, FirstTimeFinishEventsGoOnceAcrossWeeks) {
  WeeklyProgressController controller = Controller();
  GameLevelInfo info = Level(26, 2);
  // Finish comes before save, as in play. The win of 26 brings the game event; only 28, the third
  // win of Wednesday, brings the day event and the completed one.
  controller.GameFinish(info, true);
  controller.SaveProgress(info, FakeBoard(3, 3).Save(), true, false);
  for (int32_t id : {27, 28}) {
    info = Level(id, 2);
    controller.GameFinish(info, true);
    controller.SaveProgress(info, FakeBoard(3, 3).Save(), true, false);
  }
  RunQueue();
  EXPECT_EQ(ChallengeEvents(),
            (std::vector<std::string>{"app_challenge_game_ended_first is_today=yes is_install_today=yes",
                                      "app_challenge_day_ended_first is_today=yes is_install_today=yes",
                                      "app_challenge_completed day=actual"}));

  // A week later: first wins and a first full day again, none of the once-ever events again.
  SetLocal(2026, 3, 18, 10, 0);
  StartChallenge();
  const int32_t first = Current().Get(2, 0).LevelID;
  WeeklyProgressController next = Controller();
  for (int slot = 0; slot < 3; ++slot) {
    // Filled by hand because Level() builds its key from kWeek, while these games belong to the
    // week of March 16.
    GameLevelInfo played;
    played.LevelID = first + slot;
    played.Level = Current().CombineID(played.LevelID);
    played.DayIndex = 2;
    played.Day = "actual";
    played.TryNumber = 1;
    next.GameFinish(played, true);
    next.SaveProgress(played, FakeBoard(3, 3).Save(), true, false);
  }
  RunQueue();
  // The list still holds the first week's three events. The new week adds just
  // app_challenge_completed, which is not limited to once.
  EXPECT_EQ(
      ChallengeEvents(),
      (std::vector<std::string>{"app_challenge_game_ended_first is_today=yes is_install_today=yes",
                                "app_challenge_day_ended_first is_today=yes is_install_today=yes",
                                "app_challenge_completed day=actual", "app_challenge_completed day=actual"}));
}

}  // namespace
