/*
 * Drives a MainTimer through Tick and checks its two independent jobs. A one-second countdown is
 * fed by the frame delta and raises EverySecondTime, while one-shot calls, kept under integer
 * keys, become due when their time is compared with the current local time. Step changes the delta
 * and Advance moves the manual clock, so a test can move either one alone. Handlers write to
 * `calls` and captured errors go to `logged`, and the tests compare the contents in order.
 */
#include "foundation/timer/MainTimer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/logging/DDebug.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

class MainTimerTest : public ::testing::Test {
 protected:
  // The timer receives a function that reads `delta`, not a value, so Step can change the frame
  // length after construction.
  MainTimerTest()
      : now(DateTime(2026, 3, 2, 12, 0, 0, 0, engine::DateTimeKind::Utc)), timer([this] { return delta; }) {
    timer.Initialize();
    DDebug::SetLogLevelType(DDebug::LogLevel::Error);
    DDebug::SetSink([this](DDebug::LogLevel, std::string_view channel, std::string_view text) {
      logged.push_back(std::string(channel) + ": " + std::string(text));
    });
  }
  ~MainTimerTest() override {
    // The sink captures `this`, so it has to be cleared before `logged` is destroyed along with
    // the other members.
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
  }
  void Step(double seconds) {
    delta = seconds;
    timer.Tick();
  }
  static DateTime LocalNow() { return DateTime::Now(); }

  // Declared before the timer, so the clock is already fixed when the timer is built and is
  // released after the timer is gone.
  engine::ScopedManualNow now;
  double delta = 0;
  MainTimer timer;
  std::vector<std::string> calls;
  std::vector<std::string> logged;
};

TEST_F(MainTimerTest, RaisesOncePerWholeSecondWithCatchUp) {
  struct Case {
    const char* name;
    std::vector<double> frames;
    int raises;
    double left;
  };
  const Case cases[] = {
      {"under a second", {0.8}, 0, 0.2},
      {"long frame with 0.2 s left", {0.8, 3.5}, 4, 0.7},
      {"exactly one second is not yet more", {1.0}, 0, 0.0},
      {"first raise just after one second", {1.0, 0.001}, 1, 0.999},
      {"small frames add up", {0.3, 0.3, 0.3, 0.3}, 1, 0.8},
      {"zero frames", {0, 0, 0}, 0, 1.0},
  };
  for (const Case& c : cases) {
    // A new timer per row starts with a full second left. In the second row 0.8 leaves 0.2, then
    // 3.5 takes the countdown to -3.3, and four raises bring it back to 0.7. A raise needs a value
    // below zero, so a frame of exactly 1.0 stops at 0.0 without one.
    MainTimer fresh([this] { return delta; });
    fresh.Initialize();
    int raises = 0;
    auto sub = fresh.EverySecondTime.Subscribe([&] { ++raises; });
    for (double frame : c.frames) {
      delta = frame;
      fresh.Tick();
    }
    EXPECT_EQ(raises, c.raises) << c.name;
    EXPECT_NEAR(fresh.SecondsToNextRaise(), c.left, 1e-9) << c.name;
  }
}

TEST_F(MainTimerTest, SecondCounterAdvancesWithoutHandlers) {
  // The countdown goes from 1 to -1.5, and two unheard seconds bring it to 0.5. Had it stood still
  // without handlers, the 0.6 step below would leave 0.4 and raise nothing.
  Step(2.5);
  EXPECT_NEAR(timer.SecondsToNextRaise(), 0.5, 1e-9);
  int raises = 0;
  auto sub = timer.EverySecondTime.Subscribe([&] { ++raises; });
  Step(0.6);
  EXPECT_EQ(raises, 1);
}

TEST_F(MainTimerTest, PastCallRunsAtNextTickOnceAndIsRemoved) {
  timer.Subscribe(
      MainTimer::CHALLENGE_KEY, [&] { calls.push_back("past"); }, LocalNow() - TimeSpan::FromSeconds(5));
  EXPECT_TRUE(calls.empty());  // subscribing does not run it
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"past"}));
  EXPECT_FALSE(timer.HasCall(MainTimer::CHALLENGE_KEY));
  Step(0.016);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MainTimerTest, CallAtExactlyNowIsNotDueUntilTimeMoves) {
  timer.Subscribe(
      MainTimer::SHOP_DAILY_BONUS, [&] { calls.push_back("bonus"); }, LocalNow());
  // Step does not move `now`, so the call's time equals the current time here; a call is due when
  // its time is strictly earlier.
  Step(0.016);
  EXPECT_TRUE(calls.empty());
  now.Advance(TimeSpan(1));  // one tick of 100 ns later
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"bonus"}));
}

TEST_F(MainTimerTest, FutureCallWaitsForItsTime) {
  timer.Subscribe(
      7, [&] { calls.push_back("later"); }, LocalNow() + TimeSpan::FromMinutes(1));
  Step(1);
  // The clock stands at 59 s of the 60 after this and at 61 s after the next Advance. The
  // one-second deltas given to Step do not count toward the call.
  now.Advance(TimeSpan::FromSeconds(59));
  Step(1);
  EXPECT_TRUE(calls.empty());
  now.Advance(TimeSpan::FromSeconds(2));
  Step(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"later"}));
}

TEST_F(MainTimerTest, DueCallsRunInTheOrderAddedInOneTick) {
  const DateTime past = LocalNow() - TimeSpan::FromSeconds(1);
  timer.Subscribe(
      5, [&] { calls.push_back("five"); }, past);
  timer.Subscribe(
      9, [&] { calls.push_back("nine"); }, LocalNow() + TimeSpan::FromHours(1));
  timer.Subscribe(
      2, [&] { calls.push_back("two"); }, past - TimeSpan::FromSeconds(10));
  // "two" has the earlier time yet runs second, because the order comes from the list and not from
  // the due times. Key 9 is passed over and kept.
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"five", "two"}));
  EXPECT_TRUE(timer.HasCall(9));
  EXPECT_EQ(timer.CallCount(), 1u);
}

TEST_F(MainTimerTest, SubscribeReplacesAndSubscribeNewKeeps) {
  const DateTime past = LocalNow() - TimeSpan::FromSeconds(1);
  timer.Subscribe(
      1, [&] { calls.push_back("old"); }, past);
  timer.Subscribe(
      1, [&] { calls.push_back("new"); }, past);
  EXPECT_EQ(timer.CallCount(), 1u);

  EXPECT_TRUE(timer.SubscribeNew(
      2, [&] { calls.push_back("first"); }, past));
  EXPECT_FALSE(timer.SubscribeNew(
      2, [&] { calls.push_back("second"); }, past));
  EXPECT_EQ(timer.CallCount(), 2u);

  // Key 1 runs just its replacement, while key 2 still has its first call because SubscribeNew
  // refused the second.
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"new", "first"}));
}

TEST_F(MainTimerTest, UnsubscribeReportsWhetherACallWasRemoved) {
  EXPECT_FALSE(timer.Unsubscribe(3));
  timer.Subscribe(
      3, [&] { calls.push_back("three"); }, LocalNow() - TimeSpan::FromSeconds(1));
  EXPECT_TRUE(timer.Unsubscribe(3));
  EXPECT_FALSE(timer.Unsubscribe(3));
  // The call's time is already past, so it would run in this tick if its entry were still there.
  Step(0.016);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MainTimerTest, CallsMayEditTheListWhileTheWalkRuns) {
  const DateTime past = LocalNow() - TimeSpan::FromSeconds(1);
  timer.Subscribe(
      1,
      [&] {
        calls.push_back("one");
        timer.Unsubscribe(3);  // a later due call that must not run
        timer.Subscribe(
            4, [&] { calls.push_back("four"); }, past);  // appended and already due
        timer.Subscribe(
            5, [&] { calls.push_back("five"); }, LocalNow() + TimeSpan::FromHours(1));
      },
      past);
  timer.Subscribe(
      2, [&] { calls.push_back("two"); }, past);
  timer.Subscribe(
      3, [&] { calls.push_back("three"); }, past);
  // The walk has to follow changes made by the calls it runs: key 3 is gone before its turn, key 4
  // is reached at the end of the same tick, and key 5 stays because it is not due.
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "two", "four"}));
  EXPECT_TRUE(timer.HasCall(5));
  EXPECT_EQ(timer.CallCount(), 1u);
}

TEST_F(MainTimerTest, CallThatSubscribesItsKeyForThePastRunsOncePerTick) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    timer.Subscribe(MainTimer::NEXT_CHALLENGE_KEY, again, LocalNow() - TimeSpan::FromSeconds(1));
  };
  timer.Subscribe(MainTimer::NEXT_CHALLENGE_KEY, again, LocalNow() - TimeSpan::FromSeconds(1));
  // A call that puts its own key back with a past time has to wait for the next Tick, otherwise
  // this one would never end. A different key added during the walk may still run in the same
  // tick.
  Step(0.016);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(timer.HasCall(MainTimer::NEXT_CHALLENGE_KEY));
  Step(0.016);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(timer.Unsubscribe(MainTimer::NEXT_CHALLENGE_KEY));
}

TEST_F(MainTimerTest, CallThatSubscribesItsKeyForLaterWaits) {
  int runs = 0;
  timer.Subscribe(
      MainTimer::SHOP_CRAFTING_BONUS,
      [&] {
        ++runs;
        timer.Subscribe(
            MainTimer::SHOP_CRAFTING_BONUS, [&] { ++runs; }, LocalNow() + TimeSpan::FromSeconds(10));
      },
      LocalNow() - TimeSpan::FromSeconds(1));
  // Removing the finished call must not take along the new one it has just stored under the same
  // key. The second step comes before the 10 s are up, so `runs` stays at 1 until the clock moves
  // 11 s.
  Step(0.016);
  Step(0.016);
  EXPECT_EQ(runs, 1);
  now.Advance(TimeSpan::FromSeconds(11));
  Step(0.016);
  EXPECT_EQ(runs, 2);
}

TEST_F(MainTimerTest, ThrowingSecondHandlerIsLoggedAndTheOthersStillRun) {
  int before = 0, after = 0;
  auto a = timer.EverySecondTime.Subscribe([&] { ++before; });
  auto b = timer.EverySecondTime.Subscribe([] { throw std::runtime_error("view gone"); });
  auto c = timer.EverySecondTime.Subscribe([&] { ++after; });
  timer.Subscribe(
      1, [&] { calls.push_back("call"); }, LocalNow() - TimeSpan::FromSeconds(1));
  // The countdown drops from 1 to -2.5 and needs three raises. In each raise the middle handler
  // throws, so there are three log entries, while the handlers on either side count to 3 and the
  // timed call still runs.
  Step(3.5);
  EXPECT_EQ(before, 3);
  EXPECT_EQ(after, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"call"}));
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], "exception: std::runtime_error: view gone");
}

TEST_F(MainTimerTest, ThrowingHandlerSubscribedThroughTheBaseEventDoesNotStopTheTick) {
  int raises = 0;
  // A handler added through the base type gets the same protection: a 2.5 s step needs two raises,
  // both take place, and each leaves one log entry.
  engine::Event<>& plain = timer.EverySecondTime;
  auto a = plain.Subscribe([&] {
    ++raises;
    throw std::runtime_error("plain");
  });
  timer.Subscribe(
      1, [&] { calls.push_back("call"); }, LocalNow() - TimeSpan::FromSeconds(1));
  Step(2.5);
  EXPECT_EQ(raises, 2);  // every second is still raised
  EXPECT_EQ(calls, (std::vector<std::string>{"call"}));
  EXPECT_EQ(logged.size(), 2u);
}

TEST_F(MainTimerTest, ThrowingCallIsLoggedRemovedAndTheNextDueCallStillRuns) {
  const DateTime past = LocalNow() - TimeSpan::FromSeconds(1);
  int throws = 0;
  timer.Subscribe(
      1,
      [&] {
        ++throws;
        throw std::logic_error("broken call");
      },
      past);
  timer.Subscribe(
      2, [&] { calls.push_back("two"); }, past);
  Step(0.016);
  EXPECT_EQ(calls, (std::vector<std::string>{"two"}));
  EXPECT_EQ(logged, (std::vector<std::string>{"exception: std::logic_error: broken call"}));
  // A second tick shows that the failed call has left the list: `throws` stays at 1.
  Step(0.016);
  EXPECT_EQ(throws, 1);
  EXPECT_EQ(timer.CallCount(), 0u);
}

TEST_F(MainTimerTest, CallsSubscribedBeforeInitializeAreKept) {
  MainTimer early([this] { return delta; });
  early.Subscribe(
      1, [&] { calls.push_back("early"); }, LocalNow() - TimeSpan::FromSeconds(1));
  // Initialize must leave the call list as it is, since callers may subscribe earlier.
  early.Initialize();
  early.Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"early"}));
}

}  // namespace
