// What a player sees of the slot machine on the phone and tablet templates: the three drums drawn
// on the software renderer after a spin, each cell of the window showing its symbol's picture
// (PNGs kept in the test data folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "minigames/slot/MGSlot.h"
#include "shop/config/ShopConfig.h"
#include "tests/shop/support/RemoteFixture.h"

namespace {

using namespace engine;

struct Screen {
  int width, height;
  bool tablet;
};

class SlotScreenshot : public ::testing::TestWithParam<Screen> {
 protected:
  // The order matters: shapes and the emoji atlas go into the sprite library before the template
  // is built from it, and the component is registered before the template names it.
  void SetUp() override {
    const Screen s = GetParam();
    gfx = Renderer::CreateSoftware(s.width, s.height);
    ASSERT_TRUE(gfx);
    sprites = std::make_unique<SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    std::vector<char32_t> points = ShopConfig::AtlasCodePoints();
    points.push_back(0x2728);
    atlas.Build(*gfx, fonts, points);
    atlas.RegisterInto(*sprites);
    ui = std::make_unique<UiSystem>(UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(s.width, s.height);
    Node* root = ui->CreateRoot("Screen");
    root->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<Canvas>()->ApplyScreen(s.width, s.height);
    MGSlot::ResetStatics();
    MGSlot::RegisterTemplateComponent(registry, tweens);
    std::string error;
    const TemplateData* data = templates.Find("MGSlot", s.tablet, &error);
    ASSERT_TRUE(data) << error;
    TemplateBuild build(sprites.get(), registry);
    Node* node = InstantiateTemplate(*data, *root, build, error);
    ASSERT_TRUE(node) << error;
    slot = node->GetComponent<MGSlot>();
    ASSERT_TRUE(slot);
    // The counter hands the three stops to the drums in turn and starts over after the third, so
    // every spin ends alike.
    for (MGSlotDrum* drum : slot->GetParts().drums) drum->SetRandom([this](int n) { return stops[next++ % 3] % n; });
    ui->Update(0);
    ui->Layout();
    slot->PrepareGame();
    slot->ShowFast();
  }
  // Tweens are ended while the nodes they may move still exist; only then is the UI destroyed.
  void TearDown() override {
    tweens.KillAll();
    ui.reset();
  }
  void Run(float seconds) {
    const float dt = 1 / 60.0f;
    // Half a step is taken off the limit so that rounding in the sum of t cannot add a frame: 1.2
    // s is 72 frames.
    for (float t = 0; t < seconds - dt / 2; t += dt) {
      ui->Update(dt);
      tweens.Update(dt, dt);
      ui->Layout();
      ui->EndFrame();
    }
  }
  // Rendering happens even when no folder is set, because PicturePixels reads the pixels that the
  // last Shot left in the renderer.
  void Shot(const std::string& name) {
    ui->Layout();
    gfx->Clear({0, 0, 0, 255});
    ui->Render(*gfx);
    if (const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR")) gfx->SaveScreenshot(std::string(dir) + "/slot-" + name + ".png");
  }
  // Pixels around a cell's centre (y down) that are not the drum's cream face.
  int PicturePixels(MGSlotDrum& drum, int row) {
    Node* viewport = drum.GetParts().viewport;
    Vector2 corners[4];
    viewport->GetWorldCorners(corners);  // world y up
    const float x = (corners[0].x + corners[2].x) / 2;
    const float top = corners[1].y;
    const float cell = (corners[1].y - corners[0].y) / 3;
    // Turns world y, which grows upwards, into a pixel row counted from the top. With a height of
    // 1920, a top of 1200 and cells of 200, row 1 has its centre at 1920 - (1200 - 300) = 1020.
    const float y = static_cast<float>(GetParam().height) - (top - cell * (static_cast<float>(row) + 0.5f));
    int n = 0;
    for (int dy = -20; dy <= 20; dy += 2)
      for (int dx = -20; dx <= 20; dx += 2) {
        const Color32 c = gfx->ReadPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
        // Sums the distance of the three channels, so slight shading of the face does not count as
        // a picture.
        if (std::abs(c.r - 0xFF) + std::abs(c.g - 0xF8) + std::abs(c.b - 0xE7) > 60) ++n;
      }
    return n;
  }

  RemoteEnv env;
  // Members are destroyed in reverse order, so the renderer, which the sprite library refers to,
  // is declared before it.
  std::unique_ptr<Renderer> gfx;
  FontLibrary fonts;
  EmojiAtlas atlas;
  std::unique_ptr<SpriteLibrary> sprites;
  TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  TweenManager tweens;
  std::unique_ptr<UiSystem> ui;
  MGSlot* slot = nullptr;
  MGSlotRules::Stops stops{14, 4, 1};
  int next = 0;
};

TEST_P(SlotScreenshot, ThreeDrumsShowTheirStops) {
  ASSERT_TRUE(slot);
  Shot(GetParam().tablet ? "tablet-ready" : "phone-ready");
  slot->StartGame();
  Run(1.2f);
  Shot(GetParam().tablet ? "tablet-spinning" : "phone-spinning");
  // Together with the 1.2 s above this is 4.6 s, past the third drum's stop.
  Run(3.4f);
  Shot(GetParam().tablet ? "tablet-stopped" : "phone-stopped");
  for (MGSlotDrum* drum : slot->GetParts().drums)
    for (int row = 0; row < 3; ++row)
      EXPECT_GT(PicturePixels(*drum, row), 60) << "drum " << drum->DrumId() << " row " << row << " shows no picture";
}

INSTANTIATE_TEST_SUITE_P(Devices, SlotScreenshot,
                         ::testing::Values(Screen{1080, 1920, false}, Screen{1536, 2048, true}),
                         [](const auto& p) { return std::string(p.param.tablet ? "Tablet" : "Phone"); });

}  // namespace
