/*
 * Plays the board's opening animation for each animation type and checks how long it takes and
 * what state it leaves the tiles in. A test builds a board, sets the static
 * FieldRenderer::AnimationType, calls ShowCells with a callback and steps the fixture's tweens
 * until that callback fires. The type has to be set before ShowCells and, being static, outlives
 * the board that used it. Pausing, stopping, a null callback and a run on the real frame loop are
 * covered as well.
 */
#include <gtest/gtest.h>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/tween/TweenFrameLoop.h"
#include "tests/puzzle/view/BoardFixture.h"

using engine::Vector3;

namespace {

// n tiles in a row on each floor, every floor over the one below.
std::vector<FloorSpec> Rows(std::vector<int> perFloor) {
  // Rows({2, 2}) gives x = 0 and 1 on floor 0 and x = 0.5 and 1.5 on floor 1, with y = 0
  // throughout.
  std::vector<FloorSpec> floors;
  for (size_t f = 0; f < perFloor.size(); ++f) {
    FloorSpec row;
    for (int i = 0; i < perFloor[f]; ++i)
      row.push_back({static_cast<float>(i) + 0.5f * static_cast<float>(f), 0, i % 3});
    floors.push_back(row);
  }
  return floors;
}

void ExpectShownAndTouchable(BoardFixture& b, const char* what) {
  for (CellItem* v : b.renderer->CellItems()) {
    // Tiles that are not on the board are passed over, so the check also holds for a board resumed
    // with tiles in the hand.
    if (!FieldRenderLite::IsVisibleOnField(*v->Cell)) continue;
    EXPECT_TRUE(v->Transform->ActiveSelf()) << what;
    EXPECT_TRUE(v->Collider->RaycastTarget()) << what;
    EXPECT_NEAR(v->Transform->LocalScale().x, 1, 1e-4) << what;
    EXPECT_NEAR(v->Transform->AnchoredPosition().y, v->Position.y, 1e-3) << what;
    EXPECT_NEAR(v->Renderer->GetColor().a, 1, 1e-4) << what;
  }
  // Some types move whole floors instead of single tiles, so each floor's own transform must be
  // back at zero too.
  for (size_t f = 0; f < b.renderer->CellsOnFloors().size(); ++f)
    EXPECT_EQ(b.renderer->FloorTransform(static_cast<int>(f))->LocalPosition(), Vector3::Zero()) << what;
}

struct DurationCase {
  int type;
  std::vector<int> floors;
  float expected;
  const char* why;
};

TEST(Opening, EachTypeTakesItsTimeAndEndsShownAndTouchable) {
  // The tier is shared out among the n views, and each floor adds half a view's share plus 0.2 s.
  // For 35 views on two floors: 2 * (3.5 / 35 * 0.5 + 0.2) + 3.5 + 0.2 = 4.2 s.
  auto defaultTime = [](int n, int floors, float tier) {
    return static_cast<float>(floors) * (tier / static_cast<float>(n) * 0.5f + 0.2f) + tier + 0.2f;
  };
  // The pairs 14/15 and 34/35 stand on either side of the tier limits, so a limit moved by one
  // view fails here.
  const DurationCase cases[] = {
      {0, {10, 4}, defaultTime(14, 2, 1.5f), "default, 14 views: 1.5-s tier"},
      {0, {10, 5}, defaultTime(15, 2, 2.5f), "default, 15 views: 2.5-s tier"},
      {0, {20, 14}, defaultTime(34, 2, 2.5f), "default, 34 views: 2.5-s tier"},
      {0, {20, 15}, defaultTime(35, 2, 3.5f), "default, 35 views: 3.5-s tier"},
      {6, {10, 4}, defaultTime(14, 2, 1.5f), "type 6 is the default"},
      {-1, {10, 4}, defaultTime(14, 2, 1.5f), "type -1 is the default"},
      {1, {4, 3, 2}, 3 * (0.5f + 0.1f) + 0.2f, "type 1: each floor flies 0.5 s, then 0.1 s"},
      {2, {4, 3, 2}, 3 * 0.3f + 0.2f, "type 2: a floor every 0.3 s"},
      {3, {4, 3, 2}, 3 * 0.3f + 0.2f, "type 3: as type 2"},
      {4, {4, 2}, (4 * 0.07f + 0.5f) + (2 * 0.07f + 0.5f) + 0.2f, "type 4: stagger 0.07"},
      {5, {4, 2}, (4 * 0.15f + 0.5f) + (2 * 0.15f + 0.5f) + 0.2f, "type 5: stagger 0.15"},
  };
  for (const DurationCase& c : cases) {
    BoardFixture b;
    b.Build(Rows(c.floors));
    FieldRenderer::AnimationType = c.type;
    bool done = false;
    b.renderer->ShowCells([&] { done = true; });
    const float took = b.RunUntil([&] { return done; });
    // Asserted before the time is compared, because without the callback the time only tells how
    // long RunUntil waited.
    ASSERT_TRUE(done) << c.why;
    // The sequence starts a frame after it is made.
    EXPECT_NEAR(took, c.expected + BoardFixture::kDt, 2.5f * BoardFixture::kDt) << c.why;
    b.Run(1.0f);  // floors of types 2 and 3 land after the sequence
    ExpectShownAndTouchable(b, c.why);
  }
}

TEST(Opening, FloorsWithoutTilesOnTheBoardAddNoTimeExceptInTheDefaultType) {
  const struct {
    int type;
    float expected;
  } cases[] = {{1, 0.6f + 0.2f}, {2, 0.3f + 0.2f}, {4, 2 * 0.07f + 0.5f + 0.2f}};
  for (const auto& c : cases) {
    BoardFixture b;
    b.Build(Rows({2, 2}));
    // The upper floor keeps its views but has no cell on the board, so each expected time counts a
    // single floor. Type 4 gives 2 * 0.07 + 0.5 + 0.2 = 0.84 s.
    for (CellItem* v : b.renderer->CellsOnFloors()[1]) v->Cell->space = Cell::Space::Nowhere;
    FieldRenderer::AnimationType = c.type;
    bool done = false;
    b.renderer->ShowCells([&] { done = true; });
    const float took = b.RunUntil([&] { return done; });
    EXPECT_NEAR(took, c.expected + BoardFixture::kDt, 2.5f * BoardFixture::kDt) << "type " << c.type;
  }
}

TEST(Opening, ResumedBoardCountsHandTilesInTheTierButShowsOnlyBoardTiles) {
  BoardFixture b;
  b.Build(Rows({15}));
  for (int i = 0; i < 5; ++i)
    b.renderer->CellItems()[static_cast<size_t>(i)]->Cell->space = Cell::Space::Hand;
  FieldRenderer::AnimationType = 0;
  bool done = false;
  b.renderer->ShowCells([&] { done = true; });
  const float took = b.RunUntil([&] { return done; });
  // The 5 hand tiles count towards the 15 that select the 2.5-s tier, but only the 10 board tiles
  // take a share each: 0.083 + 1.667 + 0.4 = 2.15 s. Counting 10 views would select the 1.5-s tier
  // and give 1.975 s.
  const float per = 2.5f / 15;
  EXPECT_NEAR(took, per * 0.5f + 10 * per + 0.2f + 0.2f + BoardFixture::kDt, 2.5f * BoardFixture::kDt);
}

TEST(Opening, PauseHoldsOnlyTheOpeningWhileAFlyingFloorLands) {
  BoardFixture b;
  b.Build(Rows({3, 3, 3}));
  FieldRenderer::AnimationType = 2;
  bool done = false;
  b.renderer->ShowCells([&] { done = true; });
  // Floors start at 0, 0.3 and 0.6 s, so 0.45 s is halfway between the second and the third.
  b.Run(0.45f);  // floors 0 and 1 have started
  EXPECT_TRUE(b.renderer->SetPauseShowAnimation(true).IsActive());
  // Much longer than the whole opening of 1.1 s, so an opening that ignored the pause would be
  // done by now. Floor 1 still lands, which shows that its flight runs apart from the paused
  // sequence.
  b.Run(2.0f);
  EXPECT_FALSE(done);
  EXPECT_EQ(b.renderer->FloorTransform(1)->LocalPosition(), Vector3::Zero()) << "the flying floor landed";
  EXPECT_FALSE(b.renderer->CellsOnFloors()[2][0]->Transform->ActiveSelf()) << "no further floor arrives";
  b.renderer->SetPauseShowAnimation(false);
  const float rest = b.RunUntil([&] { return done; });
  EXPECT_NEAR(rest, 3 * 0.3f + 0.2f - 0.45f, 3 * BoardFixture::kDt) << "the opening goes on where it stopped";
  b.Run(1.0f);
  ExpectShownAndTouchable(b, "after resume");
}

TEST(Opening, StopKillsTheRestAndTheCallback) {
  BoardFixture b;
  b.Build(Rows({4, 4}));
  FieldRenderer::AnimationType = 1;
  // Touch is switched off first so that the check after the stop can tell whether any step of the
  // killed opening switched it on again.
  for (CellItem* v : b.renderer->CellItems()) v->SetActiveCollider(false);
  bool done = false;
  b.renderer->ShowCells([&] { done = true; });
  // Floor 0 is in the middle of its 0.5-s flight here, before the point where a type 1 floor has
  // arrived.
  b.Run(0.3f);
  b.renderer->StopShowingAnimation();
  b.Run(3.0f);
  EXPECT_FALSE(done);
  for (CellItem* v : b.renderer->CellItems()) EXPECT_FALSE(v->Collider->RaycastTarget());
  EXPECT_FALSE(b.renderer->SetPauseShowAnimation(true).IsActive()) << "nothing to pause after a stop";
}

TEST(Opening, WithoutCallbackNothingIsShown) {
  BoardFixture b;
  b.Build(Rows({3}));
  // A null callback makes ShowCells start no opening at all: the tiles stay inactive, as Build
  // left them, and there is no sequence to pause.
  b.renderer->ShowCells(nullptr);
  b.Run(3.0f);
  for (CellItem* v : b.renderer->CellItems()) EXPECT_FALSE(v->Transform->ActiveSelf());
  EXPECT_FALSE(b.renderer->SetPauseShowAnimation(true).IsActive());
}

TEST(Opening, TypeOneEntersFloorsFromRotatingSides) {
  BoardFixture b;
  b.Build(Rows({2, 2, 2}));
  // The random source fixes the side of the first floor, so it is replaced before ShowCells. From
  // entry 3 the next floor wraps round to entry 0.
  b.renderer->SetRandom([](int) { return 3; });
  FieldRenderer::AnimationType = 1;
  b.renderer->ShowCells([] {});
  b.Step();  // the frame it was made in
  b.Step();
  const Vector3 first = b.renderer->FloorTransform(0)->LocalPosition();
  EXPECT_LT(first.y, -500) << "first from below (entry 3)";
  EXPECT_FLOAT_EQ(first.x, 0);
  // A type 1 floor takes 0.5 s + 0.1 s, so the second floor has only just set off and is still far
  // out.
  b.Run(0.6f);
  const Vector3 second = b.renderer->FloorTransform(1)->LocalPosition();
  EXPECT_LT(second.x, -500) << "then from the left (entry 0)";
  EXPECT_FLOAT_EQ(second.y, 0);
}

TEST(Opening, BlockedLooksAreRefreshedWhenTheFloorHasArrived) {
  BoardFixture b;
  b.Build(SmallBoard());
  FieldRenderer::AnimationType = 4;
  bool done = false;
  b.renderer->ShowCells([&] { done = true; });
  b.RunUntil([&] { return done; });
  // The colours are read 0.2 s after the callback, so they need not be final at the moment it
  // fires.
  b.Run(0.2f);
  EXPECT_EQ(b.ViewAt(0, 0, 0)->Shadow->GetColor(), TileThemeColors::HiddenTileColor);
  EXPECT_EQ(b.ViewAt(0, 2, 0)->Shadow->GetColor(), engine::Color::Clear());
  EXPECT_EQ(b.ViewAt(0, 0, 0)->Logo->GetColor(), b.pack.HiddenLogoColor);
}

// The same opening driven by the game's frame loop on a manual clock, at uneven frame times.
TEST(Opening, RunsOnTheFrameLoopsClock) {
  BoardFixture b;
  b.Build(Rows({4, 3}));
  FieldRenderer::AnimationType = 1;
  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  engine::TweenFrameLoopLink link(b.tweens, loop);
  // One frame runs before the opening is made, so the loop has already taken its first clock
  // reading when timing starts.
  loop.RunFrame();
  double startedAt = clock.Now();
  double doneAt = -1;
  b.renderer->ShowCells([&] { doneAt = clock.Now(); });
  // The four steps average 0.02675 s, so 400 frames cover 10.7 s, ample for the 1.4 s expected.
  // The tolerance of 0.06 s is a little more than the longest step.
  const double steps[] = {0.016, 0.033, 0.008, 0.050};
  for (int i = 0; i < 400 && doneAt < 0; ++i) {
    clock.Advance(steps[i % 4]);
    loop.RunFrame();
  }
  ASSERT_GE(doneAt, 0);
  EXPECT_NEAR(doneAt - startedAt, 2 * 0.6 + 0.2, 0.06) << "two floors of 0.5 s + 0.1 s, then 0.2 s";
  ExpectShownAndTouchable(b, "frame loop");
}

}  // namespace
