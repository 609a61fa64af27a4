// How long the tweens leave the screen unchanged: what lets the game sleep between the steps of a
// long sequence (a button's bounce every few seconds) instead of drawing every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();

class TweenIdleTest : public ::testing::Test {
 protected:
  Tween Move(float duration) {
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, 1.0f, duration)
        .SetEase(Ease::Linear);
  }
  void Frame(double dt) { tweens.Update(dt, dt); }
  TweenManager tweens;
  float value = 0;
};

TEST_F(TweenIdleTest, NothingPlayingNeverChanges) {
  EXPECT_EQ(tweens.SecondsUntilChange(), kNever);
  Tween first = Move(0.5f);
  (void)first;
  EXPECT_EQ(tweens.SecondsUntilChange(), 0) << "a new tween needs the next frame to start";
  Frame(0.1);
  EXPECT_EQ(tweens.SecondsUntilChange(), 0);
  Frame(0.5);
  EXPECT_EQ(tweens.SecondsUntilChange(), kNever) << "done";
  Tween paused = Move(1);
  paused.Pause();
  EXPECT_EQ(tweens.SecondsUntilChange(), kNever);
}

// A bounce: an interval, two short moves, the whole repeated for ever.
TEST_F(TweenIdleTest, ASequenceWaitsOutItsIntervalsAndCallbacksAndMovesInItsSteps) {
  int called = 0;
  Sequence s = tweens.CreateSequence();
  s.AppendInterval(5).Append(Move(0.5f)).AppendCallback([&] { ++called; }).AppendInterval(2).Append(Move(0.5f));
  s.SetLoops(-1);
  const struct {
    double advance;  // then the wait expected
    double wait;
  } steps[] = {
      {0.001, 4.999},  // in the first interval
      {4.0, 0.999},
      {1.0, 0},        // the move, 0.001 s in
      {0.5, 1.999},    // the callback at 5.5 has run: the second interval
      {1.5, 0.499},
      {0.75, 0},       // the second move
      {0.3, 4.949},    // the next loop's interval (loop length 8 s)
  };
  Frame(0);  // starts
  for (const auto& step : steps) {
    Frame(step.advance);
    EXPECT_NEAR(tweens.SecondsUntilChange(), step.wait, 1e-6) << "after " << step.advance;
  }
  EXPECT_EQ(called, 1);
}

TEST_F(TweenIdleTest, ADelayCountsDownAndATimeScaleStretchesTheWait) {
  Tween delayed = Move(1).SetDelay(3);
  (void)delayed;
  Frame(0);
  Frame(1);
  EXPECT_NEAR(tweens.SecondsUntilChange(), 2, 1e-6);
  Tween slow = Move(1).SetDelay(2);
  slow.SetTimeScale(0.5f);
  Frame(0);
  EXPECT_NEAR(tweens.SecondsUntilChange(), 2, 1e-6) << "the nearer of 2 s and 4 s";
  Sequence soon = tweens.CreateSequence();
  soon.AppendInterval(0.25f).AppendCallback([] {});
  EXPECT_EQ(tweens.SecondsUntilChange(), 0) << "it needs a frame to start";
  Frame(0);
  Frame(0);
  EXPECT_NEAR(tweens.SecondsUntilChange(), 0.25, 1e-6);
}

}  // namespace
}  // namespace engine
