// The label's vertical text swap and the one-sided size tweens at their key times.
#include <gtest/gtest.h>

#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "shell/flow/TweenExtensions.h"

namespace {

using namespace engine;

TEST(TweenExtensions, TheTextSlidesDownFadesSwapsAndComesBackFromAbove) {
  UiSystem ui;
  TweenManager tweens;
  Node* node = ui.CreateRoot("Counter");
  auto* label = node->AddComponent<Label>();
  label->SetText("3");
  node->SetAnchoredPosition({7, 40});  // a stray place the first reset corrects
  Color c = label->GetColor();
  c.a = 0.2f;
  label->SetColor(c);
  TweenExtensions::DOChangeTextVertical(tweens, *label, "4", 50, 0.3f, 10);
  tweens.Update(0, 0);  // started
  const struct {
    float at;
    const char* text;
    float y;
    float alpha;
  } keys[] = {
      {0.0001f, "3", 10, 1},      // reset
      {0.15005f, "4", 60, 0},     // half way: down by 50 and gone, then swapped and put 50 above
      {0.30f, "4", 10, 1},        // settled on the reset place
  };
  float t = 0;
  for (const auto& k : keys) {
    tweens.Update(k.at - t, k.at - t);
    t = k.at;
    SCOPED_TRACE(k.at);
    EXPECT_EQ(label->Text(), k.text);
    EXPECT_NEAR(node->AnchoredPosition().y, k.y, 0.1f);
    EXPECT_NEAR(label->GetColor().a, k.alpha, 0.01f);
    EXPECT_FLOAT_EQ(node->AnchoredPosition().x, 7);
  }
  // Quartic: a quarter of the way in time is far less than a quarter of the way down.
  TweenExtensions::DOChangeTextVertical(tweens, *label, "5", 50, 0.3f, 10);
  tweens.Update(0, 0);
  tweens.Update(0.0001f, 0.0001f);
  tweens.Update(0.075f, 0.075f);
  const float early = 10 - node->AnchoredPosition().y;
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 50 * 0.1f) << "ease in-quart";
  EXPECT_EQ(label->Text(), "4");
  tweens.Update(0.075f + 0.0002f, 0.075f + 0.0002f);
  tweens.Update(0.075f, 0.075f);
  EXPECT_EQ(label->Text(), "5");
  EXPECT_LT(node->AnchoredPosition().y - 10, 50 * 0.1f) << "ease out-quart: most of the way back already";
}

TEST(TweenExtensions, OneSideOfTheSizeMovesAndTheOtherStays) {
  UiSystem ui;
  TweenManager tweens;
  Node* bar = ui.CreateRoot("Bar");
  bar->SetSizeDelta({10, 30});
  TweenExtensions::DOWidthDelta(tweens, *bar, 111, 1.0f, true);
  TweenExtensions::DOHeightDelta(tweens, *bar, 80, 1.0f);
  tweens.Update(0, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(bar->SizeDelta().x, std::round(bar->SizeDelta().x)) << "snapped";
  EXPECT_GT(bar->SizeDelta().x, 10);
  EXPECT_LT(bar->SizeDelta().x, 111);
  EXPECT_GT(bar->SizeDelta().y, 30);
  EXPECT_LT(bar->SizeDelta().y, 80);
  tweens.Update(0.6f, 0.6f);
  EXPECT_FLOAT_EQ(bar->SizeDelta().x, 111);
  EXPECT_FLOAT_EQ(bar->SizeDelta().y, 80);
}

}  // namespace
