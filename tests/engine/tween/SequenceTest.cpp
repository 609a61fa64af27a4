/*
 * Plays tween sequences frame by frame under a hand-driven clock and checks what they write and
 * which callbacks they run. Tweens move plain floats of the fixture, callbacks append names to a
 * shared log, and refused calls are collected through the warning sink, so each test can compare
 * values, order and warnings. A sequence does not advance in the frame it was made in, which is
 * why most tests spend one Frame before time counts. Long frames are used on purpose, to show that
 * steps passed in one jump still run in timeline order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenLog.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Shares one manager, four float slots, the callback log and the collected warnings among the
// helpers below.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is global and captures this fixture, so TearDown has to remove it before the
    // fixture is destroyed.
    SetTweenWarningSink([this](std::string_view m) { warnings.emplace_back(m); });
  }
  void TearDown() override { SetTweenWarningSink(nullptr); }

  // A linear tween of `slot` from what it holds at its start to `end`, logging start and end.
  Tween Move(float& slot, float end, float duration, const std::string& name) {
    // Getter and setter hold the slot by reference, so the slot must outlive the playing of the
    // tween.
    return tweens.To([&slot] { return slot; }, [&slot](float v) { slot = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart([this, name] { log.push_back(name + ".start"); })
        .OnComplete([this, name] { log.push_back(name + ".complete"); });
  }
  TweenCallback Note(const std::string& name) {
    return [this, name] { log.push_back(name); };
  }
  // The default of a quarter second is exact in binary, so repeated frames land precisely on step
  // boundaries.
  void Frame(double dt = 0.25) { tweens.Update(dt, dt); }

  // A:[0,1]  B:[0,0.5] joined  c1@1  interval [1,1.5]  C:[1.5,2]  c0@0.25  D:[0.5,1.5] inserted
  Sequence Timeline() {
    // Join starts B together with A, the last appended tween. The inserted steps take absolute
    // times and run by time, not by the order of these calls; D ends at 1.5 and so leaves the
    // length at 2.
    Sequence s = tweens.CreateSequence();
    s.Append(Move(a, 1, 1, "A"))
        .Join(Move(b, 1, 0.5f, "B"))
        .AppendCallback(Note("c1"))
        .AppendInterval(0.5f)
        .Append(Move(c, 1, 0.5f, "C"))
        .InsertCallback(0.25f, Note("c0"))
        .Insert(0.5f, Move(d, 1, 1, "D"))
        .OnComplete(Note("S.complete"));
    return s;
  }

  TweenManager tweens;
  float a = 0, b = 0, c = 0, d = 0;
  Log log;
  std::vector<std::string> warnings;
};

// Ties follow the order in which steps were added: at 1.5, C.start comes before D.complete because
// C was appended before D was inserted.
const Log kTimelineOrder = {"A.start", "B.start", "c0",         "B.complete", "D.start",   "A.complete",
                            "c1",      "C.start", "D.complete", "C.complete", "S.complete"};

TEST_F(SequenceTest, TimelineLengthFollowsAppendJoinInsertAndIntervals) {
  Sequence s = Timeline();
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  // Append goes after the longest part so far: y ends at 2, so z runs from 2 to 2.5.
  Sequence joined = tweens.CreateSequence();
  joined.Append(Move(a, 1, 1, "x")).Join(Move(b, 1, 2, "y")).Append(Move(c, 1, 0.5f, "z"));
  EXPECT_FLOAT_EQ(joined.Duration(), 2.5f);
  Sequence inserted = tweens.CreateSequence();
  // The insert leaves a gap from 0 to 3 and ends at 4; the interval is added after that end.
  inserted.Insert(3, Move(a, 1, 1, "x")).AppendInterval(0.5f);
  EXPECT_FLOAT_EQ(inserted.Duration(), 4.5f);
  Sequence prepended = tweens.CreateSequence();
  prepended.Append(Move(a, 1, 1, "x")).PrependInterval(0.5f);
  EXPECT_FLOAT_EQ(prepended.Duration(), 1.5f);
  Sequence delayed = tweens.CreateSequence();
  // The delay counts once, not per loop: 0.5 + 2 * 1 = 2.5.
  delayed.Append(Move(a, 1, 1, "x").SetDelay(0.5f).SetLoops(2));
  EXPECT_FLOAT_EQ(delayed.Duration(), 2.5f);
}

TEST_F(SequenceTest, StepsRunOnTheirExactFrames) {
  // The returned handle may be dropped; the manager keeps the sequence playing.
  Timeline();
  Frame();  // made in this frame
  EXPECT_TRUE(log.empty());
  const std::vector<Log> perFrame = {
      {"A.start", "B.start", "c0"},  // 0.25
      {"B.complete", "D.start"},     // 0.5
      {},                            // 0.75
      {"A.complete", "c1"},          // 1.0
      {},                            // 1.25
      {"C.start", "D.complete"},     // 1.5
      {},                            // 1.75
      {"C.complete", "S.complete"},  // 2.0
  };
  for (size_t k = 0; k < perFrame.size(); ++k) {
    log.clear();
    Frame();
    EXPECT_EQ(log, perFrame[k]) << "frame " << k + 1;
  }
  EXPECT_EQ(a, 1);
  EXPECT_EQ(d, 1);
}

TEST_F(SequenceTest, ValuesFollowTheTimeline) {
  Timeline();
  Frame();
  struct Row {
    float a, b, c, d;
  };
  // D starts at 0.5 and lasts 1 s, so it holds 0.25 at 0.75; C starts at 1.5 and is halfway at
  // 1.75.
  const std::vector<Row> rows = {
      {0.25f, 0.5f, 0, 0}, {0.5f, 1, 0, 0}, {0.75f, 1, 0, 0.25f}, {1, 1, 0, 0.5f},
      {1, 1, 0, 0.75f},    {1, 1, 0, 1},    {1, 1, 0.5f, 1},      {1, 1, 1, 1},
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    Frame();
    EXPECT_FLOAT_EQ(a, rows[k].a) << k;
    EXPECT_FLOAT_EQ(b, rows[k].b) << k;
    EXPECT_FLOAT_EQ(c, rows[k].c) << k;
    EXPECT_FLOAT_EQ(d, rows[k].d) << k;
  }
}

TEST_F(SequenceTest, ALongFrameFinishesEveryStepInTimelineOrder) {
  Timeline();
  Frame();
  // Ten seconds pass the whole 2 s timeline at once; the surplus is dropped and the finished
  // sequence leaves the manager.
  Frame(10);
  EXPECT_EQ(log, kTimelineOrder);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(SequenceTest, CompleteWithCallbacksRunsTheRestInOrderWithoutRunsNone) {
  Sequence s = Timeline();
  Frame();
  Frame();
  log.clear();
  s.Complete(true);
  // The one counted frame already ran A.start, B.start and c0, hence the offset of 3.
  EXPECT_EQ(log, Log(kTimelineOrder.begin() + 3, kTimelineOrder.end()));
  EXPECT_FALSE(s.IsActive());

  // The slots go back to 0 because the new tweens read their start values from them; otherwise the
  // end values would prove nothing.
  a = b = c = d = 0;
  log.clear();
  Sequence quiet = Timeline();
  quiet.Complete();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(d, 1);
}

TEST_F(SequenceTest, KillStopsTheRestAndRunsNoCompletion) {
  Sequence s = Timeline();
  s.OnKill(Note("S.kill"));
  Frame();
  Frame(0.5);
  log.clear();
  // Kill leaves values where they are: A stays at its halfway 0.5, and C, due at 1.5, never
  // begins.
  s.Kill();
  Frame(10);
  EXPECT_EQ(log, Log{"S.kill"});
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(c, 0);
}

TEST_F(SequenceTest, EachTweenReadsItsStartWhenItsTurnComes) {
  Sequence s = tweens.CreateSequence();
  // The relative end is added to the start read at 1 s: 10 + 5 = 15, so 1.5 s into the sequence a
  // is 12.5.
  s.Append(Move(a, 10, 1, "first")).Append(Move(a, 5, 1, "second").SetRelative());
  Frame();
  Frame(1.5);
  EXPECT_FLOAT_EQ(a, 12.5f);  // the second started from 10, where the first ended
  Frame(1);
  EXPECT_EQ(a, 15);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnTheNextFrame) {
  tweens.CreateSequence().OnComplete(Note("done"));
  Frame();
  EXPECT_TRUE(log.empty());
  Frame();
  EXPECT_EQ(log, Log{"done"});
}

// The kill must take effect in the middle of a frame that still has time left, so the steps behind
// it are skipped and the kill callback runs once.
TEST_F(SequenceTest, ACallbackThatKillsItsOwnSequenceStopsTheLongFrameThere) {
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 1, "A"))
      .AppendCallback([&] {
        log.push_back("stop");
        s.Kill();
      })
      .AppendCallback(Note("never"))
      .Append(Move(b, 1, 1, "B"))
      .OnComplete(Note("S.complete"))
      .OnKill(Note("S.kill"));
  Frame();
  Frame(10);
  EXPECT_EQ(log, (Log{"A.start", "A.complete", "stop", "S.kill"}));
  EXPECT_EQ(b, 0);
  Frame();
  EXPECT_EQ(log.size(), 4u);
}

// The new sequence is added while the manager is updating. It gets none of that frame's time, so b
// is still 0 after the callback ran.
TEST_F(SequenceTest, ACallbackMayMakeANewSequenceThatStartsNextFrame) {
  Sequence s = tweens.CreateSequence();
  s.AppendInterval(0.25f).AppendCallback([&] {
    Sequence next = tweens.CreateSequence();
    next.Append(Move(b, 1, 1, "next"));
  });
  Frame();
  Frame();
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(log.empty());
  Frame();
  EXPECT_FLOAT_EQ(b, 0.25f);
  EXPECT_EQ(log, Log{"next.start"});
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirSlot) {
  Sequence inner = tweens.CreateSequence();
  inner.Append(Move(b, 1, 0.5f, "inB")).AppendCallback(Note("in.cb")).Append(Move(c, 1, 0.5f, "inC"));
  inner.OnStart(Note("in.start")).OnComplete(Note("in.complete"));
  Sequence outer = tweens.CreateSequence();
  // Appending gives the outer sequence control of the inner one, whose own length of 1 s makes the
  // total 1.5 s. At 0.75 the inner one is 0.25 s in, so b is 0.5.
  outer.Append(Move(a, 1, 0.5f, "A")).Append(inner).AppendCallback(Note("out.cb"));
  EXPECT_TRUE(inner.IsNested());
  EXPECT_FLOAT_EQ(outer.Duration(), 1.5f);
  Frame();
  Frame(0.75f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  Frame(10);
  EXPECT_EQ(log, (Log{"A.start", "A.complete", "in.start", "inB.start", "inB.complete", "in.cb", "inC.start",
                      "inC.complete", "in.complete", "out.cb"}));
  EXPECT_EQ(c, 1);
}

TEST_F(SequenceTest, RestartLoopsRewindAndReplayTheirSteps) {
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 0.5f, "A")).AppendCallback(Note("cb")).Append(Move(b, 1, 0.5f, "B"));
  s.SetLoops(2).OnStepComplete(Note("S.step")).OnComplete(Note("S.complete"));
  Frame();
  // A round lasts 1 s, so 0.25 s of the second is played: a is at 0.5 again, and b is back at 0
  // although it had reached 1.
  Frame(1.25f);  // into the second loop: everything went back to its start first
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Frame(10);
  // Child start and complete callbacks repeat each round, and S.step also runs for the last round,
  // just before S.complete.
  EXPECT_EQ(log, (Log{"A.start", "A.complete", "cb", "B.start", "B.complete", "S.step", "A.start",
                      "A.complete", "cb", "B.start", "B.complete", "S.step", "S.complete"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, YoyoAndIncrementalSequenceLoops) {
  struct Case {
    LoopType type;
    std::vector<float> values;  // a after each frame of 0.25 s
  };
  // A round is 0.75 s, or three frames. Yoyo plays the second one backwards, so the rest comes
  // first and a stays at 1 for a frame. Incremental continues from 1 to 2. Restart rewinds as soon
  // as the first round ends, so its third value is already 0.
  const std::vector<Case> cases = {
      {LoopType::Yoyo, {0.5f, 1, 1, 1, 0.5f, 0}},
      {LoopType::Incremental, {0.5f, 1, 1, 1.5f, 2, 2}},
      {LoopType::Restart, {0.5f, 1, 0, 0.5f, 1, 1}},
  };
  for (const Case& k : cases) {
    a = 0;
    Sequence s = tweens.CreateSequence();
    s.Append(Move(a, 1, 0.5f, "A")).AppendInterval(0.25f).SetLoops(2, k.type);
    Frame();
    std::vector<float> seen;
    for (size_t i = 0; i < k.values.size(); ++i) {
      Frame();
      seen.push_back(a);
    }
    EXPECT_EQ(seen, k.values) << static_cast<int>(k.type);
    EXPECT_FALSE(s.IsActive());
  }
}

// The hint jump: three hops (six yoyo loops), a rest, repeated until killed.
TEST_F(SequenceTest, AnEndlessJumpLoopComesToRestEachRoundUntilKilled) {
  a = 100;
  Sequence jump = tweens.CreateSequence();
  // Six yoyo loops of 0.18 s take 1.08 s, and their even number brings a back to 100 before the 2
  // s rest.
  jump.Append(tweens.To([&] { return a; }, [&](float v) { a = v; }, 120.0f, 0.18f)
                  .SetEase(Ease::InOutCirc)
                  .SetLoops(6, LoopType::Yoyo))
      .AppendInterval(2)
      .SetLoops(-1);
  Frame();
  float highest = a;
  for (int k = 0; k < 300; ++k) {
    Frame(1.0 / 60);
    highest = std::max(highest, a);
  }
  // Frames of 1/60 s need not hit the peak of 120 exactly, so coming close is enough.
  EXPECT_GT(highest, 119.0f);
  EXPECT_TRUE(jump.IsPlaying());
  EXPECT_EQ(jump.CompletedLoops(), 1);  // 5 s = one round of 3.08 s and a part of the next
  // Two rounds take 6.16 s, which leaves 1.5 s in the third, past the 1.08 s of hops.
  Frame(3.08 - 5.0 + 3.08 + 1.5);       // 7.66 s: resting in the third round
  EXPECT_EQ(a, 100);
  jump.Kill();
  EXPECT_FALSE(tweens.IsAnimating());
}

// The loss shake: after 0.5 s every cell jumps 0.1 s after the one before it, and back.
TEST_F(SequenceTest, AWaveOfJoinedDelayedJumpsEndsAtRest) {
  std::vector<float> cells(4, 0);
  Sequence wave = tweens.CreateSequence();
  wave.AppendInterval(0.5f);
  for (size_t i = 0; i < cells.size(); ++i) {
    Tween jump =
        tweens.To([&cells, i] { return cells[i]; }, [&cells, i](float v) { cells[i] = v; }, -55.0f, 0.2f)
            .SetRelative()
            .SetLoops(2, LoopType::Yoyo)
            .SetDelay(0.1f * static_cast<float>(i));
    // The first jump is appended after the interval and the others join at its start, so only
    // their delays set them apart.
    if (i == 0) {
      wave.Append(jump);
    } else {
      wave.Join(jump);
    }
  }
  // The last cell decides the length: a 0.5 s wait, a 0.3 s delay and two loops of 0.2 s.
  EXPECT_NEAR(wave.Duration(), 0.5f + 0.3f + 0.4f, 1e-5f);
  Frame();
  Frame(0.7);  // the first cell is at the top of its jump, the last has not moved
  EXPECT_FLOAT_EQ(cells[0], -55);
  EXPECT_EQ(cells[3], 0);
  Frame(10);
  EXPECT_EQ(cells, std::vector<float>(4, 0));
}

// A stops at 0.5 without its complete callback once its target is gone, but the steps around it,
// later callbacks and the sequence's completion still run.
TEST_F(SequenceTest, ADeadTargetInsideASequenceEndsOnlyItsPart) {
  auto owner = std::make_unique<Lifetime>();
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 1, "A").SetTarget(owner->Handle()))
      .Join(Move(b, 1, 1, "B"))
      .AppendCallback(Note("after"))
      .OnComplete(Note("S.complete"));
  Frame();
  Frame(0.5);
  owner.reset();
  Frame(10);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(log, (Log{"A.start", "B.start", "B.complete", "after", "S.complete"}));
}

TEST_F(SequenceTest, ADeadSequenceTargetEndsTheWholeSequenceQuietly) {
  Lifetime owner;
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 1, "A"))
      .AppendCallback([&] {
        log.push_back("cb");
        // Ending the target during a long frame must stop the steps that remain in that same
        // frame. Unlike Kill, this runs no kill callback.
        owner.End();
      })
      .AppendCallback(Note("never"))
      .Append(Move(b, 1, 1, "B"))
      .SetTarget(owner.Handle())
      .OnComplete(Note("S.complete"))
      .OnKill(Note("S.kill"));
  Frame();
  Frame(10);
  EXPECT_EQ(log, (Log{"A.start", "A.complete", "cb"}));
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, PausingHoldsTheSequenceButNotWhatItStartedOnItsOwn) {
  float side = 0;
  Sequence s = tweens.CreateSequence();
  s.AppendCallback([&] {
     // This tween belongs to the manager, not to the sequence whose callback made it, so pausing
     // the sequence does not touch it.
     tweens.Float(0, 1, 1, [&](float v) { side = v; }).SetEase(Ease::Linear);
   }).Append(Move(a, 1, 1, "A"));
  Frame();
  Frame();
  s.Pause();
  Frame();
  Frame();
  EXPECT_FLOAT_EQ(a, 0.25f);
  EXPECT_FLOAT_EQ(side, 0.5f);  // made at 0.25, started a frame later, runs on beside the pause
  s.Play();
  Frame();
  EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(SequenceTest, BuildingRulesAreEnforced) {
  // Two frames are needed to have it playing: one in which it is made and one in which it starts.
  Tween started = Move(a, 1, 1, "started");
  Frame();
  Frame();
  Sequence s = tweens.CreateSequence();
  s.Append(started);  // already playing on its own
  EXPECT_FLOAT_EQ(s.Duration(), 0);
  Tween endless = Move(b, 1, 1, "endless").SetLoops(-1);
  s.Append(endless);
  EXPECT_FLOAT_EQ(s.Duration(), 1);  // endless loops play once inside a sequence
  Sequence other = tweens.CreateSequence();
  other.Append(endless);  // already in a sequence
  EXPECT_FLOAT_EQ(other.Duration(), 0);
  // A sequence cannot contain itself; the length of 1 checked at the end shows that nothing was
  // added.
  s.Append(s);
  endless.Kill();  // controlled through its sequence
  EXPECT_TRUE(endless.IsActive());
  Frame();
  Frame();
  s.AppendInterval(3);  // started: sealed
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  // One warning for each misuse: appending a started tween, an endless one, one already nested,
  // the sequence itself, killing a nested tween, and building after the start.
  EXPECT_EQ(warnings.size(), 6u);
}

TEST_F(SequenceTest, GotoAndRestartRewindEveryStep) {
  Sequence s = tweens.CreateSequence();
  // Without auto-kill the sequence survives its completion, so it can still be restarted below.
  s.Append(Move(a, 1, 1, "A")).Append(Move(a, 3, 1, "A2")).SetAutoKill(false);
  Frame();
  // Halfway through A2, which goes from 1 to 3, a is 2. Jumping back to 0.5 has to undo A2 before
  // A is placed again.
  s.Goto(1.5f);
  EXPECT_FLOAT_EQ(a, 2);
  s.Goto(0.5f);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_TRUE(log.empty());
  s.Goto(5, true);
  EXPECT_EQ(a, 3);
  EXPECT_TRUE(s.IsComplete());
  // Both tweens write a, and A2 started from 1; rewinding them in forward order would leave a at 1
  // instead of 0.
  s.Restart();
  EXPECT_EQ(a, 0);  // the second tween rewound first, then the first to its own start
  Frame();
  EXPECT_FLOAT_EQ(a, 0.25f);
}

// Complete(true) is called from inside the update that is running the sequence. The 0.25 s left in
// that frame must not play B again on top of it.
TEST_F(SequenceTest, CompletingItsOwnSequenceFromACallbackRunsTheRestOnce) {
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 1, "A"))
      .AppendCallback([&] {
        log.push_back("finish");
        s.Complete(true);
      })
      .Append(Move(b, 1, 1, "B"))
      .AppendCallback(Note("last"))
      .OnComplete(Note("S.complete"))
      .OnKill(Note("S.kill"));
  Frame();
  Frame(1.25);
  EXPECT_EQ(
      log, (Log{"A.start", "A.complete", "finish", "B.start", "B.complete", "last", "S.complete", "S.kill"}));
  EXPECT_EQ(b, 1);
  Frame(10);
  EXPECT_EQ(log.size(), 8u);
}

TEST_F(SequenceTest, RestartingFromItsOwnCompletionPlaysAgainFromTheNextFrame) {
  int rounds = 0;
  Sequence s = tweens.CreateSequence();
  // Turning auto-kill off keeps the sequence alive through its completion, so the callback can
  // restart it. Each round takes two frames, so 12 are more than enough for three rounds, and the
  // third completion does not restart.
  s.Append(Move(a, 1, 0.5f, "A")).SetAutoKill(false).OnComplete([&] {
    if (++rounds < 3) s.Restart();
  });
  Frame();
  for (int k = 0; k < 12; ++k) Frame();
  EXPECT_EQ(rounds, 3);
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(a, 1);
}

TEST_F(SequenceTest, ACallbackMayKillAnotherSequenceBeforeItsTurn) {
  // Declared ahead of first because the callback refers to it, but created afterwards, so first is
  // updated earlier in each frame and can kill it before it moves.
  Sequence second;
  Sequence first = tweens.CreateSequence();
  first.AppendInterval(0.5f).AppendCallback([&] { second.Kill(); });
  second = tweens.CreateSequence();
  second.Append(Move(b, 1, 1, "B")).OnKill(Note("second.kill"));
  Frame();
  Frame(0.25);
  Frame(0.25);
  EXPECT_FLOAT_EQ(b, 0.25f);  // its move this frame never happened
  EXPECT_EQ(log, (Log{"B.start", "second.kill"}));
  EXPECT_FALSE(second.IsActive());
}

// Kill(true) still sets the end values, even for C, which had not started, but skips the step
// callbacks and S.complete; only the kill callback runs.
TEST_F(SequenceTest, KillWithCompleteSetsTheEndWithoutInnerCallbacks) {
  Sequence s = Timeline();
  s.OnKill(Note("S.kill"));
  Frame();
  Frame();
  log.clear();
  s.Kill(true);
  EXPECT_EQ(log, Log{"S.kill"});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(SequenceTest, ANestedSequenceRewindsWithEachRoundOfItsParent) {
  Sequence inner = tweens.CreateSequence();
  inner.Append(Move(b, 1, 0.5f, "inB")).AppendCallback(Note("in.cb"));
  Sequence outer = tweens.CreateSequence();
  outer.Append(Move(a, 1, 0.5f, "A")).Append(inner).SetLoops(2);
  Frame();
  // The inner sequence starts 0.5 s into each round, so at 0.25 s of the second round b must be
  // back at 0.
  Frame(1.25);  // a quarter into the second round: both back at their start, then moving again
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0);
  Frame(10);
  EXPECT_EQ(std::count(log.begin(), log.end(), "in.cb"), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "inB.start"), 2);
  EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, AnIncrementalSequenceCarriesAYoyoChildByItsNetChange) {
  Sequence s = tweens.CreateSequence();
  // The child's three loops of 0.5 s go up, down and up, a net change of 1 per round, and that is
  // what the next round adds.
  s.Append(Move(a, 1, 0.5f, "up").SetLoops(3, LoopType::Yoyo)).SetLoops(2, LoopType::Incremental);
  Frame();
  Frame(1.5);  // first round: up, down, up: ends at 1
  EXPECT_EQ(a, 1);
  Frame(1.5);  // second round starts from 1 and ends at 2
  EXPECT_EQ(a, 2);
}

TEST_F(SequenceTest, TargetsStopAndFindWholeSequences) {
  Lifetime owner;
  Sequence s = tweens.CreateSequence();
  s.Append(Move(a, 1, 1, "A")).SetTarget(owner.Handle());
  Frame();
  Frame();
  // The count is 1 because the sequence holding the target counts as a whole, without its inner
  // tween.
  EXPECT_EQ(tweens.PauseTarget(owner.Handle()), 1);
  Frame();
  EXPECT_FLOAT_EQ(a, 0.25f);
  // Completing on kill moves a to its end although the sequence is paused at 0.25.
  EXPECT_EQ(tweens.KillTarget(owner.Handle(), true), 1);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ATweenOfAnotherManagerIsRefused) {
  TweenManager other;
  Tween foreign = other.Float(0, 1, 1, [](float) {});
  Sequence s = tweens.CreateSequence();
  // The refused tween stays with its own manager: the sequence keeps length 0, the tween is not
  // marked as nested, and one warning is given.
  s.Append(foreign);
  EXPECT_FLOAT_EQ(s.Duration(), 0);
  EXPECT_FALSE(foreign.IsNested());
  EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace engine
