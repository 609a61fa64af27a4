// Local notifications: what a pause and a resume schedule, when, under which ids and texts, and
// how the scheduling routine behaves across frames, pauses and resumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/localization/LocalizationManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/notifications/Notifications.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "social/notifications/LocalNotificationManager.h"
#include "tests/support/ScopedTimeZone.h"

using engine::DateTime;
using engine::DateTimeKind;
using Day = NotificationDay;

namespace {

// Milliseconds are fixed at 0 and the kind at Local, so two results compare equal when their
// written fields match. The kind matters in SetNow, which converts the value to UTC through the
// zone then in force.
DateTime Local(int y, int mo, int d, int h, int mi, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Local);
}

// Tests change the plain fields below and then either read a list straight from the manager's
// Build methods, or call Initialize, fire signals on the bus, run frames and read what the device
// recorded. The manager sees the fields through callbacks, so a change between two calls takes
// effect without making a new manager.
class NotificationsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The configuration is static and outlives a test, so it is cleared before this test's remote
    // service is plugged in and again in TearDown, before that service is destroyed.
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&remote});
    // Texts are drawn at random. A fixed seed makes the draws repeat from run to run, which keeps
    // the tests that collect sets of texts stable.
    Localization::LocalizationManager::SeedRandom(7);
    // The source reads utcNow each time the time is asked for, so SetNow works at any point of a
    // test. It captures this, so TearDown has to remove it before the fixture goes.
    DateTime::SetUtcSource([this] { return utcNow; });
    AnalyticsController::StartSessionFromNotification = false;
  }
  void TearDown() override {
    // The manager goes first, while the bus, the routine host and the device it was built with
    // still exist.
    manager.reset();
    DateTime::SetUtcSource(nullptr);
    RemoteConfigManager::ResetForTests();
    AnalyticsController::StartSessionFromNotification = false;
  }

  // The test's clock is kept in UTC. With the fixture's zone the digits stay the same: 12:00 local
  // is stored as 12:00 UTC. Time stands still until the next call; running frames doesn't move it.
  void SetNow(DateTime local) { utcNow = local.ToUniversalTime(); }

  LocalNotificationManager& Make() {
    // The callbacks capture this and read the fields when they are called, not now. That is why a
    // test may set challengeOpened or sessionStart after Make and still see the effect.
    LocalNotificationManager::Neighbours n;
    n.existsInProgress = [this] { return inProgress; };
    n.challengeAlreadyOnceOpened = [this] { return challengeOpened; };
    n.tutorialCompleted = [this] { return tutorialCompleted; };
    n.tutorialCompletedTime = [this] { return tutorialTime; };
    n.chests = [this] { return chests; };
    n.sessionStartTime = [this] { return sessionStart; };
    n.logRequestPushActionOnce = [this](bool allowed) { permissionLogs.push_back(allowed); };
    // A second call replaces the manager, and references returned earlier then dangle. The
    // neighbours are moved in, so n must not be used after this line.
    manager = std::make_unique<LocalNotificationManager>(bus, routines, device, std::move(n));
    return *manager;
  }

  // Each turn is one frame of the loop, and the scheduling routine puts out at most one
  // notification per frame. Tests that need the whole series run more frames than it has entries.
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }

  // Schedule calls after the last cancel.
  std::vector<NotificationData> SinceCancel() const {
    // This gives what would still be pending on a device: a cancel empties the list and later
    // calls refill it. For the calls cancel, 11, 12, cancel, 11 the result holds the last 11
    // alone.
    std::vector<NotificationData> out;
    for (const auto& call : device.calls) {
      if (call.kind == RecordingNotifications::Call::Kind::CancelAll) {
        out.clear();
      } else {
        out.push_back(call.notification);
      }
    }
    return out;
  }

  // The result points into the given list, so it is valid only as long as that list. With a
  // temporary list it may be used within the same expression but not stored. Null means that no
  // entry has the id.
  static const NotificationData* ById(const std::vector<NotificationData>& list, int id) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.Id() == id; });
    return it == list.end() ? nullptr : &*it;
  }
  static std::vector<int> Ids(const std::vector<NotificationData>& list) {
    std::vector<int> ids;
    for (const auto& n : list) ids.push_back(n.Id());
    return ids;
  }
  // List order is kept, so comparing the result with a vector checks the order of the entries as
  // well as their ids.
  static std::vector<int> IdsOf(const std::vector<NotificationData>& list, Day day) {
    std::vector<int> ids;
    for (const auto& n : list)
      if (n.NotificationDay == day) ids.push_back(n.Id());
    return ids;
  }

  // The zone comes first among the members, so it is in force before the others are built and is
  // undone after they are gone.
  test_support::ScopedTimeZone zone{"UTC0"};
  sdk::FakeRemoteConfigService remote;
  engine::ManualClockSource clock;
  // The declaration order counts from here on: the loop is built on the clock and the routine host
  // on the loop, so each must exist before the next and outlive it.
  engine::FrameLoop loop{clock};
  engine::RoutineHost routines{loop};
  engine::SignalBus bus;
  RecordingNotifications device;
  // WithKind only relabels the value, with no conversion. The default now is noon on a Wednesday,
  // a time at which Day0 can be built.
  DateTime utcNow = Local(2027, 1, 6, 12, 0).WithKind(DateTimeKind::Utc);
  bool inProgress = false;
  bool challengeOpened = false;
  bool tutorialCompleted = false;
  DateTime tutorialTime;
  std::vector<LocalNotificationManager::ChestState> chests;
  // Empty means that no session has started, and the series then counts from the current time.
  std::optional<DateTime> sessionStart;
  std::vector<bool> permissionLogs;
  std::unique_ptr<LocalNotificationManager> manager;
};

// Day0 is due 15 minutes after the pause, and the hour of that due time decides, not the hour of
// the pause. A pause at 9:50 gives 10:05 and is accepted. 21:44 gives 21:59, the last accepted
// minute, while 21:45 gives 22:00 and is dropped.
TEST_F(NotificationsTest, Day0IsBuiltOnlyWhenItsTimeFallsBetweenTenAndTwentyOne) {
  struct Case {
    DateTime now;
    bool built;
    DateTime time;
  };
  const Case cases[] = {
      {Local(2027, 1, 6, 21, 50), false, {}},
      {Local(2027, 1, 6, 9, 50), true, Local(2027, 1, 6, 10, 5)},
      {Local(2027, 1, 6, 21, 44), true, Local(2027, 1, 6, 21, 59)},
      {Local(2027, 1, 6, 21, 45), false, {}},
  };
  Make();
  for (const Case& c : cases) {
    SetNow(c.now);
    const auto list = manager->BuildPauseNotifications();
    const NotificationData* day0 = ById(list, 10);
    ASSERT_EQ(day0 != nullptr, c.built) << c.now.ToString();
    // Without an entry day0 is null, so the checks below must not run.
    if (!c.built) continue;
    EXPECT_EQ(day0->NotificationDay, Day::Day0);
    EXPECT_EQ(day0->TargetTime, c.time);
    // A zero Repeat means a single delivery, unlike the daily reminders, which carry one day here.
    EXPECT_EQ(day0->Repeat.Ticks(), 0);
  }
}

TEST_F(NotificationsTest, Day0TextAndButtonFollowALevelInProgress) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make();
  for (bool progress : {true, false}) {
    inProgress = progress;
    std::set<std::string> keys;
    // The text is drawn anew for each build. If both texts are equally likely, 40 draws miss one
    // of them about twice in 2^40 runs, so the set comparison can ask for exactly the two expected
    // keys.
    for (int i = 0; i < 40; ++i) {
      const auto list = manager->BuildPauseNotifications();
      const NotificationData* day0 = ById(list, 10);
      ASSERT_NE(day0, nullptr);
      keys.insert(day0->Data->at("on_open_screen"));
      EXPECT_EQ(day0->ButtonText, progress ? "notification_button_continue" : "notification_button_new");
    }
    const std::set<std::string> expected =
        progress ? std::set<std::string>{"local_0d_1", "local_0d_2"}
                 : std::set<std::string>{"local_0d_complete_1", "local_0d_complete_2"};
    EXPECT_EQ(keys, expected);
  }
}

// An hour counts only if it is strictly later than now. At exactly 10:00 the morning reminder
// moves to the 7th, at 9:59 it is still due on the 6th, and at 19:30 the three of them move to the
// next day.
TEST_F(NotificationsTest, DailyRemindersGoToTheNextOfTheirHours) {
  Make();
  struct Case {
    DateTime now;
    DateTime morning, afternoon, evening;
  };
  const Case cases[] = {
      {Local(2027, 1, 6, 10, 0), Local(2027, 1, 7, 10, 0), Local(2027, 1, 6, 15, 0), Local(2027, 1, 6, 19, 0)},
      {Local(2027, 1, 6, 9, 59), Local(2027, 1, 6, 10, 0), Local(2027, 1, 6, 15, 0), Local(2027, 1, 6, 19, 0)},
      {Local(2027, 1, 6, 19, 30), Local(2027, 1, 7, 10, 0), Local(2027, 1, 7, 15, 0), Local(2027, 1, 7, 19, 0)},
  };
  for (const Case& c : cases) {
    SetNow(c.now);
    std::vector<NotificationData> list;
    // The method is static and gets only the list to add to, so it takes the current time from the
    // source that SetNow feeds.
    LocalNotificationManager::ScheduleEverydayNotifications(list);
    // This also guards the indexing below: the three entries come in the order morning, afternoon,
    // evening.
    ASSERT_EQ(Ids(list), (std::vector<int>{65, 66, 67}));
    EXPECT_EQ(list[0].TargetTime, c.morning) << c.now.ToString();
    EXPECT_EQ(list[1].TargetTime, c.afternoon) << c.now.ToString();
    EXPECT_EQ(list[2].TargetTime, c.evening) << c.now.ToString();
    for (const auto& n : list) EXPECT_EQ(n.Repeat, engine::TimeSpan::FromDays(1));
  }
}

TEST_F(NotificationsTest, PauseAddsTheFirstChallengeAndEachOpeningChest) {
  SetNow(Local(2027, 1, 6, 12, 0));
  tutorialCompleted = true;
  tutorialTime = Local(2027, 1, 6, 11, 50);
  // The first chest isn't opening, the second gives its time in UTC and the third in local time.
  // Both kinds have to end up as a local target time.
  chests = {{false, {}}, {true, Local(2027, 1, 6, 15, 0).ToUniversalTime()}, {true, Local(2027, 1, 6, 16, 0)}};
  Make();
  auto list = manager->BuildPauseNotifications();
  ASSERT_NE(ById(list, 22), nullptr);
  // 12:20 is 30 minutes after the tutorial was completed at 11:50, and 20 minutes after the pause.
  EXPECT_EQ(ById(list, 22)->TargetTime, Local(2027, 1, 6, 12, 20));
  // The id is 114 plus the chest's position in the list. The first chest isn't opening, so 114 is
  // left out and the others keep 115 and 116 instead of moving up.
  EXPECT_EQ(IdsOf(list, Day::ChestOpen), (std::vector<int>{115, 116}));
  EXPECT_EQ(ById(list, 115)->TargetTime, Local(2027, 1, 6, 15, 0));
  EXPECT_EQ(ById(list, 116)->Data->at("on_open_screen"), "chest_opened_push");

  challengeOpened = true;  // the first challenge is no news any more
  list = manager->BuildPauseNotifications();
  EXPECT_EQ(ById(list, 22), nullptr);
  // One condition is changed at a time: the challenge counts as unopened again, so the missing
  // entry below is due to the unfinished tutorial alone.
  challengeOpened = false;
  tutorialCompleted = false;
  EXPECT_EQ(ById(manager->BuildPauseNotifications(), 22), nullptr);

  // The value "0" switches the daily reminders off. It is read at build time, so the existing
  // manager obeys it at once.
  remote.SetActiveValue("notification_new", "0");
  EXPECT_TRUE(IdsOf(manager->BuildPauseNotifications(), Day::Everyday).empty());
}

TEST_F(NotificationsTest, PauseSchedulesEverythingAtOnceWithoutCancellingAndFlushes) {
  SetNow(Local(2027, 1, 6, 12, 0));
  chests = {{true, Local(2027, 1, 6, 15, 0)}};
  Make();
  bus.Fire<ApplicationPause>();  // not initialised: nothing listens yet
  EXPECT_TRUE(device.calls.empty());
  manager->Initialize();
  // These frames let the series that Initialize started put out its entries, so that they are not
  // mixed up with those of the pause.
  RunFrames(40);
  const size_t before = device.calls.size();
  const int flushes = device.flushes;
  bus.Fire<ApplicationPause>();
  // No frame runs between the two counts, so whatever lies past the old size was scheduled inside
  // the signal itself. A CancelAll among it would fail the kind check below, as a pause must keep
  // the entries of the running series.
  const std::vector<RecordingNotifications::Call> added(device.calls.begin() + static_cast<long>(before),
                                                        device.calls.end());
  std::vector<int> ids;
  for (const auto& call : added) {
    ASSERT_EQ(call.kind, RecordingNotifications::Call::Kind::Schedule);
    ids.push_back(call.notification.Id());
  }
  EXPECT_EQ(ids, (std::vector<int>{10, 65, 66, 67, 114}));
  // The device is flushed once for the whole batch, not once per notification.
  EXPECT_EQ(device.flushes, flushes + 1);
}

// Day1 is the start plus 24 hours. If its hour lies outside 10 to 21, it moves to 17:59 on the
// same date: 23:30 on the 6th gives 23:30 on the 7th, which becomes 17:59 on the 7th. The edges
// are 21:59, which stays, and 22:00, which moves; likewise 10:00 stays and 9:59 moves.
TEST_F(NotificationsTest, Day1IsADayLaterMovedIntoTheHourWindow) {
  Make();
  struct Case {
    DateTime start;
    DateTime day1;
  };
  const Case cases[] = {
      {Local(2027, 1, 6, 23, 30), Local(2027, 1, 7, 17, 59)},
      {Local(2027, 1, 6, 21, 40), Local(2027, 1, 7, 21, 40)},
      {Local(2027, 1, 6, 21, 59), Local(2027, 1, 7, 21, 59)},
      {Local(2027, 1, 6, 22, 0), Local(2027, 1, 7, 17, 59)},
      {Local(2027, 1, 6, 9, 59), Local(2027, 1, 7, 17, 59)},
      {Local(2027, 1, 6, 10, 0), Local(2027, 1, 7, 10, 0)},
  };
  for (const Case& c : cases) {
    // The start is passed in, so the series is built from it and the test doesn't have to set the
    // clock.
    const auto list = manager->BuildSeries(c.start);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].NotificationDay, Day::Day1);
    EXPECT_EQ(list[0].Id(), 11);
    EXPECT_EQ(list[0].TargetTime, c.day1) << c.start.ToString();
  }
}

TEST_F(NotificationsTest, TheDaySeriesHasItsDaysAndIds) {
  Make();
  // Wednesday the 6th.
  const DateTime start = Local(2027, 1, 6, 12, 0);
  // An empty reward table keeps mini game entries out of the list, which leaves the day series and
  // the weekly reminders.
  remote.SetActiveValue("mini_games_notification_rewards", "{}");
  const auto list = manager->BuildSeries(start);
  // Each kind maps to its id and its distance from the start in days. Ids do not follow the order
  // of the list: Day18 has 18 but comes third.
  const std::map<Day, std::pair<int, int>> expected = {
      {Day::Day1, {11, 1}},  {Day::Day2, {12, 2}},   {Day::Day4, {13, 4}},   {Day::Day6, {14, 6}},
      {Day::Day9, {15, 9}},  {Day::Day12, {16, 12}}, {Day::Day15, {17, 15}}, {Day::Day18, {18, 18}},
      {Day::Day21, {19, 21}},
  };
  for (const auto& n : list) {
    auto it = expected.find(n.NotificationDay);
    // A day missing from the list isn't noticed in this loop. The exact id list at the end of the
    // test covers that.
    if (it == expected.end()) continue;
    EXPECT_EQ(n.Id(), it->second.first);
    EXPECT_EQ(n.TargetTime, start.AddDays(it->second.second)) << NotificationDayName(n.NotificationDay);
    EXPECT_EQ(n.Repeat.Ticks(), 0);
  }
  // The filter relies on the enum order: the day kinds up to Day21 have lower values than the
  // Saturday, Monday and reward kinds.
  std::vector<int> dayIds;
  for (const auto& n : list)
    if (static_cast<int>(n.NotificationDay) <= static_cast<int>(Day::Day21)) dayIds.push_back(n.Id());
  // In list order; Day12 falls on Monday the 18th and gives way to that week's Monday reminder.
  EXPECT_EQ(dayIds, (std::vector<int>{11, 12, 18, 13, 14, 17, 19, 15}));
}

TEST_F(NotificationsTest, ChallengeOpenedSwitchesTheDayOneAndTwoTexts) {
  Make();
  remote.SetActiveValue("mini_games_notification_rewards", "{}");
  std::set<std::string> day1, day2;
  challengeOpened = true;
  // If the four texts are equally likely, one of them stays unseen in 60 draws with a chance of
  // 0.75^60, about 3 in 100 million.
  for (int i = 0; i < 60; ++i) {
    const auto list = manager->BuildSeries(Local(2027, 1, 6, 12, 0));
    // Both entries must exist to be dereferenced here. The Wednesday start puts them on Thursday
    // and Friday, where no weekly reminder can take their place.
    day1.insert(ById(list, 11)->Data->at("on_open_screen"));
    day2.insert(ById(list, 12)->Data->at("on_open_screen"));
  }
  EXPECT_EQ(day1, (std::set<std::string>{"local_1d_challenge_1", "local_1d_challenge_2", "local_1d_challenge_3",
                                         "local_1d_challenge_4"}));
  EXPECT_EQ(day2, (std::set<std::string>{"local_2d_challenge_1", "local_2d_challenge_2", "local_2d_challenge_3",
                                         "local_2d_challenge_4"}));
}

TEST_F(NotificationsTest, WeeklyRemindersReplaceADayOnTheirDateExceptDayOne) {
  Make();
  remote.SetActiveValue("mini_games_notification_rewards", "{}");
  // Thursday: Day2 falls on Saturday the 9th and gives way to the Saturday reminder.
  auto list = manager->BuildSeries(Local(2027, 1, 7, 12, 0));
  EXPECT_EQ(ById(list, 12), nullptr);
  ASSERT_NE(ById(list, 310), nullptr);
  EXPECT_EQ(ById(list, 310)->TargetTime, Local(2027, 1, 9, 12, 0));
  // Weekly ids are a base plus the number of the week, 310 to 314 for Saturdays and 320 to 324 for
  // Mondays, so the reminders reach five weeks ahead.
  EXPECT_EQ(IdsOf(list, Day::Saturday), (std::vector<int>{310, 311, 312, 313, 314}));

  // Friday: Day1 falls on Saturday the 9th and stays; that week has no Saturday reminder.
  list = manager->BuildSeries(Local(2027, 1, 8, 12, 0));
  ASSERT_NE(ById(list, 11), nullptr);
  EXPECT_EQ(ById(list, 11)->TargetTime, Local(2027, 1, 9, 12, 0));
  // The ids keep their week numbers when the first week is left out. 311 stays the second
  // Saturday, the 16th, and does not slide into the gap.
  EXPECT_EQ(IdsOf(list, Day::Saturday), (std::vector<int>{311, 312, 313, 314}));
  EXPECT_EQ(ById(list, 311)->TargetTime, Local(2027, 1, 16, 12, 0));

  // Sunday: Day1 falls on Monday the 11th and stays; Mondays start a week later.
  list = manager->BuildSeries(Local(2027, 1, 10, 23, 0));
  // Sunday 23:00 plus 24 hours is Monday 23:00, outside the hour window, so it becomes 17:59. The
  // Monday reminders below are moved in the same way.
  EXPECT_EQ(ById(list, 11)->TargetTime, Local(2027, 1, 11, 17, 59));
  EXPECT_EQ(IdsOf(list, Day::Monday), (std::vector<int>{321, 322, 323, 324}));
  ASSERT_NE(ById(list, 321), nullptr);
  EXPECT_EQ(ById(list, 321)->TargetTime, Local(2027, 1, 18, 17, 59));
}

TEST_F(NotificationsTest, ASaturdayStartIsItsOwnFirstSaturdayAndAMondayStartWaitsAWeek) {
  Make();
  remote.SetActiveValue("mini_games_notification_rewards", "{}");
  auto list = manager->BuildSeries(Local(2027, 1, 9, 8, 0));
  ASSERT_NE(ById(list, 310), nullptr);
  // The start at 8:00 is too early for the window, so the reminder moves to 17:59 on the same
  // Saturday. The last one lies four weeks later: 9 January plus 28 days is 6 February.
  EXPECT_EQ(ById(list, 310)->TargetTime, Local(2027, 1, 9, 17, 59));
  EXPECT_EQ(ById(list, 314)->TargetTime, Local(2027, 2, 6, 17, 59));

  list = manager->BuildSeries(Local(2027, 1, 11, 12, 0));
  EXPECT_EQ(IdsOf(list, Day::Monday), (std::vector<int>{320, 321, 322, 323, 324}));
  ASSERT_NE(ById(list, 320), nullptr);
  ASSERT_NE(ById(list, 324), nullptr);
  // A start on a Monday doesn't count as the first one: 320 is due on the 18th and 324 four weeks
  // after it, on 15 February.
  EXPECT_EQ(ById(list, 320)->TargetTime, Local(2027, 1, 18, 12, 0));
  EXPECT_EQ(ById(list, 324)->TargetTime, Local(2027, 2, 15, 12, 0));
}

TEST_F(NotificationsTest, ASaturdayReminderWhoseTimeHasPassedIsSkippedByTheRoutine) {
  // The session began at 11:00 on a Saturday; the resume comes at 12:00.
  SetNow(Local(2027, 1, 9, 12, 0));
  sessionStart = Local(2027, 1, 9, 11, 0);
  Make().Initialize();
  RunFrames(60);
  // The reminder would be due at 11:00, an hour before now, so it isn't scheduled. The next one,
  // on the 16th, is unaffected.
  EXPECT_EQ(ById(SinceCancel(), 310), nullptr);
  EXPECT_NE(ById(SinceCancel(), 311), nullptr);
  // Without a session the start is now, and that Saturday reminder is due now.
  device.calls.clear();
  SetNow(Local(2027, 1, 9, 10, 30));
  sessionStart.reset();
  bus.Fire<ApplicationUnpause>();
  RunFrames(60);
  ASSERT_NE(ById(SinceCancel(), 310), nullptr);
  // The target equals now to the second and is still scheduled, so only a time strictly before now
  // is skipped. The clock stands at 10:30 through the 60 frames.
  EXPECT_EQ(ById(SinceCancel(), 310)->TargetTime, Local(2027, 1, 9, 10, 30));
}

TEST_F(NotificationsTest, MiniGameRewardsComeAtSevenOnTheirWeekdaysWithTheirData) {
  Make();
  // Wednesday the 6th: the reward time is 19:00 that day.
  remote.SetActiveValue("mini_games_notification_rewards",
                        R"({"wednesday":{"game_id":"wheel","amount":2,"text_id":3},)"
                        R"("thursday":{"game_id":"slot","amount":"4","text_id":"1"},)"
                        R"("monday":{"game_id":"memo","amount":1,"text_id":2},)"
                        R"("funday":{"game_id":"memo","amount":1,"text_id":1},)"
                        R"("friday":{"game_id":"chess","amount":1,"text_id":1},)"
                        R"("saturday":{"game_id":"lotto","amount":-1,"text_id":1},)"
                        R"("sunday":{"game_id":"lotto","amount":1},)"
                        R"("tuesday":"memo"})");
  const auto list = manager->BuildSeries(Local(2027, 1, 6, 12, 0));
  // The id is 210 plus the weekday's number, with Monday as 1: Wednesday gives 213, Thursday 214
  // and Monday 211.
  ASSERT_EQ(IdsOf(list, Day::MiniGameReward), (std::vector<int>{213, 214, 211}));
  const NotificationData* wheel = ById(list, 213);
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(wheel->TargetTime, Local(2027, 1, 13, 19, 0));  // not later than the reward time: a week on
  EXPECT_EQ(wheel->Repeat, engine::TimeSpan::FromDays(7));
  // The whole map is compared, so an extra key would fail too. The amount is passed on as text,
  // and the screen is put together from the game and the text_id: wheel and 3 give
  // local_wheel_reward_3.
  EXPECT_EQ(*wheel->Data, (std::map<std::string, std::string>{{"mini_game_id", "wheel"},
                                                              {"mini_game_amount", "2"},
                                                              {"on_open_screen", "local_wheel_reward_3"}}));
  EXPECT_EQ(ById(list, 214)->TargetTime, Local(2027, 1, 7, 19, 0));
  EXPECT_EQ(ById(list, 214)->Data->at("mini_game_amount"), "4");
  EXPECT_EQ(ById(list, 211)->TargetTime, Local(2027, 1, 11, 19, 0));
  EXPECT_EQ(ById(list, 211)->Data->at("on_open_screen"), "local_memo_reward_2");
}

TEST_F(NotificationsTest, AnUnreadableRewardTableFallsBackToTheBuiltInOne) {
  Make();
  // This is broken JSON, unlike the "{}" of other tests, which is a valid table without entries.
  // The built-in table has a reward for each of the seven weekdays.
  remote.SetActiveValue("mini_games_notification_rewards", "{not json");
  const auto list = manager->BuildSeries(Local(2027, 1, 6, 12, 0));
  EXPECT_EQ(IdsOf(list, Day::MiniGameReward).size(), 7u);
}

TEST_F(NotificationsTest, NoIdIsGivenTwiceInOneSchedule) {
  tutorialCompleted = true;
  // Six opening chests take the ids 114 to 119, which widens the range in which a clash could
  // occur.
  chests.assign(6, {true, Local(2027, 2, 1, 12, 0)});
  Make();
  // Every weekday as a start, with the built-in rewards (three weekdays share the memo game).
  for (int d = 3; d <= 9; ++d) {
    // The hours lie before, inside and after the window of 10 to 21, so the check covers times
    // that are moved as well as those that stay.
    for (int hour : {8, 12, 23}) {
      SetNow(Local(2027, 1, d, hour, 0));
      auto list = manager->BuildSeries(Local(2027, 1, d, hour, 0));
      // The two lists are joined because a pause adds its entries without cancelling the series,
      // so both can be pending together.
      for (auto& n : manager->BuildPauseNotifications()) list.push_back(std::move(n));
      std::set<int> ids;
      for (const auto& n : list) EXPECT_TRUE(ids.insert(n.Id()).second) << "id " << n.Id() << " twice, start " << d;
      // Games repeat among the weekdays, so ids built from the game would collide. Seven entries
      // show that none was dropped to avoid that.
      EXPECT_EQ(IdsOf(list, Day::MiniGameReward).size(), 7u);
    }
  }
}

TEST_F(NotificationsTest, ResumeCancelsBeforeItSchedulesOnePerFrame) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make().Initialize();
  ASSERT_FALSE(device.calls.empty());
  EXPECT_EQ(device.calls[0].kind, RecordingNotifications::Call::Kind::CancelAll);
  // The routine runs its first step inside Initialize, before any frame. Three frames then add one
  // entry each, which makes five calls.
  EXPECT_EQ(device.calls.size(), 2u);  // the cancel and the first notification
  RunFrames(3);
  EXPECT_EQ(device.calls.size(), 5u);
  RunFrames(60);
  // The clock has not moved, so building again from now gives a series of the same length as the
  // one the routine worked through.
  const size_t total = manager->BuildSeries(DateTime::Now()).size();
  EXPECT_EQ(SinceCancel().size(), total);
  EXPECT_FALSE(manager->RoutineRunning());
}

TEST_F(NotificationsTest, TheSeriesCountsFromTheSessionStartElseFromNow) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make().Initialize();
  RunFrames(60);
  EXPECT_EQ(ById(SinceCancel(), 11)->TargetTime, Local(2027, 1, 7, 12, 0));
  sessionStart = Local(2027, 1, 6, 11, 15);
  // A resume reads the session start afresh, cancels the old entries and starts a new series, so
  // Day1 moves from 12:00 to 11:15.
  bus.Fire<ApplicationUnpause>();
  RunFrames(60);
  EXPECT_EQ(ById(SinceCancel(), 11)->TargetTime, Local(2027, 1, 7, 11, 15));
}

TEST_F(NotificationsTest, WithTheDaySeriesOffAResumeOnlyCancels) {
  // The switch has to be set before Initialize, because the routine's first step runs inside that
  // call.
  remote.SetActiveValue("notification_old", "0");
  SetNow(Local(2027, 1, 6, 12, 0));
  Make().Initialize();
  RunFrames(10);
  ASSERT_EQ(device.calls.size(), 1u);
  EXPECT_EQ(device.calls[0].kind, RecordingNotifications::Call::Kind::CancelAll);
  bus.Fire<ApplicationPause>();
  // The switch doesn't affect the pause, which still adds its own entries.
  EXPECT_EQ(device.Scheduled().size(), 4u);  // Day0 and the three daily ones
}

TEST_F(NotificationsTest, APauseDuringAResumesRoutineLeavesNoStaleEntry) {
  SetNow(Local(2027, 1, 6, 12, 0));
  sessionStart = Local(2027, 1, 6, 12, 0);
  Make().Initialize();
  RunFrames(3);
  // Away in the middle of the series: the pause adds its reminders at once, the series goes on.
  bus.Fire<ApplicationPause>();
  const size_t afterPause = device.calls.size();
  RunFrames(2);
  ASSERT_EQ(device.calls.size(), afterPause + 2);  // the series is still going
  // Back with a new session: everything is cancelled and counted from 13:00.
  SetNow(Local(2027, 1, 6, 13, 0));
  sessionStart = Local(2027, 1, 6, 13, 0);
  bus.Fire<ApplicationUnpause>();
  RunFrames(80);
  const auto scheduled = SinceCancel();
  // If the first routine kept running next to the second, its remaining entries would come after
  // the cancel and make this count too large.
  EXPECT_EQ(scheduled.size(), manager->BuildSeries(*sessionStart).size());
  for (const auto& n : scheduled) {
    if (n.NotificationDay == Day::MiniGameReward) continue;  // 19:00 whatever the start
    EXPECT_EQ(n.TargetTime.Hour(), 13) << "a stale entry of the old series: " << n.ToString();
  }
}

TEST_F(NotificationsTest, APauseLetsTheRunningSeriesComplete) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make().Initialize();
  RunFrames(3);
  // No chest is opening and the tutorial isn't completed, so this pause adds four entries: Day0
  // and the three daily ones.
  bus.Fire<ApplicationPause>();
  RunFrames(80);
  // The whole series and the pause's five are scheduled since the resume's cancel.
  EXPECT_EQ(SinceCancel().size(), manager->BuildSeries(DateTime::Now()).size() + 4u);
}

TEST_F(NotificationsTest, ClickReportsTheDataAndMarksTheNextSessionAsOpenedByANotification) {
  SetNow(Local(2027, 1, 6, 12, 0));
  std::vector<NotificationClickData> seen;
  // The event is static and belongs to no single manager. The subscription has to exist before
  // Initialize, because the waiting click is reported inside that call.
  engine::Subscription s = LocalNotificationManager::OnNotificationClicked.Subscribe(
      [&](const NotificationClickData& d) { seen.push_back(d); });
  device.Click(std::map<std::string, std::string>{{"on_open_screen", "local_1d_2"}});
  Make().Initialize();  // a cold start: the device layer's first initialisation reports it
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]->at("on_open_screen"), "local_1d_2");
  EXPECT_TRUE(AnalyticsController::StartSessionFromNotification);
  // Reported once: the next resume reports nothing.
  AnalyticsController::StartSessionFromNotification = false;
  bus.Fire<ApplicationUnpause>();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(AnalyticsController::StartSessionFromNotification);
}

TEST_F(NotificationsTest, AResumeReportsAClickBeforeLaterResumeListeners) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make();
  // Analytics subscribes to the resume after the manager was made, before it is initialised.
  bool flagAtResume = false;
  engine::Subscription analytics =
      bus.Subscribe<ApplicationUnpause>([&] { flagAtResume = AnalyticsController::StartSessionFromNotification; });
  manager->Initialize();
  // A click without data still counts as opening the game from a notification.
  device.Click(std::nullopt);
  bus.Fire<ApplicationUnpause>();
  EXPECT_TRUE(flagAtResume);
}

TEST_F(NotificationsTest, PermissionIsLoggedAsAllowedAtLaunch) {
  Make().Initialize();
  bus.Fire<AppLaunchedSignal>();
  EXPECT_EQ(permissionLogs, (std::vector<bool>{true}));
}

TEST_F(NotificationsTest, DisposeStopsTheSeries) {
  SetNow(Local(2027, 1, 6, 12, 0));
  Make().Initialize();
  // The series is still running here: Initialize has only made the cancel and scheduled the first
  // entry. Neither later frames nor a pause may add a call after this.
  manager->Dispose();
  const size_t calls = device.calls.size();
  RunFrames(30);
  EXPECT_EQ(device.calls.size(), calls);
  bus.Fire<ApplicationPause>();
  EXPECT_EQ(device.calls.size(), calls);
}

TEST(NotificationsDst, DayOneIsTwentyFourHoursAndLaterDaysKeepTheWallClock) {
  // Central Europe: the clocks go forward at 02:00 on Sunday 28 March 2027.
  test_support::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  sdk::FakeRemoteConfigService remote;
  RemoteConfigManager::ResetForTests();
  RemoteConfigManager::Configure({&remote});
  remote.SetActiveValue("mini_games_notification_rewards", "{}");
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::RoutineHost routines{loop};
  engine::SignalBus bus;
  RecordingNotifications device;
  // No neighbour callbacks are supplied, so BuildSeries has to work without them.
  LocalNotificationManager manager(bus, routines, device, {});
  const DateTime start = Local(2027, 3, 27, 20, 30);  // Saturday evening
  const auto list = manager.BuildSeries(start);
  // The lookup returns list.end() when the id is absent, so each result is compared with it before
  // use.
  auto find = [&](int id) { return std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.Id() == id; }); };
  ASSERT_NE(find(11), list.end());
  // 20:30 on Saturday is 19:30 UTC. A day later that is 19:30 UTC again, which reads 21:30 in
  // summer time and is still inside the hour window.
  EXPECT_EQ(find(11)->TargetTime, Local(2027, 3, 28, 21, 30));  // 24 hours of real time
  // Calendar days keep the wall clock: Day4 on Wednesday, the first Monday (on Day2's date).
  ASSERT_NE(find(13), list.end());
  EXPECT_EQ(find(13)->TargetTime, Local(2027, 3, 31, 20, 30));
  ASSERT_NE(find(320), list.end());
  EXPECT_EQ(find(320)->TargetTime, Local(2027, 3, 29, 20, 30));
  EXPECT_EQ(find(12), list.end());
  // The static configuration points at the local remote, so it has to let go before this function
  // ends.
  RemoteConfigManager::ResetForTests();
}

TEST(NotificationsEmoji, SurrogatesGoOnSdk22AndStayOnSdk23) {
  const std::string text = "Win \xF0\x9F\x8F\x86 today \xE2\x98\x85!";  // a cup (beyond the BMP), a star (BMP)
  // Characters of four UTF-8 bytes are removed and those of three bytes stay. Only the character
  // itself goes, so the spaces on both sides of the cup remain as two.
  EXPECT_EQ(LocalNotificationManager::FilterEmoji(text, 22), "Win  today \xE2\x98\x85!");
  EXPECT_EQ(LocalNotificationManager::FilterEmoji(text, 21), "Win  today \xE2\x98\x85!");
  EXPECT_EQ(LocalNotificationManager::FilterEmoji(text, 23), text);
  // These are the first two bytes of a four-byte sequence. They are dropped together, so no half
  // character is left in the text.
  EXPECT_EQ(LocalNotificationManager::FilterEmoji("\xF0\x9F", 22), "");  // a cut sequence goes whole
}

TEST(NotificationDataTest, IdIsTheExplicitOneElseTheKindPlusAHundred) {
  NotificationData n;
  n.NotificationDay = NotificationDay::ChestOpen;
  EXPECT_EQ(n.Id(), 114);
  n.SetId(0);
  // Zero is a valid explicit id. Only a negative one, as below, brings back the kind's value plus
  // 100, here 14 + 100.
  EXPECT_EQ(n.Id(), 0);
  n.SetCustomID(-5);
  EXPECT_EQ(n.Id(), 114);
  n.Title = "T";
  n.Message = "B";
  n.TargetTime = DateTime(2027, 1, 6, 19, 0, 0, 0, DateTimeKind::Local);
  n.Repeat = engine::TimeSpan::FromDays(7);
  // The repeat is written as days, then hours, minutes and seconds, so seven days read 7.00:00:00.
  EXPECT_EQ(n.ToString(), "Notification: ChestOpen\nT\nB\n2027-01-06 19:00:00\n7.00:00:00");
}

}  // namespace
