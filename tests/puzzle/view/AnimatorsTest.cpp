/*
 * Checks the animators that slide the field and the game screen in and out, on a tween manager
 * stepped by hand at 60 frames a second. The screen tests use a fake host that counts calls and
 * hands back tweens of known length, which makes it visible what the animator waits for. A last
 * test covers the forwarding of trigger notices, which needs no time at all.
 */
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/view/FieldViewAnimator.h"
#include "puzzle/view/GameViewAnimator.h"
#include "puzzle/view/TriggerCollider2D.h"

namespace {

// Moves in whole frames and may overrun by one, so the checks keep well clear of the exact end of
// an animation.
void Advance(engine::TweenManager& t, float seconds) {
  for (float s = 0; s < seconds; s += 1 / 60.0f) t.Update(1 / 60.0, 1 / 60.0);
}

TEST(FieldViewAnimator, HideSlidesOutAndParksOnTheOtherSide) {
  engine::TweenManager tweens;
  engine::Node area("Area");
  area.SetSizeDelta({800, 600});
  FieldViewAnimator* a = area.AddComponent<FieldViewAnimator>(tweens, area, 0.4f);
  a->Hide();
  Advance(tweens, 0.2f);
  a->Hide();  // again: the first slide is killed, the second starts from where the area is
  Advance(tweens, 0.5f);
  // The area is parked one full width, 800, to the left of its place at 0.
  EXPECT_FLOAT_EQ(area.AnchoredPosition().x, -800);
  a->Hide();
  Advance(tweens, 0.1f);
  a->Show();
  EXPECT_FLOAT_EQ(area.AnchoredPosition().x, 0) << "at once";
  Advance(tweens, 0.5f);
  EXPECT_FLOAT_EQ(area.AnchoredPosition().x, 0) << "the stopped slide does not come back";
  a->HideFast();
  EXPECT_FLOAT_EQ(area.AnchoredPosition().x, -800);
  a->ShowFast();
  EXPECT_FLOAT_EQ(area.AnchoredPosition().x, 0);
}

TEST(FieldViewAnimator, ShowCompletesAtTheNextFrame) {
  engine::TweenManager tweens;
  engine::Node area("Area");
  FieldViewAnimator* a = area.AddComponent<FieldViewAnimator>(tweens, area, 0.4f);
  bool done = false;
  a->Show().OnComplete([&] { done = true; });
  tweens.Update(1 / 60.0, 1 / 60.0);  // the frame it was made in
  EXPECT_FALSE(done);
  tweens.Update(1 / 60.0, 1 / 60.0);
  EXPECT_TRUE(done);
}

// Showing the panels returns an empty sequence and so adds no time, while hiding them takes 0.5 s,
// long enough for a test to see that the animator waits for it.
class Host : public IGameViewHost {
 public:
  explicit Host(engine::TweenManager& t) : tweens(t) {}
  engine::Tween ShowAllPanels() override {
    ++shown;
    return tweens.CreateSequence();
  }
  engine::Tween HideAllPanels() override {
    ++hidden;
    return tweens.Float(0, 1, 0.5f, [](float) {});
  }
  void HideAllPanelsFast() override { ++hiddenFast; }
  bool IsNewGame() const override { return true; }
  void HideTutorial() override { ++tutorial; }
  engine::TweenManager& tweens;
  int shown = 0, hidden = 0, hiddenFast = 0, tutorial = 0;
};

// The tween manager is declared ahead of the host because members are built in that order and the
// host keeps a reference to it. Both use the same manager, so one Advance moves them together.
struct Screen {
  Screen() : host(tweens) {
    root = ui.CreateRoot("Game");
    canvas = root->AddComponent<engine::Canvas>();
    engine::Node* uiNode = root->CreateChild("UI");
    canvasUI = uiNode->AddComponent<engine::Canvas>();
    settings = root->CreateChild("Settings");
    home = root->CreateChild("Home");
    // 54 is the distance of the two buttons from their anchors, mirrored: shown, settings is at
    // -54 and home at 54; hidden, the signs swap.
    animator = root->AddComponent<GameViewAnimator>(
        tweens, host, GameViewAnimator::Parts{canvas, canvasUI, settings, home, 0.3f, 54});
  }
  engine::TweenManager tweens;
  engine::UiSystem ui;
  Host host;
  engine::Node* root;
  engine::Canvas* canvas;
  engine::Canvas* canvasUI;
  engine::Node* settings;
  engine::Node* home;
  GameViewAnimator* animator;
};

TEST(GameViewAnimator, FastTwinsSetTheEndState) {
  Screen s;
  s.animator->HideFast();
  EXPECT_FALSE(s.animator->IsShown);
  EXPECT_FALSE(s.canvas->Enabled());
  EXPECT_FALSE(s.canvasUI->Enabled());
  EXPECT_FLOAT_EQ(s.settings->AnchoredPosition().x, 54);
  EXPECT_FLOAT_EQ(s.home->AnchoredPosition().x, -54);
  EXPECT_EQ(s.host.hiddenFast, 1);
  EXPECT_EQ(s.host.tutorial, 1);
  s.animator->ShowFast();
  EXPECT_TRUE(s.animator->IsShown);
  EXPECT_TRUE(s.canvas->Enabled());
  EXPECT_FLOAT_EQ(s.settings->AnchoredPosition().x, -54);
  EXPECT_FLOAT_EQ(s.home->AnchoredPosition().x, 54);
  // Even the fast way in goes through the host's ordinary ShowAllPanels; hiding has a fast call of
  // its own.
  EXPECT_EQ(s.host.shown, 1);
}

TEST(GameViewAnimator, ShowRaisesItsEventBeforeTheScreenIsShown) {
  Screen s;
  s.animator->HideFast();
  // Starts as true, so the test also fails when the event is never raised.
  bool sawShown = true;
  engine::Subscription sub = s.animator->OnGameViewShow.Subscribe([&] { sawShown = s.animator->IsShown; });
  s.animator->Show();
  EXPECT_FALSE(sawShown) << "subscribers see the old value";
  EXPECT_FALSE(s.animator->IsShown);
  Advance(s.tweens, 0.4f);
  EXPECT_TRUE(s.animator->IsShown);
  EXPECT_TRUE(s.canvasUI->Enabled());
  EXPECT_FLOAT_EQ(s.settings->AnchoredPosition().x, -54);
  EXPECT_FLOAT_EQ(s.home->AnchoredPosition().x, 54);
}

TEST(GameViewAnimator, HideEndsWithTheCanvasesOffAfterThePanels) {
  Screen s;
  s.animator->ShowFast();
  s.animator->Hide();
  // The canvases must stay on until the slowest part has finished. At 0.35 s the panels still have
  // 0.15 s to go; the next 0.3 s takes the total past their end.
  Advance(s.tweens, 0.35f);
  EXPECT_TRUE(s.animator->IsShown) << "the panels' hide (0.5 s) is still running";
  // The tutorial goes as the hide begins, without waiting for the panels.
  EXPECT_EQ(s.host.tutorial, 1);
  Advance(s.tweens, 0.3f);
  EXPECT_FALSE(s.animator->IsShown);
  EXPECT_FALSE(s.canvas->Enabled());
  EXPECT_FLOAT_EQ(s.settings->AnchoredPosition().x, 54);
  EXPECT_EQ(s.host.hidden, 1);
}

TEST(TriggerCollider2D, ForwardsEachNoticeToItsOwnEvent) {
  engine::Node node("Trigger");
  auto* t = node.AddComponent<TriggerCollider2D>();
  int enter = 0, exit = 0;
  engine::Subscription a = t->_onTriggerEnter.Subscribe([&] { ++enter; });
  engine::Subscription b = t->_onTriggerExit.Subscribe([&] { ++exit; });
  t->OnTriggerEnter2D();
  t->OnTriggerStay2D();  // nobody listens: nothing happens
  t->OnTriggerExit2D();
  // A second exit with no new enter is passed on as well: notices are forwarded as they come, not
  // paired.
  t->OnTriggerExit2D();
  EXPECT_EQ(enter, 1);
  EXPECT_EQ(exit, 2);
}

}  // namespace
