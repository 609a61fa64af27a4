// Banner areas on a 1080 x 2400 screen whose canvas root is 1200 units high (2 pixels a unit),
// without a banner (the game's case) and with one of 168 pixels (84 units), so a faulty rule shows.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "shell/layout/BannerArea.h"
#include "shell/screen/Screen.h"

namespace {

using engine::Node;
using engine::Vector2;
using GlobalSettings::Screen;

// The scaler matches the height alone, so 2400 pixels over 1200 units give 2 pixels a unit
// whatever the width is. The screen height and the banner source are static and shared between
// tests, so this object sets them for one test and resets them when it goes.
struct Canvas {
  engine::UiSystem ui;
  Node* root = ui.CreateRoot("Canvas");
  CanvasListener* listener;
  explicit Canvas(float bannerPixels) {
    ui.SetScreenSize(1080, 2400);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({540, 1200});
    scaler->SetMatchWidthOrHeight(1);
    root->AddComponent<engine::Canvas>();
    listener = root->AddComponent<CanvasListener>();
    Screen::SetScreenHeight(2400);
    // Without a banner no source is installed at all, so that case covers the unset source and not
    // one returning 0. The lambda copies the height because it outlives this constructor.
    if (bannerPixels > 0) ABannerArea::SetBannerHeightSource([bannerPixels] { return bannerPixels; });
  }
  // Without this reset the next test would start with this one's screen height and banner.
  ~Canvas() {
    Screen::SetScreenHeight(0);
    ABannerArea::SetBannerHeightSource(nullptr);
  }
  void Frame() {
    ui.Update(1 / 60.0f);
    ui.Layout();
  }
  // A taller screen: the root stays 1200 units, the listener applies every area once more.
  void Resize(int height) {
    // Both heights change before the frame runs, because the areas are applied again during that
    // frame and convert pixels with the screen height they find then.
    Screen::SetScreenHeight(static_cast<float>(height));
    ui.SetScreenSize(1080, height);
    Frame();
  }
};

struct Case {
  float bannerPixels;
  // For the second case this is 168 * 1200 / 2400 = 84.
  float units;  // the banner in canvas units at 2400 pixels
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.bannerPixels << " px of banner"; }

class BannerAreas : public ::testing::TestWithParam<Case> {};

TEST_P(BannerAreas, EachKindAppliesTheBannerOnceFromItsDesignedRectangle) {
  const Case c = GetParam();
  Canvas canvas(c.bannerPixels);
  Node* panel = canvas.root->CreateChild("Panel");
  panel->SetSizeDelta({300, 100});
  panel->AddComponent<BannerAreaHeight>();
  Node* button = canvas.root->CreateChild("Button");
  button->SetAnchoredPosition({5, 200});
  button->AddComponent<BannerAreaOffset>();
  Node* page = canvas.root->CreateChild("Page");
  page->Stretch();
  // Left and bottom are both non-zero, so a replaced corner can be told from one with the banner
  // added, which would give (10, 124).
  page->SetOffsetMin({10, 40});
  page->SetOffsetMax({0, -30});
  page->AddComponent<BannerAreaResizer>();

  canvas.Frame();
  EXPECT_EQ(page->OffsetMin(), Vector2(10, 40)) << "not in the frame it starts";
  canvas.Frame();
  EXPECT_EQ(panel->SizeDelta(), Vector2(300, 100 + c.units));
  EXPECT_EQ(button->AnchoredPosition(), Vector2(5, 200 + c.units));
  EXPECT_EQ(page->OffsetMin(), Vector2(0, c.units)) << "the template's (10, 40) is replaced";
  EXPECT_EQ(page->OffsetMax(), Vector2(0, -30)) << "the top edge is not the banner's";
  EXPECT_EQ(canvas.listener->BannerAreaCount(), 3u);

  canvas.Resize(2600);
  // 168 pixels are now about 77.54 units. The panel must come to 177.54; adding to its current 184
  // would give 261.54.
  const float units = c.bannerPixels * 1200.0f / 2600.0f;
  EXPECT_NEAR(panel->SizeDelta().y, 100 + units, 1e-3) << "from the designed height, not added twice";
  EXPECT_NEAR(button->AnchoredPosition().y, 200 + units, 1e-3);
  EXPECT_NEAR(page->OffsetMin().y, units, 1e-3);
  EXPECT_EQ(canvas.listener->BannerAreaCount(), 0u) << "one pass, then the registrations are gone";

  // The expected value still uses the units of the 2600 pixel screen: with a banner, another pass
  // here would give 184 instead of 177.54.
  canvas.Resize(2400);
  EXPECT_NEAR(panel->SizeDelta().y, 100 + units, 1e-3) << "not registered any more: left alone";
}

INSTANTIATE_TEST_SUITE_P(NoBannerAndABanner, BannerAreas, ::testing::Values(Case{0, 0}, Case{168, 84}));

TEST(BannerArea, WithoutACanvasListenerItStillAppliesOnceAtStart) {
  engine::UiSystem ui;
  ui.SetScreenSize(1080, 2400);
  Node* root = ui.CreateRoot("Canvas");
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->SetReferenceResolution({540, 1200});
  scaler->SetMatchWidthOrHeight(1);
  root->AddComponent<engine::Canvas>();
  Node* page = root->CreateChild("Page");
  page->Stretch();
  page->SetOffsetMin({10, 40});
  auto* area = page->AddComponent<BannerAreaResizer>();
  // The first update starts the area and the second applies it. No banner source is set, so the
  // bottom is 0, and it still replaces the designed (10, 40).
  ui.Update(0);
  ui.Update(0);
  EXPECT_EQ(page->OffsetMin(), Vector2(0, 0));
  EXPECT_EQ(area->Listener(), nullptr);
}

TEST(BannerArea, ADestroyedAreaLeavesItsListener) {
  Canvas canvas(0);
  Node* n = canvas.root->CreateChild("Area");
  n->AddComponent<BannerAreaHeight>();
  canvas.Frame();
  canvas.Frame();
  ASSERT_EQ(canvas.listener->BannerAreaCount(), 1u);
  n->Destroy();
  // The count is read after EndFrame, so that a destruction put off to the end of the frame has
  // been carried out.
  canvas.ui.EndFrame();
  EXPECT_EQ(canvas.listener->BannerAreaCount(), 0u);
  canvas.Resize(2600);  // would reach the gone area
}

}  // namespace
