/*
 * Tests coroutines that a RoutineHost runs on a FrameLoop. Start runs a routine up to its first
 * real wait; after that the loop's frames resume it when its awaitable is due. Awaiting another
 * Routine runs it as a child on the same host, and the parent goes on when the child ends, fails
 * or is stopped. Exceptions that escape a routine go to the global reporter, which the fixture
 * redirects into a log. Several bodies are lambdas with captures, so the closure has to outlive
 * the routine made from it.
 */
#include "engine/core/Routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ExceptionReport.h"

namespace {

using engine::FrameClock;
using engine::FrameLoop;
using engine::ManualClockSource;
using engine::Routine;
using engine::RoutineHost;

using Log = std::vector<std::string>;

// Lets the captureless Capture function reach the log of the fixture now running; SetUp points it
// there before installing the reporter.
std::vector<std::string>* g_reported = nullptr;
void Capture(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    g_reported->push_back(ex.what());
  }
}

// Gives each test its own clock, loop and host, and keeps the reporter installed for exactly the
// span of the test.
class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reported = &reported;
    engine::SetExceptionReporter(&Capture);
  }
  void TearDown() override { engine::SetExceptionReporter(nullptr); }

  // Runs a frame, then moves time on: frame k (1-based) starts at real time (k - 1) * dt.
  void Frames(int n, double dt = 0.125) {
    for (int i = 0; i < n; ++i) {
      loop.RunFrame();
      source.Advance(dt);
    }
  }
  // Tags a log entry with the current frame number, so one comparison checks both order and
  // timing.
  std::string Mark(const std::string& what) { return what + "@" + std::to_string(loop.Clock().FrameCount()); }

  // The order of these members matters: the loop is built on the source and the host on the loop,
  // so destruction runs host first, while what it depends on still exists.
  ManualClockSource source;
  FrameLoop loop{source};
  RoutineHost host{loop};
  Log reported;
};

Routine AwaitNextFrame() {
  co_await engine::NextFrame();
}
Routine AwaitSeconds(double s) {
  co_await engine::WaitSeconds(s);
}
Routine AwaitRealtime(double s) {
  co_await engine::WaitSecondsRealtime(s);
}

TEST_F(Routines, EachAwaitableResumesInTheExpectedFrame) {
  struct Case {
    const char* name;
    double timeScale;
    std::function<Routine(const FrameLoop&)> body;
    // Frame in which the wait ends, counted from 1; 0 means it must not end within the frames run.
    uint64_t resumeFrame;
  };
  // Routines start before frame 1, and frame k begins at (k - 1) * 0.125 real seconds. Half a
  // second is therefore reached in frame 5. At half speed a frame adds 0.0625 game seconds, so 0.5
  // takes until frame 9, while the realtime wait ignores the scale and still ends in frame 5.
  const std::vector<Case> cases = {
      {"next frame", 1.0, [](const FrameLoop&) { return AwaitNextFrame(); }, 1},
      {"0.5 game seconds", 1.0, [](const FrameLoop&) { return AwaitSeconds(0.5); }, 5},
      {"0.5 game seconds at half speed", 0.5, [](const FrameLoop&) { return AwaitSeconds(0.5); }, 9},
      {"0 game seconds still costs a frame", 1.0, [](const FrameLoop&) { return AwaitSeconds(0); }, 1},
      {"0.5 real seconds at half speed", 0.5, [](const FrameLoop&) { return AwaitRealtime(0.5); }, 5},
      {"game time stopped", 0.0, [](const FrameLoop&) { return AwaitSeconds(0.25); }, 0},
      {"until frame 3", 1.0,
       [](const FrameLoop& l) -> Routine {
         co_await engine::WaitUntil([&l] { return l.Clock().FrameCount() >= 3; });
       },
       3},
      {"while before frame 4", 1.0,
       [](const FrameLoop& l) -> Routine {
         co_await engine::WaitWhile([&l] { return l.Clock().FrameCount() < 4; });
       },
       4},
  };
  for (const Case& c : cases) {
    // Every case gets a fresh clock, loop and host, because frame numbers and time scale would
    // otherwise carry over from the one before.
    ManualClockSource src;
    FrameLoop l(src);
    RoutineHost h(l);
    l.Clock().SetTimeScale(c.timeScale);
    uint64_t resumedAt = 0;
    bool resumed = false;
    auto outer = [&]() -> Routine {
      co_await c.body(l);
      resumed = true;
      resumedAt = l.Clock().FrameCount();
    };
    h.Start(outer());
    // Twelve frames leave room for the latest expected resume, frame 9, and bound the case whose
    // game time stands still.
    for (int i = 0; i < 12 && !resumed; ++i) {
      l.RunFrame();
      src.Advance(0.125);
    }
    if (c.resumeFrame == 0) {
      EXPECT_FALSE(resumed) << c.name;
    } else {
      EXPECT_TRUE(resumed) << c.name;
      EXPECT_EQ(resumedAt, c.resumeFrame) << c.name;
    }
  }
}

TEST_F(Routines, FirstStepRunsBeforeStartReturnsAndSatisfiedPredicatesCostNoFrame) {
  bool started = false, pastPredicate = false, done = false;
  auto body = [&]() -> Routine {
    started = true;
    // The predicate is already true, so the routine passes this wait without suspending and gets
    // to NextFrame while Start is still running.
    co_await engine::WaitUntil([] { return true; });
    pastPredicate = true;
    co_await engine::NextFrame();
    done = true;
  };
  auto handle = host.Start(body());
  EXPECT_TRUE(started);
  EXPECT_TRUE(pastPredicate);
  EXPECT_FALSE(done);
  EXPECT_TRUE(handle.IsRunning());
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(host.RunningCount(), 0u);
}

TEST_F(Routines, EndOfFrameResumesAfterRenderOfTheSameFrame) {
  std::vector<std::string> order;
  auto render = loop.AddPhaseHandler(engine::FramePhase::Render, [&](const FrameClock& c) {
    order.push_back("render@" + std::to_string(c.FrameCount()));
  });
  // A lambda coroutine keeps using its closure: the closure must outlive the routine.
  auto atEnd = [&]() -> Routine {
    co_await engine::WaitEndOfFrame();
    order.push_back(std::string("end:") + engine::ToString(loop.CurrentPhase()) + "@" +
                    std::to_string(loop.Clock().FrameCount()));
    co_await engine::WaitEndOfFrame();  // awaited in EndOfFrame: the next frame's end
    order.push_back("end again@" + std::to_string(loop.Clock().FrameCount()));
  };
  auto inUpdate = loop.AddPhaseHandler(engine::FramePhase::Update, [&](const FrameClock& c) {
    // Started in the Update phase of frame 2, so the first wait can still be met at the end of
    // that same frame.
    if (c.FrameCount() == 2) host.Start(atEnd());
  });
  Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"render@1", "render@2", "end:EndOfFrame@2", "render@3",
                                             "end again@3"}));
}

// Waits the given number of frames, then ends normally or throws. The log is held by reference and
// must outlive the routine.
Routine Child(Log& log, int frames, bool fail) {
  log.push_back("child start");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  if (fail) throw std::runtime_error("child failed");
  log.push_back("child end");
}

TEST_F(Routines, NestedRoutineResumesItsParentInTheFrameItEnds) {
  Log log;
  auto parent = [&]() -> Routine {
    log.push_back("parent start");
    co_await Child(log, 2, false);
    log.push_back(Mark("parent after child"));
    co_await Child(log, 0, false);  // ends in its first step: no frame lost
    log.push_back(Mark("parent after quick child"));
  };
  host.Start(parent());
  // The waiting parent and its child both count as running.
  EXPECT_EQ(host.RunningCount(), 2u);
  Frames(3);
  // The child's two waits end in frames 1 and 2, and the parent resumes within frame 2. The second
  // child never suspends, so the last entry carries frame 2 as well.
  EXPECT_EQ(log, (Log{"parent start", "child start", "child end", "parent after child@2", "child start",
                      "child end", "parent after quick child@2"}));
  EXPECT_EQ(host.RunningCount(), 0u);
}

TEST_F(Routines, ExceptionEndsOnlyTheFailingRoutineAndItsAwaiterGoesOn) {
  Log log;
  auto parent = [&]() -> Routine {
    // The child's exception is reported, not rethrown here; the parent continues as if the child
    // had ended normally, still in frame 1.
    co_await Child(log, 1, true);
    log.push_back(Mark("parent goes on"));
  };
  auto thrower = [&]() -> Routine {
    co_await engine::NextFrame();
    throw std::logic_error("top-level failure");
  };
  host.Start(parent());
  auto failing = host.Start(thrower());
  Frames(2);
  EXPECT_EQ(log, (Log{"child start", "parent goes on@1"}));
  EXPECT_EQ(reported, (Log{"child failed", "top-level failure"}));
  EXPECT_FALSE(failing.IsRunning());
  EXPECT_EQ(host.RunningCount(), 0u);
}

TEST_F(Routines, ThrowingPredicateSurfacesInsideTheRoutine) {
  std::string caught;
  int calls = 0;
  auto body = [&]() -> Routine {
    try {
      co_await engine::WaitUntil([&]() -> bool {
        // The first call happens during Start and returns false, so the throw comes from the check
        // in a later frame. It surfaces at the co_await, where the routine's own handler takes it
        // and nothing is reported.
        if (++calls == 2) throw std::runtime_error("predicate failed");
        return false;
      });
    } catch (const std::exception& e) {
      caught = e.what();
    }
  };
  host.Start(body());
  Frames(2);
  EXPECT_EQ(caught, "predicate failed");
  EXPECT_TRUE(reported.empty());
}

// Lives as a local inside a coroutine; its destructor proves that the coroutine frame was really
// destroyed, not merely left suspended.
struct Flag {
  bool* destroyed;
  ~Flag() { *destroyed = true; }
};

TEST_F(Routines, StopAllDestroysFramesAndNothingResumesAfterwards) {
  bool localDestroyed = false, childLocalDestroyed = false;
  int steps = 0;
  auto child = [&]() -> Routine {
    Flag f{&childLocalDestroyed};
    for (;;) co_await engine::NextFrame();
  };
  auto body = [&]() -> Routine {
    Flag f{&localDestroyed};
    for (;;) {
      ++steps;
      // The child never ends, so steps can pass 1 only if the parent is wrongly resumed when
      // StopAll destroys the child.
      co_await child();
    }
  };
  host.Start(body());
  Frames(2);
  host.StopAll();
  EXPECT_TRUE(localDestroyed);
  EXPECT_TRUE(childLocalDestroyed);
  EXPECT_EQ(host.RunningCount(), 0u);
  Frames(3);
  EXPECT_EQ(steps, 1);
}

TEST_F(Routines, DestroyingAHostStopsItsRoutines) {
  bool destroyed = false;
  engine::RoutineHandle handle;
  {
    auto body = [&]() -> Routine {
      Flag f{&destroyed};
      co_await engine::WaitSeconds(100);
    };
    // Declared after body, so the host and its routine are destroyed before the closure the
    // routine uses.
    RoutineHost local(loop);
    handle = local.Start(body());
    EXPECT_TRUE(handle.IsRunning());
  }
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(handle.IsRunning());
  handle.Stop();  // harmless after the host is gone
  Frames(1);
}

TEST_F(Routines, ARoutineMayStopItselfOrItsHostWhileRunning) {
  Log log;
  engine::RoutineHandle self;
  auto stopsItself = [&]() -> Routine {
    co_await engine::NextFrame();
    log.push_back("stopping myself");
    // Stopping the running routine does not cut it off on the spot: it continues to the next
    // co_await and does not come back from there.
    self.Stop();
    co_await engine::NextFrame();
    log.push_back("never");
  };
  auto stopsAll = [&]() -> Routine {
    // Frames start at 0, 0.125 and 0.25 seconds, so this wait ends in frame 3, after the other
    // routine has stopped itself.
    co_await engine::WaitSeconds(0.2);
    log.push_back("stopping all");
    host.StopAll();
    co_await engine::NextFrame();
    log.push_back("never either");
  };
  auto forever = []() -> Routine {
    for (;;) co_await engine::NextFrame();
  };
  self = host.Start(stopsItself());
  // The returned handle is dropped here, which does not stop the routine.
  host.Start(stopsAll());
  host.Start(forever());
  Frames(5);
  EXPECT_EQ(log, (Log{"stopping myself", "stopping all"}));
  EXPECT_EQ(host.RunningCount(), 0u);
}

TEST_F(Routines, StoppedChildLetsItsParentGoOnNextFrame) {
  Log log;
  engine::RoutineHandle child;
  auto inner = [&]() -> Routine {
    // Current gives the routine being run, here the child itself; the parent never receives a
    // handle for a routine it awaits.
    child = host.Current();
    for (;;) co_await engine::NextFrame();
  };
  auto parent = [&]() -> Routine {
    co_await inner();
    log.push_back(Mark("parent resumed"));
  };
  host.Start(parent());
  ASSERT_TRUE(child.IsRunning());
  Frames(1);
  child.Stop();
  EXPECT_FALSE(child.IsRunning());
  // Stop does not resume the parent from inside the call; that waits for the next frame, number 2.
  EXPECT_TRUE(log.empty());
  Frames(1);
  EXPECT_EQ(log, (Log{"parent resumed@2"}));
}

TEST_F(Routines, WaitingRoutinesTellTheLoopWhenTheNextFrameIsDue) {
  host.Start(AwaitRealtime(2.0));
  // A step of 0 keeps the clock at 0, so the deadline stays exactly 2.0.
  Frames(1, 0.0);
  ASSERT_TRUE(loop.NextWakeTime().has_value());
  EXPECT_DOUBLE_EQ(*loop.NextWakeTime(), 2.0);
  EXPECT_FALSE(loop.IsNextFrameRequested());
  host.Start(AwaitNextFrame());
  EXPECT_TRUE(loop.IsNextFrameRequested());
  Frames(1, 0.0);
  EXPECT_FALSE(loop.IsNextFrameRequested());  // the next-frame waiter is done; only the deadline remains
  // The realtime waiter still needs its wake, so its deadline must be filed again in every frame
  // it sits through, since starting a frame clears earlier requests.
  EXPECT_DOUBLE_EQ(*loop.NextWakeTime(), 2.0);
}

}  // namespace
