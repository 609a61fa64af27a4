/*
 * Drives the watchdog that notices a main loop without heartbeats, and checks what is reported,
 * how often and on which thread. Three tests pass the waiter of a StepGate to ActivateWith: the
 * watchdog's thread waits in it until the test calls Step, so checks happen on demand and not
 * after real intervals. WaitForChecks then holds the test until the check is done. Reports go to
 * CrashReports, to the log or, by way of the dispatcher, to analytics.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "foundation/device/anr/AnrCatcher.h"

namespace {

using namespace std::chrono_literals;

// Lets the test run the watchdog's checks one at a time.
class StepGate {
 public:
  // The returned function holds this, so the gate has to outlive the watchdog's thread. It uses up
  // one step and returns true to allow a check; false means that no more steps will come.
  AnrWatchDog::Waiter Waiter() {
    return [this](std::chrono::milliseconds) {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [this] { return _steps > 0 || _stopped; });
      // Looked at before the steps, so that Open ends the wait even if steps are left over.
      if (_stopped) return false;
      --_steps;
      return true;
    };
  }
  void Step() {
    std::lock_guard lock(_mutex);
    ++_steps;
    _changed.notify_all();
  }
  void Open() {
    std::lock_guard lock(_mutex);
    _stopped = true;
    _changed.notify_all();
  }

 private:
  std::mutex _mutex;
  std::condition_variable _changed;
  int _steps = 0;
  bool _stopped = false;
};

// Collects crash reports from the watchdog's thread.
struct CrashReports {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::string> messages;
  AnrCatcher::CrashSink Sink() {
    return [this](const std::exception& e) {
      std::lock_guard lock(mutex);
      messages.emplace_back(e.what());
      arrived.notify_all();
    };
  }
  // Also true when the reports came before the call, because the condition is looked at before
  // waiting.
  bool WaitFor(size_t count, std::chrono::seconds limit = 20s) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, limit, [&] { return messages.size() >= count; });
  }
  size_t Count() {
    std::lock_guard lock(mutex);
    return messages.size();
  }
};

// Needs a running watchdog. Gives up with false after two million tries, so a dead watchdog thread
// fails the test instead of hanging it.
bool WaitForChecks(uint64_t count) {
  for (int i = 0; i < 2'000'000; ++i) {  // bounded polling of the watchdog's own counter
    if (AnrCatcher::Watchdog()->ChecksDone() >= count) return true;
    std::this_thread::yield();
  }
  return false;
}

class AnrCatcherTest : public ::testing::Test {
 protected:
  ~AnrCatcherTest() override {
    // A thread held in the waiter leaves only on a step or on this, so the gate opens before
    // Shutdown. Both run before gate and crashes are destroyed, which the watchdog's thread may
    // still use.
    gate.Open();
    AnrCatcher::Shutdown();
  }
  StepGate gate;
  CrashReports crashes;
};

TEST_F(AnrCatcherTest, AMainLoopBlockedLongerThanTheIntervalIsReportedOnce) {
  AnrCatcher::SetCrashSink(crashes.Sink());
  AnrCatcher::ActivateWith(20);  // real time, short interval
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  auto heartbeat = AnrCatcher::AttachToFrameLoop(loop);
  loop.RunFrame();
  // The main loop now runs no frame at all: blocked.
  ASSERT_TRUE(crashes.WaitFor(1)) << "no report after the main loop stopped beating";
  EXPECT_EQ(crashes.messages[0], "Detected Application Not Responding!");
  const uint64_t checks = AnrCatcher::Watchdog()->ChecksDone();
  // Three more checks without a beat give a second report the chance to appear.
  ASSERT_TRUE(WaitForChecks(checks + 3));
  EXPECT_EQ(crashes.Count(), 1u) << "one hang, one report";
}

TEST_F(AnrCatcherTest, ABeatingLoopIsNotReportedAndANewHangAfterRecoveryIs) {
  AnrCatcher::SetCrashSink(crashes.Sink());
  AnrCatcher::ActivateWith(5000, gate.Waiter());
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  auto heartbeat = AnrCatcher::AttachToFrameLoop(loop);
  for (uint64_t i = 1; i <= 5; ++i) {
    loop.RunFrame();
    gate.Step();
    // Waits for the check before the next frame, so beats and checks strictly take turns.
    ASSERT_TRUE(WaitForChecks(i));
  }
  EXPECT_EQ(crashes.Count(), 0u);
  gate.Step();  // an interval with no frame: hang
  ASSERT_TRUE(crashes.WaitFor(1));
  loop.RunFrame();  // recovered
  gate.Step();
  // Five checks with beats, one for the hang and this one make 7. This one sees the new beat, so
  // the next silent interval counts as a new hang.
  ASSERT_TRUE(WaitForChecks(7));
  gate.Step();  // hangs again
  ASSERT_TRUE(crashes.WaitFor(2));
}

TEST_F(AnrCatcherTest, AnalyticsHearsOfTheHangOnTheMainThreadEvenWhenItComesLater) {
  engine::MainThreadDispatcher dispatcher;
  AnrCatcher::ActivateWith(5000, gate.Waiter());
  gate.Step();  // no heartbeat at all: a report before analytics exists
  ASSERT_TRUE(WaitForChecks(1));
  EXPECT_EQ(AnrCatcher::PendingAnalytics(), 1);
  dispatcher.Drain();  // the main thread runs the hand-off, but there is no analytics yet
  EXPECT_EQ(AnrCatcher::PendingAnalytics(), 1) << "kept for later";
  int logged = 0;
  const std::thread::id mainThread = std::this_thread::get_id();
  AnrCatcher::SetAnalyticsReporter([&] {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++logged;
  });
  EXPECT_EQ(logged, 1);
  // Ends the first hang; without a beat in between, the next silent check would belong to it and
  // report nothing.
  AnrCatcher::Heartbeat();
  gate.Step();
  ASSERT_TRUE(WaitForChecks(2));
  gate.Step();  // a second hang, now with analytics there
  ASSERT_TRUE(WaitForChecks(3));
  EXPECT_EQ(logged, 1) << "not from the watchdog's thread";
  dispatcher.Drain();
  EXPECT_EQ(logged, 2);
}

TEST_F(AnrCatcherTest, ActivateLogsTheFlagAndStartsOneWatchdogOnlyWhenTrue) {
  LogCapture log;
  AnrCatcher::Activate(false);
  EXPECT_FALSE(AnrCatcher::IsEnable());
  EXPECT_EQ(AnrCatcher::Watchdog(), nullptr);
  AnrCatcher::Activate(true);
  ASSERT_NE(AnrCatcher::Watchdog(), nullptr);
  EXPECT_EQ(AnrCatcher::Watchdog()->TimeoutMilliseconds(), 5000);
  AnrWatchDog* first = AnrCatcher::Watchdog();
  AnrCatcher::Activate(true);
  EXPECT_EQ(AnrCatcher::Watchdog(), first) << "a second activation keeps the running watchdog";
  EXPECT_EQ(log.Count("ANR-WatchDog| IS_ENABLE False"), 1);
  EXPECT_EQ(log.Count("ANR-WatchDog| IS_ENABLE True"), 2);
  EXPECT_EQ(log.Count("ANR-WatchDog| StartWatch"), 1);
}

TEST_F(AnrCatcherTest, ReportsReachTheLogAndAFailingCrashSinkDoesNotStopTheWatchdog) {
  LogCapture log;
  AnrCatcher::SetCrashSink([](const std::exception&) { throw std::runtime_error("sink down"); });
  AnrCatcher::ActivateWith(5000, gate.Waiter());
  gate.Step();
  ASSERT_TRUE(WaitForChecks(1));
  AnrCatcher::Heartbeat();
  gate.Step();
  EXPECT_TRUE(WaitForChecks(2)) << "the watchdog survived the failing sink";
  // One report only, because the second check saw the heartbeat.
  EXPECT_EQ(log.Count("Detected Application Not Responding!"), 1);
}

}  // namespace
