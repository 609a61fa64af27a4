/*
 * Tests the frame clock and the loop that runs handlers phase by phase. A ManualClockSource
 * supplies the time, so results are exact; the steady clock test alone uses real time. BeginFrame
 * samples the source and fixes the frame's deltas, and RunFrame then walks the phases in order.
 * Wake requests collected on the way tell a caller when the next frame is due.
 */
#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using engine::FrameClock;
using engine::FrameLoop;
using engine::FramePhase;
using engine::ManualClockSource;

TEST(FrameClock, DeltasFollowTheSourceAndTimeScale) {
  ManualClockSource source(5.0);
  FrameClock clock(source);
  clock.BeginFrame();
  EXPECT_EQ(clock.FrameCount(), 1u);
  // The first frame has no predecessor to measure from, so its delta is 0 although the source
  // starts at 5.0.
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.0);
  source.Advance(0.25);
  clock.SetTimeScale(2.0);
  clock.BeginFrame();
  EXPECT_DOUBLE_EQ(clock.UnscaledDeltaTime(), 0.25);
  // 0.25 real seconds at scale 2 make 0.5 game seconds; the scale set before BeginFrame counts for
  // that frame.
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.5);
  EXPECT_DOUBLE_EQ(clock.Time(), 0.5);
  EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 0.25);
  source.Advance(0.1);
  EXPECT_NEAR(clock.RealtimeSinceStartup(), 0.35, 1e-12);  // read live, mid-frame
  EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 0.25);            // frame-start value
  // A negative scale is clamped to 0, so game time can stop but not run backwards.
  clock.SetTimeScale(-1.0);
  EXPECT_DOUBLE_EQ(clock.TimeScale(), 0.0);
  clock.SetMaximumDeltaTime(0.05);
  clock.BeginFrame();
  // 0.1 seconds have passed since the last frame, but the maximum cuts the step to 0.05.
  EXPECT_DOUBLE_EQ(clock.UnscaledDeltaTime(), 0.05);
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0.0);
  EXPECT_EQ(clock.FrameCount(), 3u);
}

// The steady clock counts from the application's start, so a source made late (analytics is
// made after the remote defaults are in) still tells the time since the start.
TEST(SteadyClockSource, EverySourceCountsFromTheApplicationsStart) {
  engine::SteadyClockSource early;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
  // Spins for 30 milliseconds so that a source counting from its own construction would show a
  // clearly smaller time than the early one.
  while (std::chrono::steady_clock::now() < until) {
  }
  engine::SteadyClockSource late;
  const double a = early.Now();
  const double b = late.Now();
  EXPECT_GE(a, 0.03);
  EXPECT_GE(b, a);
  EXPECT_LT(b - a, 0.02) << "both count from the same start";
}

TEST(FrameLoop, PhasesRunInOrderAndByOrderWithinAPhase) {
  ManualClockSource source;
  FrameLoop loop(source);
  std::vector<std::string> calls;
  std::vector<engine::Subscription> subs;
  // Added in reverse so that registration order cannot explain the result.
  for (int p = static_cast<int>(engine::kFramePhaseCount) - 1; p >= 0; --p) {
    auto phase = static_cast<FramePhase>(p);
    subs.push_back(loop.AddPhaseHandler(
        phase, [&calls, phase](const FrameClock&) { calls.push_back(engine::ToString(phase)); }));
  }
  // Lower order values run first within a phase. The handler added without an order falls between
  // -100 and 100, giving clear, Render, present.
  subs.push_back(loop.AddPhaseHandler(
      FramePhase::Render, [&](const FrameClock&) { calls.push_back("present"); }, 100));
  subs.push_back(loop.AddPhaseHandler(
      FramePhase::Render, [&](const FrameClock&) { calls.push_back("clear"); }, -100));
  loop.RunFrame();
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Input", "EventSystem", "Services", "Update", "Routines", "Tweens",
                                      "Layout", "clear", "Render", "present", "EndOfFrame"}));
}

TEST(FrameLoop, HandlerAddedDuringItsPhaseStartsNextFrameAndRemovedOneStops) {
  ManualClockSource source;
  FrameLoop loop(source);
  std::vector<uint64_t> lateFrames;
  engine::Subscription late, adder;
  bool added = false;
  adder = loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock&) {
    if (!added) {
      added = true;
      // Order 5 places it behind the adder, where frame 1 would still reach it if additions took
      // effect at once. It runs in frame 2 and is removed before frame 3.
      late = loop.AddPhaseHandler(
          FramePhase::Update, [&](const FrameClock& c) { lateFrames.push_back(c.FrameCount()); }, 5);
    }
  });
  loop.RunFrame();
  loop.RunFrame();
  late.Unsubscribe();
  loop.RunFrame();
  EXPECT_EQ(lateFrames, (std::vector<uint64_t>{2}));
}

TEST(FrameLoop, WakeRequestsHoldUntilTheNextFrameStarts) {
  ManualClockSource source(10.0);
  FrameLoop loop(source);
  EXPECT_FALSE(loop.NextWakeTime().has_value());
  auto sub = loop.AddPhaseHandler(FramePhase::Routines, [&](const FrameClock&) {
    loop.RequestWakeAt(14.0);
    loop.RequestWakeAt(12.5);
    loop.RequestWakeAt(13.0);
  });
  loop.RunFrame();
  ASSERT_TRUE(loop.NextWakeTime().has_value());
  // The earliest of the three requests wins, whatever order they came in.
  EXPECT_DOUBLE_EQ(*loop.NextWakeTime(), 12.5);
  loop.RequestNextFrame();
  EXPECT_DOUBLE_EQ(*loop.NextWakeTime(), 10.0);  // now
  // Without this the next frame would file the same requests again and hide that starting a frame
  // clears the old ones.
  sub.Unsubscribe();
  loop.RunFrame();
  EXPECT_FALSE(loop.IsNextFrameRequested());
  EXPECT_FALSE(loop.NextWakeTime().has_value());
}

}  // namespace
