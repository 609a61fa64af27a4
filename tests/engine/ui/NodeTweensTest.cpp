// Node tween shortcuts: they move what they name and die with their node.
#include <gtest/gtest.h>

#include "engine/ui/NodeTweens.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Each step passes 0.1 as both time arguments, so n frames add up to n tenths of a second. The
// tests choose frame counts well past the tween length: 8 frames make 0.8 against a duration of
// 0.5.
void Advance(TweenManager& m, int frames) {
  for (int i = 0; i < frames; ++i) m.Update(0.1, 0.1);
}

TEST(NodeTweens, MoveSizeScaleAndFadeReachTheirEnds) {
  TweenManager tweens;
  UiSystem ui;
  Node* n = ui.CreateRoot("n");
  auto* img = n->AddComponent<Image>();
  auto* group = n->AddComponent<CanvasGroup>();
  DOAnchorPos(tweens, *n, {100, 50}, 0.5f);
  DOSizeDelta(tweens, *n, {300, 20}, 0.5f);
  DOScale(tweens, *n, 2.0f, 0.5f);
  DORotate(tweens, *n, 90, 0.5f);
  DOFade(tweens, *img, 0.25f, 0.5f);
  DOFade(tweens, *group, 0, 0.5f);
  // Six tweens run on one node at once. Each drives its own property, so none may overwrite the
  // result of another.
  Advance(tweens, 8);
  EXPECT_EQ(n->AnchoredPosition(), Vector2(100, 50));
  EXPECT_EQ(n->SizeDelta(), Vector2(300, 20));
  EXPECT_EQ(n->LocalScale(), Vector3(2, 2, 2));
  EXPECT_FLOAT_EQ(n->Rotation(), 90);
  EXPECT_FLOAT_EQ(img->GetColor().a, 0.25f);
  EXPECT_FLOAT_EQ(group->Alpha(), 0);
}

TEST(NodeTweens, OneAxisOfTheAnchoredPositionMovesAndTheOtherStays) {
  TweenManager tweens;
  UiSystem ui;
  Node* a = ui.CreateRoot("a");
  Node* b = ui.CreateRoot("b");
  a->SetAnchoredPosition({10, 20});
  b->SetAnchoredPosition({10, 20});
  DOAnchorPosX(tweens, *a, -40, 0.5f);
  DOAnchorPosY(tweens, *b, 70, 0.5f);
  b->SetAnchoredPosition({15, 20});  // before the start: the other axis keeps what it has then
  Advance(tweens, 8);
  EXPECT_EQ(a->AnchoredPosition(), Vector2(-40, 20));
  EXPECT_EQ(b->AnchoredPosition(), Vector2(15, 70));
}

TEST(NodeTweens, ATweenDiesWithItsNodeWithoutCallbacks) {
  TweenManager tweens;
  UiSystem ui;
  Node* root = ui.CreateRoot("root");
  Node* n = root->CreateChild("n");
  bool completed = false;
  DOAnchorPos(tweens, *n, {100, 0}, 1).OnComplete([&] { completed = true; });
  Advance(tweens, 3);
  // Only 0.3 of the 1 second has run here, so the tween is cut off in mid-flight, before its end
  // could fire the callback.
  n->Destroy();
  // Closes the frame in which the node was destroyed. The 20 frames after it add 2 seconds, twice
  // the full duration, so a surviving tween would have reached OnComplete.
  ui.EndFrame();
  Advance(tweens, 20);  // would touch freed memory if the tween still ran
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
