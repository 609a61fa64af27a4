#include "engine/tween/TweenFrameLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace engine {
namespace {

class TweenFrameLoopTest : public ::testing::Test {
 protected:
  // Runs one frame 0.25 s after the last; `during` runs in the given phase of that frame.
  void Frame(std::optional<FramePhase> phase = std::nullopt, std::function<void()> during = nullptr) {
    Subscription hook;
    if (phase) hook = loop.AddPhaseHandler(*phase, [&](const FrameClock&) { during(); });
    source.Advance(0.25);
    loop.RunFrame();
  }
  Tween Move(float& slot) {
    return tweens.Float(0, 1, 1, [&slot](float v) { slot = v; }).SetEase(Ease::Linear);
  }

  ManualClockSource source;
  FrameLoop loop{source};
  TweenManager tweens;
  std::optional<TweenFrameLoopLink> link{std::in_place, tweens, loop};
};

// Whatever phase a tween is made in, its first move is in the next frame, with that frame's delta.
TEST_F(TweenFrameLoopTest, ATweenMadeInAnyPhaseFirstMovesNextFrame) {
  for (FramePhase phase : {FramePhase::Update, FramePhase::Tweens, FramePhase::Render}) {
    float value = -1;
    Frame();
    Frame(phase, [&] { Move(value); });
    EXPECT_EQ(value, -1) << ToString(phase);
    Frame();
    EXPECT_FLOAT_EQ(value, 0.25f) << ToString(phase);
    tweens.KillAll();
  }
}

TEST_F(TweenFrameLoopTest, FramesAreRequestedWhileAnythingAnimates) {
  Frame();
  EXPECT_FALSE(loop.IsNextFrameRequested());
  float value = 0;
  Frame(FramePhase::Render, [&] { Move(value); });  // made after the Tweens phase
  EXPECT_TRUE(loop.IsNextFrameRequested());
  for (int k = 0; k < 3; ++k) {
    Frame();
    EXPECT_TRUE(loop.IsNextFrameRequested()) << k;
  }
  Frame();  // the last step: nothing animates after it
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(loop.IsNextFrameRequested());
}

TEST_F(TweenFrameLoopTest, GameTimeScaleSlowsScaledTweensOnly) {
  float scaled = 0, real = 0;
  Move(scaled);
  Move(real).SetUpdate(true);
  Frame();
  loop.Clock().SetTimeScale(0);
  Frame();
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(real, 0.25f);
}

TEST_F(TweenFrameLoopTest, UnlinkingStopsTheUpdates) {
  float value = 0;
  Move(value);
  Frame();
  Frame();
  link.reset();
  Frame();
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_FALSE(loop.IsNextFrameRequested());
  // Without the loop's clock every Update ends a frame of its own.
  tweens.Update(0.25, 0.25);
  EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenFrameLoopTest, AClockChangeLetsWaitingTweensRunAtTheNextUpdate) {
  for (int k = 0; k < 5; ++k) Frame();
  float value = 0;
  Move(value);
  link.reset();  // back to counting Updates, whose numbers mean something else
  tweens.Update(0.25, 0.25);
  EXPECT_FLOAT_EQ(value, 0.25f);

  for (int k = 0; k < 20; ++k) tweens.Update(0, 0);
  float other = 0;
  Move(other);
  link.emplace(tweens, loop);
  Frame();
  EXPECT_FLOAT_EQ(other, 0.25f);
}

}  // namespace
}  // namespace engine
