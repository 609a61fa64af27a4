#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/rules/StrikeView.h"
#include "tests/puzzle/rules/RulesFixture.h"

namespace {

// The handlers capture this, so a Counts must stay where it was built. The bag is declared last
// and so destroyed first, before the counters its handlers write to.
struct Counts {
  int over = 0, start = 0, apply = 0;
  engine::SubscriptionBag subs;
  explicit Counts(StrikeController& c) {
    subs += c.StrikeOver.Subscribe([this] { ++over; });
    subs += c.StrikeStart.Subscribe([this] { ++start; });
    subs += c.StrikeApply.Subscribe([this] { ++apply; });
  }
};

void TickFor(StrikeController& c, float seconds, float dt = 0.1f) {
  // Stopping half a step early keeps float rounding from adding or dropping a tick: 4.9 s at 0.1 s
  // gives 49 ticks.
  for (float t = 0; t < seconds - dt / 2; t += dt) c.Tick(dt);
}

TEST(Strike, WindowDecidesWhetherTheSecondTripleExtendsTheCombo) {
  struct Case {
    float gap;
    int power;
    int over;
    int popups;
  } cases[] = {{4.9f, 2, 0, 1}, {5.2f, 1, 1, 0}};
  // After 4.9 s the second triple still reaches power 2 with one popup; after 5.2 s the combo has
  // ended once and the triple starts again at power 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    RecordingStrikeView view;
    StrikeController strike(&view);
    Counts n(strike);
    strike.CellsDestroy();
    TickFor(strike, c.gap);
    strike.CellsDestroy();
    EXPECT_EQ(strike.StrikePower, c.power);
    EXPECT_EQ(n.over, c.over);
    EXPECT_EQ(view.shown, c.popups);
    EXPECT_EQ(n.start, c.power == 2 ? 1 : 0);
    EXPECT_EQ(n.apply, 2);
  }
}

TEST(Strike, PowerIsCappedAtThreeAndStartsOncePerCombo) {
  RecordingStrikeView view;
  StrikeController strike(&view);
  Counts n(strike);
  std::vector<int> powers;
  for (int i = 0; i < 5; ++i) {
    strike.CellsDestroy();
    powers.push_back(strike.StrikePower);
  }
  EXPECT_EQ(powers, (std::vector<int>{1, 2, 3, 3, 3}));
  // Five triples give four popups: the first shows none, while those at the cap still do.
  EXPECT_EQ(view.shown, 4);
  EXPECT_EQ(n.start, 1);
  strike.StopStrike();
  EXPECT_EQ(strike.StrikePower, 0);
  EXPECT_EQ(n.over, 1);
  strike.StopStrike();  // at power 0
  EXPECT_EQ(n.over, 1);
}

TEST(Strike, TimedMultiplierFallsOneStepPerTimeoutAndRests) {
  RecordingHost timer;  // maximum 4, step 1 s
  RecordingStrikeView view;
  StrikeWithTimerController strike(&view, timer);
  Counts n(strike);
  strike.CellsDestroy();
  EXPECT_EQ(strike.StrikePower, 4);
  EXPECT_EQ(view.shown, 0) << "a triple at multiplier 1 shows no popup";
  std::vector<int> seen;
  // Five seconds of frames, noting the power only when it changes: the fall from 4 to 1 takes
  // about three, and the rest shows that it stays at 1.
  for (int frame = 0; frame < 60 * 5; ++frame) {
    strike.Tick(1 / 60.0f);
    if (seen.empty() || seen.back() != strike.StrikePower) seen.push_back(strike.StrikePower);
  }
  EXPECT_EQ(seen, (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(n.over, 0);
  // A triple at multiplier 3 shows the popup labelled x3.
  strike.CellsDestroy();
  // 1.05 s passes one step of 1 s but not two, so the next triple finds multiplier 3, and the
  // popup shows that value from before the triple.
  TickFor(strike, 1.05f, 1 / 60.0f);
  ASSERT_EQ(strike.StrikePower, 3);
  strike.CellsDestroy();
  EXPECT_EQ(view.shown, 1);
  EXPECT_EQ(view.values.back(), 3);
}

TEST(Strike, RemoteValuesThatCannotDriveTheMultiplierFallBack) {
  struct Case {
    int max;
    float step;
    int expectMax;
    float expectStep;
  } cases[] = {{0, 0.0f, 4, 1.0f},
               {-3, -2.0f, 4, 1.0f},
               {4, std::numeric_limits<float>::infinity(), 4, 1.0f},
               {4, std::nanf(""), 4, 1.0f},
               {5, 0.5f, 5, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.max);
    RecordingHost timer;
    timer.maxMultiplier = c.max;
    timer.step = c.step;
    StrikeWithTimerController strike(nullptr, timer);
    EXPECT_EQ(strike.MaxMultiplier(), c.expectMax);
    EXPECT_FLOAT_EQ(strike.MultiplierDeltaTimeout(), c.expectStep);
    strike.CellsDestroy();
    // The slowest fall here is three steps of 1 s, so 30 s is ample; an infinite step used as
    // given would never run out.
    TickFor(strike, 30, 0.1f);
    EXPECT_EQ(strike.StrikePower, 1) << "the multiplier comes back to rest";
  }
}

TEST(StrikeViewPopup, EachShowPlaysOneCopyThatGoesAway) {
  engine::TweenManager tweens;
  engine::UiSystem ui;
  engine::Node* root = ui.CreateRoot("Root");
  root->AddComponent<engine::Canvas>();
  engine::Node* templ = root->CreateChild("Popup");
  engine::Label* label = templ->CreateChild("Text")->AddComponent<engine::Label>("");
  StrikeView::Parts parts;
  parts.secondsText = label;
  parts.animationTransform = [](engine::Node& parent) {
    engine::Node* copy = parent.CreateChild("PopupCopy");
    copy->CreateChild("Text")->AddComponent<engine::Label>("");
    return copy;
  };
  parts.copyLabel = [](engine::Node& copy) { return copy.Find("Text")->GetComponent<engine::Label>(); };
  engine::Node* host = root->CreateChild("Combo");
  StrikeView* view = host->AddComponent<StrikeView>(tweens, parts);
  ui.Update(0);
  view->Initialize(StarsType::MatchingWithoutTimer);
  EXPECT_EQ(label->Text(), "x2");
  view->Show();
  view->Show();
  ASSERT_EQ(host->ChildCount(), 2u);
  EXPECT_EQ(host->Child(0)->Find("Text")->GetComponent<engine::Label>()->Text(), "x2");
  auto* group = host->Child(0)->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Alpha(), 0);
  for (int i = 0; i < 30; ++i) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
  }
  EXPECT_GT(group->Alpha(), 0.9f);
  // With the 30 frames before, this makes 110, about 1.83 s. The copies are gone by then, so group
  // must not be read after this loop.
  for (int i = 0; i < 80; ++i) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
    ui.EndFrame();
  }
  EXPECT_EQ(host->ChildCount(), 0u) << "the copies are destroyed after about 1.3 s";
  view->SetStrikeValue(3);
  EXPECT_EQ(label->Text(), "x3");
}

}  // namespace
