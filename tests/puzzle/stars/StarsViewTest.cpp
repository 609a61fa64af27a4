/*
 * Checks the star counter and its flights to a target, frame by frame on a manual clock. A flight
 * splits the stars among a limited number of flying copies: the label counts down as they leave,
 * and the callback reports the running total as they land. The later tests watch the pool behind
 * the flights: how many copies are out, when new ones are made, and that each copy comes back
 * after a landing or a stop. The fixture adds a counter and a target to the shared screen, and
 * time passes only through its Step and Run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/stars/StarsView.h"
#include "tests/puzzle/stars/StarsFixture.h"

namespace {

struct ViewFixture : StarsFixture {
  ViewFixture() {
    engine::Node* n = Child("StarsView", {0, 800});
    StarsView::Parts p;
    p.starCountText = n->CreateChild("Count")->AddComponent<engine::Label>();
    p.starIcon = n->CreateChild("Icon");
    p.canvas = n->AddComponent<engine::Canvas>();
    p.tempStarsContainer = Child("Flying");
    p.startPoint = n->CreateChild("Start");
    p.canvasGroup = n->AddComponent<engine::CanvasGroup>();
    view = n->AddComponent<StarsView>(tweens, p);
    target = Child("Chest", {300, -500});
  }
  const std::string& Text() const {
    // Reads the label through the node tree, so the tests check what is displayed and not a number
    // kept by the view.
    return view->GetNode().Find("Count")->GetComponent<engine::Label>()->Text();
  }
  StarsView* view = nullptr;
  engine::Node* target = nullptr;
};

TEST(StarsView, StartsInvisibleAndCounts) {
  ViewFixture f;
  EXPECT_FLOAT_EQ(f.view->Group()->Alpha(), 0);
  f.view->Initialize(12);
  f.view->Add(6);
  EXPECT_EQ(f.Text(), "18");
  f.view->OverrideCanvas(true, 30);
  f.view->DOFadeTween(1, 0.2f);
  f.Run(0.3f);
  EXPECT_FLOAT_EQ(f.view->Group()->Alpha(), 1);
  // Must undo both changes made above: the fade and the canvas's own sorting order.
  f.view->ResetView();
  EXPECT_FLOAT_EQ(f.view->Group()->Alpha(), 0);
  EXPECT_FALSE(f.view->GetNode().GetComponent<engine::Canvas>()->OverrideSorting());
}

TEST(StarsView, CounterFlightCountsDownAsStarsLeaveAndReportsTheRunningTotal) {
  struct Case {
    int from, to;
    int flights;
    std::vector<std::string> shown;  // the counter after each flight start
    int lastReported;
  };
  // With 15 stars to send, seven flights carry 2 and the last carries 1, so the label goes 13, 11
  // and so on to 1 and 0. With 150 stars there are 30 flights of 5, and 4 stars fly one by one. An
  // empty list means that the label's steps are not compared.
  const std::vector<Case> cases = {
      {10, 25, 8, {"13", "11", "9", "7", "5", "3", "1", "0"}, 25},
      {0, 150, 30, {}, 150},
      {0, 4, 4, {"3", "2", "1", "0"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    ViewFixture f;
    std::vector<int> reported;
    std::vector<std::string> shown;
    std::string last = "";
    f.view->MoveStarsTo([&](int total) { reported.push_back(total); }, f.target->Position(), c.from, c.to);
    EXPECT_EQ(f.Text(), std::to_string(c.to - c.from)) << "shows the stars still to fly";
    for (int i = 0; i < 60 * 4; ++i) {
      f.Step();
      // The text after the first step only serves as the starting point; from then on each change
      // of the label is noted once.
      if (f.Text() != last && i > 0) shown.push_back(f.Text());
      last = f.Text();
    }
    ASSERT_EQ(static_cast<int>(reported.size()), c.flights);
    EXPECT_EQ(reported.back(), c.lastReported);
    if (!c.shown.empty()) {
      EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(f.Text(), "0");
    EXPECT_EQ(f.pool->NumActive(), 0u);
  }
}

TEST(StarsView, CounterFlightReportsLandedTotals) {
  ViewFixture f;
  std::vector<int> reported;
  f.view->MoveStarsTo([&](int total) { reported.push_back(total); }, f.target->Position(), 10, 25);
  f.Run(3);
  // The totals start from the 10 already there: seven landings of 2 lead to 24, and the last one
  // brings the single star left.
  EXPECT_EQ(reported, (std::vector<int>{12, 14, 16, 18, 20, 22, 24, 25}));
}

TEST(StarsView, NothingToSendGivesAnEmptyFlight) {
  // An end equal to the start and one below it are both tried. Neither sends a star or calls back,
  // but the label is still set to the difference, 0 or -6.
  for (int end : {10, 4}) {
    ViewFixture f;
    int calls = 0;
    f.view->MoveStarsTo([&](int) { ++calls; }, f.target->Position(), 10, end);
    f.Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(f.Text(), std::to_string(end - 10)) << "0 or a negative number";
  }
}

TEST(StarElementPool, SixtyFourMadeAtStartAndReusedFlightAfterFlight) {
  ViewFixture f;
  EXPECT_EQ(f.pool->CopiesMade(), StarElement::PoolSize);
  for (int round = 0; round < 3; ++round) {
    // 150 stars make 30 flying copies, fewer than the pool holds, so the three rounds must manage
    // without a new copy. At 0.5 s all 30 have left and none has landed.
    f.view->MoveStarsTo({}, f.target->Position(), 0, 150);  // 30 stars in the air at once
    f.Run(0.5f);
    EXPECT_EQ(f.pool->NumActive(), 30u);
    f.Run(2.5f);
    EXPECT_EQ(f.pool->NumActive(), 0u) << "round " << round;
  }
  EXPECT_EQ(f.pool->CopiesMade(), StarElement::PoolSize) << "no copy made while flying";
  EXPECT_EQ(f.pool->NumTotal(), StarElement::PoolSize);
}

TEST(StarElementPool, MoreStarsThanThePoolGrowItOneAtATime) {
  ViewFixture f;
  // Three flights of 30 overlap and need 90 copies. The final number made is exactly 90, so the
  // pool grows by what is missing and does not double.
  for (int i = 0; i < 3; ++i) f.view->MoveStarsTo({}, f.target->Position(), 0, 150);
  f.Run(0.8f);
  EXPECT_EQ(f.pool->NumActive(), 90u);
  EXPECT_EQ(f.pool->CopiesMade(), 90u);
  f.Run(2.5f);
  EXPECT_EQ(f.pool->NumActive(), 0u);
}

// The fade at the end of a flight belongs to the flying copy: the template keeps its opacity, and
// a star taken from the pool again starts opaque.
TEST(StarElementPool, TheFadeActsOnTheCopyAndAReusedStarStartsOpaque) {
  ViewFixture f;
  f.view->MoveStarsTo({}, f.target->Position(), 0, 1);
  f.Step();
  f.Step();
  ASSERT_EQ(f.pool->NumActive(), 1u);
  StarElement* flying = nullptr;
  // Only one star is in the air, so the one active child of the container is the copy to follow.
  for (size_t i = 0; i < f.root->Find("Flying")->ChildCount(); ++i)
    if (f.root->Find("Flying")->Child(i)->ActiveSelf())
      flying = f.root->Find("Flying")->Child(i)->GetComponent<StarElement>();
  ASSERT_NE(flying, nullptr);
  f.Run(0.95f);
  EXPECT_LT(flying->Graphic().GetColor().a, 1.0f) << "fading in its last tenth";
  EXPECT_FLOAT_EQ(f.prefab->Graphic().GetColor().a, 1.0f) << "the template is untouched";
  f.Run(0.2f);
  // The star is back in the pool by now but still exists, so its last opacity can be read: it
  // ended fully faded.
  EXPECT_FLOAT_EQ(flying->Graphic().GetColor().a, 0.0f);
  EXPECT_EQ(f.pool->NumActive(), 0u);

  // every star of the pool is handed out again; each starts its flight opaque
  f.view->MoveStarsTo({}, f.target->Position(), 0, 150);
  f.Step();
  f.Step();
  int opaque = 0, active = 0;
  engine::Node* flyingRoot = f.root->Find("Flying");
  for (size_t i = 0; i < flyingRoot->ChildCount(); ++i) {
    engine::Node* n = flyingRoot->Child(i);
    // Stars that are not flying may still hang under this container, so inactive children are
    // passed over.
    if (!n->ActiveSelf()) continue;
    ++active;
    // The comparison is exact because the fade belongs to the end of a flight; after two frames a
    // reused star must show no trace of its earlier one.
    if (n->GetComponent<StarElement>()->Graphic().GetColor().a == 1.0f) ++opaque;
  }
  EXPECT_GT(active, 0);
  EXPECT_EQ(opaque, active);
  f.Run(3);
  EXPECT_FLOAT_EQ(f.prefab->Graphic().GetColor().a, 1.0f);
}

TEST(StarElementPool, AStoppedFlightGivesItsStarBack) {
  ViewFixture f;
  engine::Sequence s = f.view->MoveStarsTo({}, f.target->Position(), 0, 5);
  f.Run(0.3f);
  EXPECT_GT(f.pool->NumActive(), 0u);
  // Killing the sequence skips the landings, so the stars have to be given back by the stop
  // itself; one more frame is allowed for that.
  s.Kill();
  f.Step();
  EXPECT_EQ(f.pool->NumActive(), 0u);
}

}  // namespace
