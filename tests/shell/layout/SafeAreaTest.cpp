// Safe areas on a 1080 x 2400 screen whose canvas root is 1200 units high (2 pixels a unit).
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "shell/layout/SafeArea.h"
#include "shell/screen/Screen.h"

namespace {

using engine::Node;
using engine::Vector2;
using GlobalSettings::Screen;

// Holds a height-matched canvas with its listener and feeds the static Screen values in pixels.
// The areas read those statics, so at most one of these may be alive at a time.
struct Canvas {
  engine::UiSystem ui;
  Node* root = ui.CreateRoot("Canvas");
  CanvasListener* listener;
  Canvas(float topPixels, float bottomPixels) {
    ui.SetScreenSize(1080, 2400);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({540, 1200});
    scaler->SetMatchWidthOrHeight(1);
    root->AddComponent<engine::Canvas>();
    listener = root->AddComponent<CanvasListener>();
    Screen::SetScreenHeight(2400);
    Screen::SetTopOffset(topPixels);
    Screen::SetBottomOffset(bottomPixels);
  }
  // The statics outlive the canvas, and a later test that sets only some of them relies on the
  // others being 0.
  ~Canvas() {
    Screen::SetScreenHeight(0);
    Screen::SetTopOffset(0);
    Screen::SetBottomOffset(0);
  }
  // A stretched node starts with both offsets at (0, 0), so what a resizer writes is the inset
  // itself.
  Node* Stretched(const char* name) {
    Node* n = root->CreateChild(name);
    n->Stretch();
    return n;
  }
  // The update starts and runs the components, then the layout settles the rectangles. An area
  // needs two of these frames before its effect shows.
  void Frame() {
    ui.Update(1 / 60.0f);
    ui.Layout();
  }
};

TEST(SafeArea, ResizerInsetsByTheOffsetsInCanvasUnitsOneFrameAfterItStarts) {
  Canvas c(96, 20);
  // The conversion divides the root height by the screen height, so the test stops here if the
  // root is not 1200 units high.
  ASSERT_FLOAT_EQ(c.root->RectSize().y, 1200);
  Node* plain = c.Stretched("Plain");
  plain->AddComponent<SafeAreaResizer>();
  Node* max = c.Stretched("Max");
  // With true the larger of the two insets goes to both edges: 48 units from the top beat 10 from
  // the bottom.
  max->AddComponent<SafeAreaResizer>(true);
  c.Frame();
  EXPECT_EQ(plain->OffsetMax(), Vector2(0, 0)) << "not in the frame it starts";
  c.Frame();
  EXPECT_EQ(plain->OffsetMin(), Vector2(0, 10));
  EXPECT_EQ(plain->OffsetMax(), Vector2(0, -48)) << "96 px of status bar are 48 units";
  EXPECT_EQ(max->OffsetMin(), Vector2(0, 48));
  EXPECT_EQ(max->OffsetMax(), Vector2(0, -48));
  EXPECT_EQ(c.listener->SafeAreaCount(), 2u) << "both registered";
}

// With 96 pixels at the top and none at the bottom, the top elements change by 48 units and the
// bottom ones keep their designed values.
TEST(SafeArea, HeightAndOffsetMoveBySideAndABottomOfZeroMovesNothing) {
  Canvas c(96, 0);
  Node* bar = c.root->CreateChild("Bar");
  bar->SetSizeDelta({300, 100});
  bar->AddComponent<SafeAreaHeight>();  // the top by default
  Node* low = c.root->CreateChild("Low");
  low->SetSizeDelta({300, 100});
  low->AddComponent<SafeAreaHeight>(false);
  Node* title = c.root->CreateChild("Title");
  title->SetAnchoredPosition({5, 200});
  title->AddComponent<SafeAreaOffset>(true);
  Node* button = c.root->CreateChild("Button");
  button->SetAnchoredPosition({5, 200});
  button->AddComponent<SafeAreaOffset>();  // the bottom by default
  c.Frame();
  c.Frame();
  EXPECT_EQ(bar->SizeDelta(), Vector2(300, 148));
  EXPECT_EQ(low->SizeDelta(), Vector2(300, 100));
  // A top offset moves the element down, away from the edge: 200 - 48 = 152.
  EXPECT_EQ(title->AnchoredPosition(), Vector2(5, 152));
  EXPECT_EQ(button->AnchoredPosition(), Vector2(5, 200)) << "no bottom inset: it stays";
}

TEST(SafeArea, AnAreaWithoutACanvasScalerAboveAppliesNothing) {
  engine::UiSystem ui;
  Node* root = ui.CreateRoot("NoScaler");
  Node* n = root->CreateChild("Area");
  n->Stretch();
  n->AddComponent<SafeAreaResizer>();
  // The screen height and the top offset are valid, which leaves the absent scaler as the only
  // reason for nothing to be applied.
  Screen::SetScreenHeight(2400);
  Screen::SetTopOffset(96);
  ui.Update(0);
  ui.Update(0);
  EXPECT_EQ(n->OffsetMax(), Vector2(0, 0));
  // There is no Canvas helper here to reset the statics, so the test does it by hand.
  Screen::SetScreenHeight(0);
  Screen::SetTopOffset(0);
}

// Each of the two heights that form the pixel-to-unit ratio is made zero in turn. The area has to
// leave the size alone instead of dividing by zero or collapsing the element.
TEST(SafeArea, NoScreenHeightOrAnEmptyRootAppliesNothing) {
  for (bool emptyRoot : {false, true}) {
    Canvas c(96, 20);
    if (emptyRoot) {
      Node* flat = c.root->CreateChild("Flat");
      flat->SetSizeDelta({100, 0});
      Node* n = flat->CreateChild("Area");
      auto* area = n->AddComponent<SafeAreaHeight>();
      // Points the area at a root of height 0, while the real canvas root above it keeps its 1200
      // units.
      area->rootTransform = flat;
      c.Frame();
      c.Frame();
      // (100, 100) is the size a new node has before anything sets it.
      EXPECT_EQ(n->SizeDelta(), Vector2(100, 100));
    } else {
      // Cleared after the helper set it to 2400, and before the area starts.
      Screen::SetScreenHeight(0);
      Node* n = c.root->CreateChild("Area");
      n->AddComponent<SafeAreaHeight>();
      c.Frame();
      c.Frame();
      EXPECT_EQ(n->SizeDelta(), Vector2(100, 100));
    }
  }
}

TEST(CanvasListener, ASizeChangeAppliesEachRegisteredAreaOnceMore) {
  Canvas c(96, 20);
  Node* bar = c.root->CreateChild("Bar");
  bar->SetSizeDelta({300, 100});
  bar->AddComponent<SafeAreaHeight>();
  Node* button = c.root->CreateChild("Button");
  button->AddComponent<SafeAreaOffset>();
  Node* stretched = c.Stretched("Stretched");
  stretched->AddComponent<SafeAreaResizer>();
  c.Frame();
  c.Frame();
  ASSERT_EQ(c.listener->SafeAreaCount(), 3u);
  EXPECT_EQ(bar->SizeDelta(), Vector2(300, 148));
  // 20 pixels at 2 pixels a unit, counted from a button that starts at 0.
  EXPECT_EQ(button->AnchoredPosition(), Vector2(0, 10));
  // A taller screen: the canvas stays 1200 units high, now at 2600 / 1200 pixels a unit.
  Screen::SetScreenHeight(2600);
  // Changes the root's pixel size, which makes the listener go through its registered areas in the
  // next frame.
  c.ui.SetScreenSize(1080, 2600);
  c.Frame();
  const float k = 2600.0f / 1200.0f;
  EXPECT_EQ(c.listener->SafeAreaCount(), 0u) << "one shot: the registrations are gone";
  // 96 / (2600 / 1200) is about 44.31, so the bar comes to 144.31. Starting from the 148 of the
  // first pass would give 192.31.
  EXPECT_NEAR(bar->SizeDelta().y, 100 + 96 / k, 1e-3)
      << "applied again from its first height, not added twice";
  EXPECT_NEAR(button->AnchoredPosition().y, 20 / k, 1e-3);
  EXPECT_NEAR(stretched->OffsetMax().y, -96 / k, 1e-3);
  // Later changes leave them alone.
  Screen::SetTopOffset(200);
  // The new top offset would be 100 units on this screen and the bar 200 high. It keeps 144.31
  // because its registration was used up by the earlier change.
  c.ui.SetScreenSize(1080, 2400);
  c.Frame();
  EXPECT_NEAR(bar->SizeDelta().y, 100 + 96 / k, 1e-3);
}

TEST(CanvasListener, ADestroyedAreaLeavesItsListener) {
  Canvas c(96, 0);
  Node* n = c.root->CreateChild("Area");
  n->AddComponent<SafeAreaResizer>();
  c.Frame();
  c.Frame();
  ASSERT_EQ(c.listener->SafeAreaCount(), 1u);
  n->Destroy();
  // Read after EndFrame, when the destroyed node has really gone and its area has left the
  // listener.
  c.ui.EndFrame();
  EXPECT_EQ(c.listener->SafeAreaCount(), 0u);
  c.ui.SetScreenSize(1080, 2600);
  c.Frame();  // would call the gone area
}

// Keeps the value handed to it, so the base class's conversion can be checked apart from what a
// concrete area does with it.
class FixedBanner : public ABannerArea {
 public:
  // Starts at -1 so that an applied 0 differs from no call.
  float applied = -1;
  void ApplyBannerArea(float bottom) override { applied = bottom; }
};

TEST(ABannerArea, AppliesZeroWithoutABannerAndTheBannerInCanvasUnits) {
  Canvas c(0, 0);
  auto* banner = c.root->CreateChild("Banner")->AddComponent<FixedBanner>();
  c.Frame();
  c.Frame();
  EXPECT_FLOAT_EQ(banner->applied, 0);
  EXPECT_EQ(c.listener->BannerAreaCount(), 1u);
  // The source is installed after the first pass, so the second one shows that the height is asked
  // for anew: 168 * 1200 / 2600 is about 77.54 units.
  ABannerArea::SetBannerHeightSource([] { return 168.0f; });
  c.ui.SetScreenSize(1080, 2600);
  Screen::SetScreenHeight(2600);
  c.Frame();
  EXPECT_NEAR(banner->applied, 168 * 1200.0f / 2600.0f, 1e-3);
  EXPECT_EQ(c.listener->BannerAreaCount(), 0u);
  // The source is static, and the Canvas helper of this file does not clear it.
  ABannerArea::SetBannerHeightSource(nullptr);
}

}  // namespace
