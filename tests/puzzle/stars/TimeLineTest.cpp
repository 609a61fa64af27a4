/*
 * Checks a progress line whose value runs from 1 down to 0 and decides three things: how far two
 * fill segments reach, which of two marks are lit, and how many stars fly off at a win. SetValue
 * comes first in most tests, because the particles and the win flight both depend on the marks it
 * leaves. Frames are then run by hand until the fades and flights have had time to finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "puzzle/stars/TimeLineController.h"
#include "tests/puzzle/stars/StarsFixture.h"

namespace {

// Builds the line under a parent at y -40, which the show and hide test relies on. The random
// source is fixed at 0, so flights repeat exactly unless a test replaces it.
struct TimeLineFixture : StarsFixture {
  TimeLineFixture() {
    engine::Node* parent = Child("Top", {0, -40});
    engine::Node* line = parent->CreateChild("TimeLine");
    TimeLineController::Parts p;
    p.orangeLine1 = line->CreateChild("Fill1");
    p.orangeLine2 = line->CreateChild("Fill2");
    p.point3 = line->CreateChild("Point3")->AddComponent<engine::CanvasGroup>();
    p.point2 = line->CreateChild("Point2")->AddComponent<engine::CanvasGroup>();
    p.leftPoint = line->CreateChild("Left");
    p.leftPoint->SetAnchoredPosition({-200, 0});
    p.rightPoint = line->CreateChild("Right");
    p.rightPoint->SetAnchoredPosition({200, 0});
    p.particles = line->CreateChild("Particles")->AddComponent<StarBurst>(tweens, &sprite, 6);
    p.tempStarsContainer = line->CreateChild("Flying");
    // Counts the stars made, so a test can tell how many were created apart from how many landed.
    // It captures the fixture, which therefore has to outlive any call to it.
    p.starTemplate = [this](engine::Node& at) {
      engine::Node* n = at.CreateChild("Star");
      n->AddComponent<engine::Image>(&sprite);
      ++made;
      return n;
    };
    for (int i = 0; i < 3; ++i) {
      p.dots.push_back(line->CreateChild("Dot"));
      p.dots.back()->SetAnchoredPosition({-100.0f + 100.0f * i, 0});
    }
    p.duration = 0.3f;
    timeLine = line->AddComponent<TimeLineController>(tweens, p);
    timeLine->SetRandom([] { return 0.0f; });
  }
  const TimeLineController::Parts& P() const { return timeLine->GetParts(); }
  // Reads the marks from their visible alpha, while Stars() is the controller's own count. The two
  // can differ during a fade, so tests run frames before comparing them.
  int Lit() const { return (P().point2->Alpha() > 0.5f ? 1 : 0) + (P().point3->Alpha() > 0.5f ? 1 : 0); }

  TimeLineController* timeLine = nullptr;
  int made = 0;
};

TEST(TimeLine, SetValueFillsTheTwoSegmentsAndLightsTheMarks) {
  struct Case {
    float percent;
    int stars;
    float line1, line2;
  };
  // The first segment covers 0 to 0.25 and the second 0.25 to 1: 0.1 / 0.25 = 0.4, and (0.625 -
  // 0.25) / 0.75 = 0.5. A mark needs a value above its edge, so exactly 0.25 lights one and 0
  // lights none. Values below 0 count as 0.
  const std::vector<Case> cases = {{1, 2, 1, 1},       {0.625f, 2, 1, 0.5f}, {0.25f, 1, 1, 0},
                                   {0.1f, 1, 0.4f, 0}, {0, 0, 0, 0},         {-0.5f, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("percent " + std::to_string(c.percent));
    TimeLineFixture f;
    f.P().orangeLine1->SetAnchorMin({0, 0.2f});
    f.timeLine->SetValue(c.percent);
    f.Run(0.6f);
    EXPECT_EQ(f.timeLine->Stars(), c.stars);
    EXPECT_EQ(f.Lit(), c.stars);
    EXPECT_NEAR(f.P().orangeLine1->AnchorMax().x, c.line1, 1e-5f);
    EXPECT_NEAR(f.P().orangeLine2->AnchorMax().x, c.line2, 1e-5f);
    EXPECT_FLOAT_EQ(f.P().orangeLine1->AnchorMin().y, 0.2f) << "the other anchors are kept";
  }
}

// The line as the level controller drives it: value = 1 - elapsed / Seconds2 (0 past it). The
// lit marks plus one are the stars the level would give at that moment when Seconds3 is three
// quarters of Seconds2, as default limits are made.
TEST(TimeLine, MarksGoOutAtSeconds3AndSeconds2) {
  struct Limits {
    int seconds3, seconds2;
  };
  // With seconds3 at three quarters of seconds2, the value there is 1 - 30 / 40 = 0.25, just where
  // the second mark goes out.
  for (Limits l : std::vector<Limits>{{30, 40}, {90, 120}}) {
    SCOPED_TRACE(std::to_string(l.seconds2));
    TimeLineFixture f;
    int fades = 0;
    // No real count is -1, so the initial 2 is counted as a change as well, which makes three in
    // all.
    int last = -1;
    // A quarter second is exact in binary, so the summed time meets 30, 40, 90 and 120 without
    // drift.
    const float dt = 0.25f;
    for (float elapsed = 0; elapsed < l.seconds2 + 5; elapsed += dt) {
      const float value = (l.seconds2 <= 0 || elapsed > l.seconds2) ? 0 : 1 - elapsed / l.seconds2;
      f.timeLine->SetValue(value);
      f.Step(dt);
      const int starsNow = elapsed < l.seconds3 ? 3 : elapsed < l.seconds2 ? 2 : 1;
      // the edges themselves belong to the lower count on one side and the line's rule on the other
      if (std::fabs(elapsed - l.seconds3) < 0.01f || std::fabs(elapsed - l.seconds2) < 0.01f) continue;
      EXPECT_EQ(f.timeLine->Stars() + 1, starsNow) << "elapsed " << elapsed;
      if (f.timeLine->Stars() != last) ++fades;
      last = f.timeLine->Stars();
    }
    EXPECT_EQ(fades, 3) << "2 at the start, then 1, then 0: each change once";
    f.Run(0.5f);
    EXPECT_EQ(f.Lit(), 0);
  }
}

TEST(TimeLine, AFallingValueFadesTheThreeStarMarkOnce) {
  TimeLineFixture f;
  f.timeLine->SetValue(0.3f);
  f.Run(0.5f);
  ASSERT_EQ(f.Lit(), 2);
  // Going from 0.3 to 0.2 crosses the 0.25 edge and starts the fade. The values that follow stay
  // under the edge and must leave that fade alone.
  f.timeLine->SetValue(0.2f);
  f.Step();
  f.Run(0.1f);
  const float midFade = f.P().point3->Alpha();
  for (float v : {0.18f, 0.15f, 0.1f}) f.timeLine->SetValue(v);
  f.Run(0.1f);
  EXPECT_LT(f.P().point3->Alpha(), 1.0f);
  EXPECT_NE(f.P().point3->Alpha(), 1.0f);
  EXPECT_LE(f.P().point3->Alpha(), midFade + 0.5f) << "not restarted";
  EXPECT_NEAR(f.P().orangeLine1->AnchorMax().x, 0.4f, 1e-5f) << "later values change only the first fill";
  f.Run(0.5f);
  EXPECT_FLOAT_EQ(f.P().point3->Alpha(), 0);
  EXPECT_FLOAT_EQ(f.P().point2->Alpha(), 1);
  // and a combo's time back lights it again
  f.timeLine->SetValue(0.4f);
  f.Run(0.5f);
  EXPECT_EQ(f.Lit(), 2);
}

TEST(TimeLine, ParticlesStartAtTheRightPointOnlyWithBothMarksLit) {
  TimeLineFixture f;
  EXPECT_FALSE(f.P().particles->GetNode().ActiveSelf()) << "inactive until first used";
  struct Case {
    float value;
    engine::Node* at;
  };
  for (Case c : std::vector<Case>{{0.9f, f.P().rightPoint}, {0.2f, f.P().leftPoint}, {0, f.P().leftPoint}}) {
    // The value has to be set before the particles are spawned, since the marks choose the point:
    // 0.9 lights both, while 0.2 and 0 light one and none.
    f.timeLine->SetValue(c.value);
    f.timeLine->SpawnParticles();
    EXPECT_TRUE(f.P().particles->GetNode().ActiveSelf());
    const engine::Vector3 at = c.at->Position(), got = f.P().particles->GetNode().Position();
    EXPECT_NEAR(got.x, at.x, 1e-3f) << c.value;
    EXPECT_NEAR(got.y, at.y, 1e-3f) << c.value;
    f.Step();
    EXPECT_TRUE(f.P().particles->IsPlaying());
  }
  f.Run(1.2f);
  EXPECT_FALSE(f.P().particles->IsPlaying());
  // Bursts came one frame apart, so the later two were asked for while an earlier one was still
  // playing; each still counts.
  EXPECT_EQ(f.P().particles->BurstCount(), 3);
}

TEST(TimeLine, WinFlightSendsOneStarMoreThanLitMarksATenthApart) {
  struct Case {
    float value;
    int flights;
  };
  for (Case c : std::vector<Case>{{1, 3}, {0.2f, 2}, {0, 1}}) {
    SCOPED_TRACE(c.flights);
    TimeLineFixture f;
    f.timeLine->SetValue(c.value);
    engine::Node* chest = f.Child("Chest", {0, 600});
    std::vector<float> landedAt;
    float now = 0;
    // The callback reads now by reference. It is advanced after the step, so a landing is stamped
    // with the time its frame began; the tolerances below cover that.
    f.timeLine->MoveStars(chest->Position(), [&] { landedAt.push_back(now); });
    // All stars exist as soon as the call returns, before any frame; just their departures are
    // staggered.
    EXPECT_EQ(f.made, c.flights);
    for (int i = 0; i < 200; ++i) {
      f.Step();
      now += StarsFixture::kDt;
    }
    // Has to be an assertion that stops the test, as the lines below index into the list.
    ASSERT_EQ(static_cast<int>(landedAt.size()), c.flights);
    for (int i = 1; i < c.flights; ++i) EXPECT_NEAR(landedAt[i] - landedAt[i - 1], 0.1f, 0.02f);
    EXPECT_NEAR(landedAt[0], 1.0f, 0.04f) << "one-second flights";
    f.ui.EndFrame();
    EXPECT_EQ(f.P().tempStarsContainer->ChildCount(), 0u) << "landed stars are destroyed";
  }
}

// A line that never got a value differs from one set to 0: the latter still sends one star, this
// one sends none.
TEST(TimeLine, WinFlightBeforeAnyValueIsEmpty) {
  TimeLineFixture f;
  int landed = 0;
  f.timeLine->MoveStars({0, 0, 0}, [&] { ++landed; });
  f.Run(1.5f);
  EXPECT_EQ(landed, 0);
  EXPECT_EQ(f.made, 0);
}

TEST(TimeLine, FlightFollowsTheArcAndLands) {
  TimeLineFixture f;
  // Replaces the fixture's 0 with 1 to give the path a sideways bend. Start and target share the
  // same y, so any height gained halfway comes from that bend.
  f.timeLine->SetRandom([] { return 1.0f; });
  f.timeLine->SetValue(0);  // one star
  const engine::Vector3 from = f.P().dots[0]->Position();
  const engine::Vector3 to{from.x + 400, from.y, 0};
  f.timeLine->MoveStars(to, {});
  f.Run(0.5f);
  engine::Node* star = f.P().tempStarsContainer->Child(0);
  ASSERT_NE(star, nullptr);
  EXPECT_GT(star->Position().y, from.y + 5) << "the side vector bends the path (rotated +90 degrees)";
  EXPECT_FLOAT_EQ(star->LocalScale().x, 1.2f) << "grown in 0.3 s";
}

TEST(TimeLine, ShowAndHideMoveTheLineByItsParentsOffset) {
  TimeLineFixture f;
  f.timeLine->HideFast();
  // The hidden position first cancels the parent's -40 and then adds 250, giving 290.
  EXPECT_FLOAT_EQ(f.timeLine->GetNode().AnchoredPosition().y, 40 + 250) << "parent at y -40";
  f.timeLine->Show();
  f.Run(0.4f);
  EXPECT_FLOAT_EQ(f.timeLine->GetNode().AnchoredPosition().y, 0);
  f.timeLine->Hide();
  f.Run(0.4f);
  EXPECT_FLOAT_EQ(f.timeLine->GetNode().AnchoredPosition().y, 40 + 250);
}

}  // namespace

namespace {

TEST(TimeLine, AStoppedWinFlightTakesItsStarsAway) {
  TimeLineFixture f;
  f.timeLine->SetValue(1);
  engine::Sequence s = f.timeLine->MoveStars({0, 600, 0}, {});
  f.Run(0.3f);
  // At 0.3 s no star has landed, as a flight takes one second, so the stars must be removed by the
  // kill itself and not by their landing.
  s.Kill();
  f.Step();
  f.ui.EndFrame();
  EXPECT_EQ(f.P().tempStarsContainer->ChildCount(), 0u);
}

}  // namespace
