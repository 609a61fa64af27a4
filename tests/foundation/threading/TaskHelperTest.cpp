/*
 * Exercises timed, per-tick and conditional waits inside routines, their cancellation, and the two
 * managers that host routines. Start runs a routine up to its first real suspension, and later
 * progress comes from Frame, which runs the loop first and moves the clock afterwards. The end of
 * a wait is therefore seen in the frame after the clock step that reached it.
 */
#include "foundation/threading/TaskHelper.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "ThreadingFixture.h"
#include "foundation/threading/CoroutineManager.h"

namespace {

class TaskHelperTest : public ThreadingTest {
 protected:
  // Runs the routine; returns the clock time (ms) when it finished, or nothing within maxFrames.
  template <typename MakeRoutine>
  std::optional<long long> FinishTime(MakeRoutine make, int stepMs, int maxFrames = 50) {
    std::optional<long long> finishedAt;
    // The lambda is a named local because a coroutine reaches its captures through the lambda
    // object, which has to outlive the suspended routine.
    auto body = [&]() -> engine::Routine {
      co_await make();
      finishedAt = NowMs();
    };
    _runtime->Routines().Start(body());
    // The routine may already have ended inside Start, and then no frame runs. finishedAt holds
    // the clock as it stood during the last frame, before Frame added its step.
    for (int i = 0; i < maxFrames && !finishedAt; ++i) Frame(stepMs);
    return finishedAt;
  }
};

engine::Routine Wait(double seconds) {
  co_await TaskHelper::WaitTime(seconds);
}
engine::Routine Tick() {
  co_await TaskHelper::WaitTick();
}

TEST_F(TaskHelperTest, WaitTimeTruncatesToWholeMillisecondsAndNonPositiveIsImmediate) {
  EXPECT_TRUE(TaskHelper::WaitTime(0).await_ready());
  EXPECT_TRUE(TaskHelper::WaitTime(-3.5).await_ready());
  EXPECT_EQ(TaskHelper::WaitTime(0.0015).Milliseconds(), 1);
  EXPECT_EQ(TaskHelper::WaitTime(0.0009).Milliseconds(), 0);
  EXPECT_EQ(TaskHelper::WaitTime(10).Milliseconds(), 10000);
  EXPECT_EQ(TaskHelper::WaitTick().Milliseconds(), 16);

  // Immediate waits finish inside Start, before any frame.
  bool done = false;
  auto immediate = [&]() -> engine::Routine {
    co_await TaskHelper::WaitTime(0);
    co_await TaskHelper::WaitTime(-1);
    done = true;
  };
  _runtime->Routines().Start(immediate());
  EXPECT_TRUE(done);

  // 0.0015 s waits 1 ms: with 1 ms frames it ends at 1 ms, not 2.
  EXPECT_EQ(FinishTime([] { return Wait(0.0015); }, 1), 1);
}

TEST_F(TaskHelperTest, WaitTickWaitsSixteenMillisecondsAtSixtyFrames) {
  // With 4 ms steps the frames run at 0, 4, 8, 12 and 16 ms, so the fifth is the first to see 16
  // ms elapsed.
  EXPECT_EQ(FinishTime([] { return Tick(); }, 4), 16);
}

TEST_F(TaskHelperTest, CancelledWaitThrowsInsideTheRoutine) {
  CancellationTokenSource source;
  std::string outcome;
  auto body = [&]() -> engine::Routine {
    try {
      co_await TaskHelper::WaitTime(10.0, source.Token());
      outcome = "completed";
    } catch (const TaskCanceledException& e) {
      outcome = std::string("cancelled: ") + e.what();
    }
  };
  _runtime->Routines().Start(body());
  Frame(100);
  // 100 ms of the 10 s have passed, so the wait is still pending. The frame after the cancel gives
  // the routine a chance to resume and catch.
  source.Cancel();
  Frame(100);
  EXPECT_EQ(outcome, "cancelled: A task was canceled.");

  // Already cancelled: the error comes at once; a wait that ran out before a cancel completes.
  std::string early;
  auto already = [&]() -> engine::Routine {
    try {
      co_await TaskHelper::WaitTime(1.0, source.Token());
    } catch (const TaskCanceledException&) {
      early = "cancelled";
    }
  };
  _runtime->Routines().Start(already());
  EXPECT_EQ(early, "cancelled");

  CancellationTokenSource late;
  std::string lateOutcome;
  auto runsOut = [&]() -> engine::Routine {
    co_await TaskHelper::WaitTime(0.01, late.Token());
    lateOutcome = "completed";
  };
  _runtime->Routines().Start(runsOut());
  Frame(10);
  // The first frame ran at 0 ms and this one runs at 10 ms, where the 0.01 s wait ends, so the
  // cancel below comes too late to matter.
  Frame(10);
  late.Cancel();
  EXPECT_EQ(lateOutcome, "completed");
}

TEST_F(TaskHelperTest, WaitUntilErrorsComeOutOfTheAwait) {
  std::string caught;
  auto body = [&]() -> engine::Routine {
    try {
      co_await TaskHelper::WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    } catch (const std::exception& e) {
      caught = e.what();
    }
  };
  _runtime->Routines().Start(body());
  // No frame has run: the condition is first evaluated inside Start, and its exception passes
  // through co_await into the routine's own catch.
  EXPECT_EQ(caught, "condition broke");
}

TEST_F(TaskHelperTest, CoroutineManagersHostRoutinesAndStopThemOnDispose) {
  CoroutineManager manager(_runtime->Loop());
  // The instance is registered by Initialize, not by the constructor.
  EXPECT_EQ(CoroutineManager::Instance(), nullptr);
  manager.Initialize();
  EXPECT_EQ(CoroutineManager::Instance(), &manager);
  auto forever = []() -> engine::Routine {
    for (;;) co_await engine::NextFrame();
  };
  engine::RoutineHandle running = manager.StartCoroutine(forever());
  Frame();
  manager.Dispose();
  EXPECT_FALSE(running.IsRunning());

  GlobalCoroutineManager& global = GlobalCoroutineManager::Instance();
  EXPECT_EQ(&GlobalCoroutineManager::Instance(), &global);
  engine::RoutineHandle onGlobal = global.StartCoroutine(forever());
  Frame();
  EXPECT_TRUE(onGlobal.IsRunning());
  _runtime->Loop().Lifecycle().QuitRequested();  // the application quits
  EXPECT_FALSE(onGlobal.IsRunning());
  GlobalCoroutineManager::DestroyInstance();
}

}  // namespace
