/*
 * Tests tweens through TweenManager and the handles it returns, with time stepped by hand. Move
 * makes a linear tween on the fixture's value, Frame passes one delta as both game and real time,
 * and Record turns callbacks into log entries whose order can be compared. A tween does not move
 * in the first Update after it was made, so a test usually spends one Frame on that before it
 * measures. The cases cover values and timing, callback order, targets that die, stale handles,
 * and calls made from inside callbacks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/ElasticEase.h"
#include "engine/tween/TweenLog.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTweenWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
  }
  // The sink captures the fixture, so it has to be removed before the fixture is destroyed.
  void TearDown() override { SetTweenWarningSink(nullptr); }

  // A linear float tween on `value`, counting setter calls.
  Tween Move(float end, float duration) {
    return tweens
        .To([this] { return value; },
            [this](float v) {
              value = v;
              ++sets;
            },
            end, duration)
        .SetEase(Ease::Linear);
  }
  // 0.25 is exact in binary, so four frames make exactly 1 s and loop ends are hit without
  // rounding.
  void Frame(double dt = 0.25) { tweens.Update(dt, dt); }
  // Records every callback of `t` into `log` under `name`.
  template <class T>
  void Record(T& t, const std::string& name) {
    // Setting a callback replaces the one before, so a test that sets one of these again after
    // Record has to log the name itself. OnUpdate is not hooked here.
    t.OnStart([this, name] { log.push_back(name + ".start"); })
        .OnStepComplete([this, name] { log.push_back(name + ".step"); })
        .OnComplete([this, name] { log.push_back(name + ".complete"); })
        .OnKill([this, name] { log.push_back(name + ".kill"); });
  }

  TweenManager tweens;
  float value = 0;
  int sets = 0;
  std::vector<std::string> log;
  std::vector<std::string> warnings;
};

TEST_F(TweenTest, ANewTweenFirstMovesOnTheFrameAfterItWasMade) {
  Tween t = Move(10, 1);
  Frame();  // the frame it was made in
  EXPECT_EQ(value, 0);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(t.Elapsed(), 0);
  Frame();
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
}

// Starting from 6, half way to 10 is 8. A start value of 0, read when the tween was made, would
// give 5.
TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenMade) {
  Move(10, 1);
  Frame();
  value = 6;  // something else moves the value before the tween's first frame
  Frame(0.5);
  EXPECT_FLOAT_EQ(value, 8);
}

// The comparison is exact on purpose: 0.3 and 7.7 have no exact binary form, so adding the
// difference to the start could miss 7.7f by a rounding step. The steps land near the end (0.1),
// overshoot it (0.07 passes 0.3 on the fifth) or jump far beyond it (100). The limit of 40 frames
// turns a tween that never ends into a failure instead of a hang.
TEST_F(TweenTest, AFinishedTweenParksExactlyOnItsEndWithEveryCurve) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = static_cast<Ease>(i);
    for (const double step : {0.1, 0.07, 100.0}) {
      value = 0.3f;
      Tween t = Move(7.7f, 0.3f).SetEase(e);
      Frame(step);
      for (int k = 0; k < 40 && t.IsActive(); ++k) Frame(step);
      EXPECT_FALSE(t.IsActive());
      EXPECT_EQ(value, 7.7f) << EaseName(e) << " step " << step;
    }
  }
}

TEST_F(TweenTest, AnElasticTweenUsesItsAmplitudeAndPeriod) {
  value = 0;
  Move(1, 0.5f).SetEase(ElasticEase(Ease::OutElastic, 1.5f, 0.4f));
  Frame(0);  // the start frame
  // 0.05 s of 0.5 s is progress 0.1, the value given to both curves below.
  Frame(0.05);
  EXPECT_NEAR(value, EvaluateElastic(Ease::OutElastic, 0.1f, 1.5f, 0.4f), 1e-6f);
  EXPECT_GT(std::abs(value - EvaluateEase(Ease::OutElastic, 0.1f, 1.5f)), 0.01f) << "not the plain curve";
}

TEST_F(TweenTest, VectorAndColourTweensInterpolateEveryComponent) {
  Vector2 v2{0, 10};
  Vector3 v3{1, 2, 3};
  Color c{0, 0, 0, 0};
  tweens.To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, 20}, 1).SetEase(Ease::Linear);
  tweens.To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{3, 4, 5}, 1).SetEase(Ease::Linear);
  tweens.To([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 1, 1}, 1).SetEase(Ease::Linear);
  Frame();
  Frame(0.5);
  EXPECT_EQ(v2, (Vector2{2, 15}));
  EXPECT_EQ(v3, (Vector3{2, 3, 4}));
  EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.5f, 0.5f}));
  Frame(1);
  EXPECT_EQ(v2, (Vector2{4, 20}));
  EXPECT_EQ(c, (Color{1, 0.5f, 1, 1}));
}

// The given start, 2, is missing from the list because the setter is not called in the first
// frame. Half way from 2 to 4 is 3, then comes the end.
TEST_F(TweenTest, FloatOfOurOwnRunsFromItsGivenStart) {
  std::vector<float> seen;
  tweens.Float(2, 4, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frame();
  Frame(0.5);
  Frame(0.5);
  EXPECT_EQ(seen, (std::vector<float>{3, 4}));
}

TEST_F(TweenTest, FromAndRelativeTakeTheValueReadAtTheStart) {
  struct Case {
    const char* name;
    bool from, relative;
    float start, given, mid, end;
  };
  // With a value of 3 and 10 given, "to" runs 3 to 10 and "from" runs 10 to 3, both passing 6.5.
  // Relative makes the far end 3 + 10 = 13, so those two run 3 to 13 and 13 to 3, both passing 8.
  const std::vector<Case> cases = {
      {"to", false, false, 3, 10, 6.5f, 10},
      {"from", true, false, 3, 10, 6.5f, 3},
      {"relative", false, true, 3, 10, 8, 13},
      {"relative from", true, true, 3, 10, 8, 3},
  };
  for (const Case& c : cases) {
    // A decoy: a tween that read its value when made would work from -100 and miss each expected
    // number.
    value = -100;
    Tween t = Move(c.given, 1);
    if (c.from) t.From();
    if (c.relative) t.SetRelative();
    Frame();
    value = c.start;
    Frame(0.5);
    EXPECT_FLOAT_EQ(value, c.mid) << c.name;
    Frame(1);
    EXPECT_EQ(value, c.end) << c.name;
  }
}

// After the first frame, 0.25 s uses up half the delay. The next 0.5 s spends 0.25 s on the rest
// of it and 0.25 s on the move, giving 2.5. OnStart waits for the delay to pass, and neither
// Elapsed nor Duration includes it.
TEST_F(TweenTest, DelayHoldsTheStartAndTheRestOfTheFrameCounts) {
  Tween t = Move(10, 1).SetDelay(0.5f);
  Record(t, "t");
  Frame();
  Frame(0.25);
  EXPECT_EQ(sets, 0);
  EXPECT_TRUE(log.empty());
  Frame(0.5);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"t.start"}));
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
  EXPECT_FLOAT_EQ(t.Duration(), 1);
}

TEST_F(TweenTest, LoopsPlayByTheirType) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> values;  // after each frame of 0.25 s (the first frame only starts it)
  };
  // A frame that lands exactly on a loop boundary already shows the next loop: Restart gives 0
  // there, not 10. The last loop has no successor and parks on its end, which for two Yoyo loops
  // is the start value. Incremental begins each loop where the last one ended, so the second runs
  // 10 to 20.
  const std::vector<Case> cases = {
      {LoopType::Restart, 2, {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10}},
      {LoopType::Yoyo, 2, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0}},
      {LoopType::Yoyo, 3, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10}},
      {LoopType::Incremental, 2, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
    value = 0;
    log.clear();
    Tween t = Move(10, 1).SetLoops(c.loops, c.type);
    Record(t, "t");
    Frame();
    std::vector<float> seen;
    for (size_t k = 0; k < c.values.size(); ++k) {
      Frame();
      seen.push_back(value);
    }
    EXPECT_EQ(seen, c.values);
    EXPECT_FALSE(t.IsActive());
    std::vector<std::string> expected = {"t.start"};
    for (int k = 0; k < c.loops; ++k) expected.push_back("t.step");
    expected.push_back("t.complete");
    expected.push_back("t.kill");
    EXPECT_EQ(log, expected);
  }
}

// 50 s covers the 3 s of loops many times over, yet each loop still raises its own step event, and
// the surplus time does not carry the value past 3 * 10 = 30.
TEST_F(TweenTest, ALongFrameRunsEveryLoopInOrderAndParksOnTheEnd) {
  Tween t = Move(10, 1).SetLoops(3, LoopType::Incremental);
  Record(t, "t");
  Frame();
  Frame(50);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(log, (std::vector<std::string>{"t.start", "t.step", "t.step", "t.step", "t.complete", "t.kill"}));
}

// 100 frames of 0.25 s are 25 loops of 1 s. An endless tween has no end to jump to, so
// Complete(true) changes nothing and Kill is what stops it.
TEST_F(TweenTest, EndlessLoopsNeverCompleteAndCompleteLeavesThemAlone) {
  Tween t = Move(10, 1).SetLoops(-1);
  Record(t, "t");
  Frame();
  for (int k = 0; k < 100; ++k) Frame();
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(t.CompletedLoops(), 25);
  EXPECT_TRUE(std::isinf(t.Duration()));
  t.Complete(true);
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_EQ(std::count(log.begin(), log.end(), "t.complete"), 0);
  t.Kill();
  EXPECT_FALSE(t.IsActive());
}

// Completion callbacks come only from the frame's advance or Complete(true).
TEST_F(TweenTest, KillPauseAndCompleteRunOnlyTheirOwnCallbacks) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> act;
    float value;
    std::vector<std::string> log;
  };
  // Each action meets the tween at 2.5, a quarter of the way. Kill(true) and Complete() both move
  // the value to the end but stay silent about step and complete.
  const std::vector<Case> cases = {
      {"Kill", [](Tween& t) { t.Kill(); }, 2.5f, {"t.start", "t.kill"}},
      {"Kill(true)", [](Tween& t) { t.Kill(true); }, 10, {"t.start", "t.kill"}},
      {"Complete", [](Tween& t) { t.Complete(); }, 10, {"t.start", "t.kill"}},
      {"Complete(true)",
       [](Tween& t) { t.Complete(true); },
       10,
       {"t.start", "t.step", "t.complete", "t.kill"}},
      {"Pause", [](Tween& t) { t.Pause(); }, 2.5f, {"t.start"}},
  };
  for (const Case& c : cases) {
    value = 0;
    log.clear();
    Tween t = Move(10, 1);
    Record(t, "t");
    Frame();
    Frame();
    c.act(t);
    EXPECT_EQ(value, c.value) << c.name;
    // Two more frames show that no callback arrives late.
    Frame();
    Frame();
    EXPECT_EQ(log, c.log) << c.name;
    // The paused tween is still alive at this point; the others are gone already.
    t.Kill();
  }
}

// The step event comes before the frame's update, since loops are finished while time advances and
// OnUpdate follows once for the frame.
TEST_F(TweenTest, NaturalEndRunsUpdateStepCompleteAndKillInThatOrder) {
  Tween t = Move(10, 0.5f);
  Record(t, "t");
  t.OnUpdate([this] { log.push_back("t.update"); });
  Frame();
  Frame(1);
  EXPECT_EQ(log, (std::vector<std::string>{"t.start", "t.step", "t.update", "t.complete", "t.kill"}));
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  Tween t = Move(10, 1);
  Frame();
  Frame();
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_FALSE(tweens.IsAnimating());
  Frame();
  EXPECT_FLOAT_EQ(value, 2.5f);
  t.Play();
  Frame();
  EXPECT_FLOAT_EQ(value, 5);
  t.TogglePause();
  Frame();
  EXPECT_FLOAT_EQ(value, 5);
}

// Not even OnKill runs once the target is dead, as its callback might use the target. The next
// Update drops the tween.
TEST_F(TweenTest, ADeadTargetEndsItsTweensQuietly) {
  auto owner = std::make_unique<Lifetime>();
  Tween t = Move(10, 1).SetLoops(3).SetTarget(owner->Handle());
  Record(t, "t");
  t.OnUpdate([this] { log.push_back("t.update"); });
  Frame();
  Frame();
  const int setsBefore = sets;
  log.clear();
  owner.reset();
  Frame();
  EXPECT_EQ(sets, setsBefore);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(t.IsActive());
  // Kill and complete on the dead tween touch nothing either.
  t.Complete(true);
  t.Kill(true);
  EXPECT_EQ(sets, setsBefore);
  EXPECT_TRUE(log.empty());
}

// The 10 s frame would play all three loops. The target ends in the first step callback, so the
// other two loops and the complete and kill events are dropped. This OnStepComplete replaces the
// one from Record, which is why it logs the step itself.
TEST_F(TweenTest, ATargetThatDiesInsideACallbackStopsTheRestOfTheFrame) {
  Lifetime owner;
  Tween t = Move(10, 1).SetLoops(3).SetTarget(owner.Handle());
  Record(t, "t");
  t.OnStepComplete([&] {
    log.push_back("t.step");
    owner.End();
  });
  Frame();
  Frame(10);
  EXPECT_EQ(value, 10);  // the first loop's end, set before its step callback
  EXPECT_EQ(log, (std::vector<std::string>{"t.start", "t.step"}));
  EXPECT_FALSE(t.IsActive());
}

// The owner dies before the first frame. The getter must not run even for the start value, and the
// tween still has to leave the manager.
TEST_F(TweenTest, ATargetDeadBeforeTheStartIsNeverRead) {
  int reads = 0;
  {
    Lifetime owner;
    tweens.To([&] { return ++reads, value; }, [&](float v) { value = v, ++sets; }, 5.0f, 1)
        .SetTarget(owner.Handle());
  }
  Frame();
  Frame();
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, HandlesToRecycledSlotsDoNothing) {
  Tween old = Move(10, 1);
  old.Kill();
  Tween fresh = Move(20, 1);
  // Both handles carry the same index, so the index alone cannot tell them apart. The value
  // reaching 5, a quarter of 20, shows that the calls on the old handle left the new tween alone.
  ASSERT_EQ(old.Ref().index, fresh.Ref().index);  // the slot was reused
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  old.Pause();
  old.Complete(true);
  old.OnComplete([this] { log.push_back("old"); });
  EXPECT_TRUE(fresh.IsPlaying());
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_TRUE(log.empty());

  Tween none;
  none.Kill();
  none.Restart();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.Duration(), 0);
}

TEST_F(TweenTest, AHandleThatOutlivesItsManagerIsHarmless) {
  Tween t;
  {
    TweenManager local;
    t = local.Float(0, 1, 1, [](float) {});
    EXPECT_TRUE(t.IsActive());
  }
  EXPECT_FALSE(t.IsActive());
  t.Kill();
  t.Complete(true);
}

// The rounds make 1000 tweens in total, so without reuse of slots the capacity would have to grow
// past 256.
TEST_F(TweenTest, SlotsAreRecycled) {
  for (int round = 0; round < 50; ++round) {
    for (int k = 0; k < 20; ++k) Move(1, 0.1f);
    Frame();
    Frame(1);
  }
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_LE(tweens.Capacity(), 256u);  // one chunk, never more than 20 alive at once
}

TEST_F(TweenTest, TimeScaleAndRealTime) {
  float scaled = 0, real = 0, fast = 0;
  tweens.Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  tweens.Float(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
  tweens.Float(0, 1, 1, [&](float v) { fast = v; }).SetEase(Ease::Linear).SetTimeScale(2);
  tweens.Update(0, 0);
  // Update takes game time first and real time second; SetUpdate(true) puts a tween on the second.
  tweens.Update(0, 0.25);  // game time paused, real time goes on
  EXPECT_EQ(scaled, 0);
  EXPECT_FLOAT_EQ(real, 0.25f);
  EXPECT_EQ(fast, 0);
  tweens.Update(0.25, 0.25);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(fast, 0.5f);
}

// KillTarget with true also sends the tween still waiting in its 5 s delay to its end, and returns
// how many it killed. An empty handle matches nothing, not even tweens without a target.
TEST_F(TweenTest, ByTargetKillPauseAndPlay) {
  Lifetime a, b;
  float va = 0, vb = 0;
  tweens.Float(0, 10, 1, [&](float v) { va = v; }).SetEase(Ease::Linear).SetTarget(a.Handle());
  tweens.Float(0, 10, 1, [&](float v) { va = v; }).SetEase(Ease::Linear).SetTarget(a.Handle()).SetDelay(5);
  tweens.Float(0, 10, 1, [&](float v) { vb = v; }).SetEase(Ease::Linear).SetTarget(b.Handle());
  Frame();
  Frame();
  EXPECT_EQ(tweens.PauseTarget(b.Handle()), 1);
  Frame();
  EXPECT_FLOAT_EQ(vb, 2.5f);
  EXPECT_EQ(tweens.PlayTarget(b.Handle()), 1);
  EXPECT_EQ(tweens.KillTarget(a.Handle(), true), 2);
  EXPECT_EQ(va, 10);
  Frame();
  EXPECT_FLOAT_EQ(vb, 5);
  EXPECT_EQ(tweens.KillTarget(a.Handle()), 0);
  EXPECT_EQ(tweens.KillTarget(LifetimeHandle{}), 0);
  EXPECT_EQ(tweens.ActiveCount(), 1u);
}

TEST_F(TweenTest, KillAllRunsOnKillOnlyForLiveTargets) {
  Lifetime alive;
  auto dying = std::make_unique<Lifetime>();
  Tween a = Move(10, 1).SetTarget(alive.Handle());
  Record(a, "a");
  Tween b = Move(10, 1).SetTarget(dying->Handle());
  Record(b, "b");
  Tween c = Move(10, 1);
  Record(c, "c");
  dying.reset();
  // The tween whose target died counts among the three, though its OnKill is not run.
  EXPECT_EQ(tweens.KillAll(true), 3);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"a.kill", "c.kill"}));
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_FALSE(tweens.IsAnimating());
}

// The first Goto already starts the tween, without a callback, so the later frame logs step and
// complete but no start. With auto-kill off the finished tween stays active yet no longer
// animates. Restart sets the value back at once and makes OnStart due again on the next frame.
TEST_F(TweenTest, GotoRestartAndStayingAfterTheEnd) {
  Tween t = Move(10, 1).SetAutoKill(false);
  Record(t, "t");
  Frame();
  t.Goto(0.5f);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_FALSE(t.IsPlaying());  // Goto without andPlay pauses
  t.Goto(0.25f, true);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_TRUE(log.empty());  // Goto runs no callbacks
  Frame(1);
  EXPECT_EQ(value, 10);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(tweens.IsAnimating());
  EXPECT_EQ(log, (std::vector<std::string>{"t.step", "t.complete"}));
  t.Restart();
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(t.IsPlaying());
  Frame();
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(log.back(), "t.start");
}

// The 0 read at the first start is kept, so the 4 written afterwards is ignored by Restart.
TEST_F(TweenTest, RestartKeepsTheStartValueReadTheFirstTime) {
  Tween t = Move(10, 1).SetAutoKill(false);
  Frame();
  Frame(2);
  value = 4;
  t.Restart();
  EXPECT_EQ(value, 0);
}

TEST_F(TweenTest, CallbacksMayKillAndMakeTweensDuringTheUpdate) {
  float other = 0, made = 0;
  Tween victim;
  Tween maker = Move(10, 1);
  // maker was made before victim and gets its turn first. Setting made to -1 keeps later calls
  // from making another tween, and also shows whether the new one moved too early, since that
  // would overwrite the -1.
  maker.OnUpdate([&] {
    victim.Kill();
    if (made == 0) tweens.Float(100, 200, 1, [&](float v) { made = v; }).SetEase(Ease::Linear);
    made = -1;
  });
  victim = tweens.Float(0, 10, 1, [&](float v) { other = v; });
  Frame();
  Frame();
  EXPECT_EQ(other, 0);  // killed before its turn in the same pass
  EXPECT_EQ(made, -1);  // the new tween waits for the next frame
  maker.OnUpdate(nullptr);
  Frame();
  EXPECT_FLOAT_EQ(made, 125);
}

TEST_F(TweenTest, ATweenMayKillItselfOrReplaceItsCallbackInsideOne) {
  Tween t = Move(10, 1);
  Record(t, "t");
  // The callback replaces itself while it is running, so the manager must keep the running one
  // alive until it returns and must not put it back afterwards.
  t.OnUpdate([&] {
    log.push_back("t.update");
    t.OnUpdate([&] { log.push_back("t.update2"); });
  });
  Frame();
  Frame();
  Frame();
  t.OnUpdate([&] { t.Kill(); });
  Frame();
  Frame();
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(log, (std::vector<std::string>{"t.start", "t.update", "t.update2", "t.kill"}));

  Tween once = Move(10, 1);
  int updates = 0;
  once.OnUpdate([&] {
    ++updates;
    once.OnUpdate(nullptr);  // clearing itself sticks
  });
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(updates, 1);
}

// The new tween is made in the frame that ends the first one, and reads 10 as its start a frame
// later: 10 + 0.25 * 10 = 12.5.
TEST_F(TweenTest, ACompletionCallbackChainsANewTweenThatStartsNextFrame) {
  Tween first = Move(10, 0.25f);
  first.OnComplete([&] { Move(20, 1); });
  Frame();
  Frame();
  EXPECT_EQ(value, 10);
  Frame();
  EXPECT_EQ(value, 12.5f);
}

// Each refused setting gives one warning, and the duration stays 1 instead of becoming 4.
TEST_F(TweenTest, SettingsAfterTheStartAreRefusedWithAWarning) {
  Tween t = Move(10, 1);
  Frame();
  Frame();
  t.SetDelay(3).SetLoops(4);
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_FLOAT_EQ(t.Duration(), 1);
}

TEST_F(TweenTest, EaseByNameAndCustomCurve) {
  Move(10, 1).SetEase("InQuad");
  Frame();
  Frame(0.5);
  EXPECT_FLOAT_EQ(value, 2.5f);
  tweens.KillAll();
  value = 0;
  // An unknown name warns and keeps the ease set before, here the Linear from Move, so a quarter
  // of the time gives 2.5.
  Move(10, 1).SetEase("NoSuchCurve");
  Frame();
  Frame(0.25);
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(warnings.size(), 1u);
  tweens.KillAll();
  value = 0;
  Move(10, 1).SetEase([](float t) { return t * t * t; });
  Frame();
  Frame(0.5);
  EXPECT_FLOAT_EQ(value, 1.25f);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  tweens.DelayedCall(0.5f, [&] { ++calls; });
  Frame();
  Frame(0.25);
  EXPECT_EQ(calls, 0);
  Frame(0.25);
  EXPECT_EQ(calls, 1);
  Frame(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// A NaN duration and a negative delay both become 0, so the tween ends on its first moving frame.
// A NaN or negative delta moves nothing: the second tween stays at its start, 10.
TEST_F(TweenTest, BadTimesCountAsZero) {
  Tween t = Move(10, std::numeric_limits<float>::quiet_NaN()).SetDelay(-3);
  Frame();
  Frame(0.001);
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(t.IsActive());
  Move(20, 1);
  Frame();
  tweens.Update(std::numeric_limits<double>::quiet_NaN(), -1);
  EXPECT_EQ(value, 10);
}

TEST_F(TweenTest, InstanceIsTheFirstLiveManager) {
  EXPECT_EQ(TweenManager::Instance(), &tweens);
  {
    TweenManager second;
    EXPECT_EQ(TweenManager::Instance(), &tweens);
  }
  EXPECT_EQ(TweenManager::Instance(), &tweens);
}

// The inner call returns false, warns once and applies none of its 5 s, so the value is what the
// outer 0.25 s gives.
TEST_F(TweenTest, UpdateFromInsideACallbackIsRefused) {
  Tween t = Move(10, 1);
  t.OnUpdate([&] { EXPECT_FALSE(tweens.Update(5, 5)); });
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(warnings.size(), 1u);
}

// Complete(true) raises step, complete and kill from within OnUpdate. The pass that called
// OnUpdate must then find the tween finished and not raise them a second time, nor may OnUpdate be
// entered again.
TEST_F(TweenTest, CompletingItselfFromItsOwnUpdateRunsTheRestOnce) {
  Tween t = Move(10, 1);
  Record(t, "t");
  int updates = 0;
  t.OnUpdate([&] {
    ++updates;
    t.Complete(true);  // raises the events again while this one runs
  });
  Frame();
  Frame();
  EXPECT_EQ(value, 10);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"t.start", "t.step", "t.complete", "t.kill"}));
}

}  // namespace
}  // namespace engine
