// The colour gradient over an image, drawn by the software renderer: its ends at the image's
// edges (times the image's colour), the image's plain look back once the effect is off, and the
// template type that needs an image on its node.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GradientEffect.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// The renderer is declared before the UI, so it is destroyed after it. CreateSoftware may give
// null, which is why the drawing test asserts on the screen before its first read.
class GradientEffectTest : public ::testing::Test {
 protected:
  GradientEffectTest() : screen(Renderer::CreateSoftware(40, 40)) {
    ui.SetScreenSize(40, 40);
    Node* root = ui.CreateRoot("Root");
    root->AddComponent<Canvas>()->ApplyScreen(40, 40);
    box = root->CreateChild("Box");
    // The box covers the whole 40 x 40 screen, so pixel coordinates are also positions along the
    // gradient.
    box->Stretch();
    image = box->AddComponent<Image>(nullptr, Color::White());
  }
  // Each call lays out and draws a whole new frame before reading one pixel, so a change made
  // between two calls shows up in the second.
  Color32 At(int x, int y) {
    ui.Layout();
    screen->Clear({0, 0, 0, 255});
    ui.Render(*screen);
    return screen->ReadPixel(x, y);
  }
  // The samples sit one pixel in from the edge, so they are not pure end colours: the centre of
  // pixel 1 is 1.5 / 40 along, which takes about 10 off 255. A tolerance of 12 covers that. Alpha
  // is not compared.
  static bool Near(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
  }
  std::unique_ptr<Renderer> screen;
  UiSystem ui;
  Node* box = nullptr;
  Image* image = nullptr;
};

TEST_F(GradientEffectTest, TheImageRunsFromOneColourToTheOtherTimesItsOwnColour) {
  ASSERT_TRUE(screen);
  const Color red{1, 0, 0}, blue{0, 0, 1};
  struct Case {
    bool horizontal;
    Color imageColor;
    int startX, startY, endX, endY;
    Color32 start, end;
  };
  // The third case has a half-grey image, which halves both ends: 255 becomes about 128, and the
  // middle about 64 of red and of blue.
  const Case cases[] = {
      {false, Color::White(), 20, 1, 20, 38, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {true, Color::White(), 1, 20, 38, 20, {255, 0, 0, 255}, {0, 0, 255, 255}},
      {false, Color{0.5f, 0.5f, 0.5f}, 20, 1, 20, 38, {128, 0, 0, 255}, {0, 0, 128, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal ? "horizontal" : "vertical");
    image->SetColor(c.imageColor);
    auto* effect = box->AddComponent<GradientEffect>(red, blue, c.horizontal);
    const Color32 start = At(c.startX, c.startY), end = At(c.endX, c.endY), middle = At(20, 20);
    EXPECT_TRUE(Near(start, c.start)) << int(start.r) << "," << int(start.g) << "," << int(start.b);
    EXPECT_TRUE(Near(end, c.end)) << int(end.r) << "," << int(end.g) << "," << int(end.b);
    EXPECT_TRUE(Near(middle, {static_cast<uint8_t>(c.start.r / 2), 0, static_cast<uint8_t>(c.end.b / 2), 255}));
    effect->SetEnabled(false);  // the plain image again
    // Every image colour in the table is a grey, so its red channel stands for all three. A tinted
    // case would need the full colour here.
    const uint8_t plain = c.imageColor.ToColor32().r;
    EXPECT_TRUE(Near(At(c.startX, c.startY), {plain, plain, plain, 255}));
    EXPECT_TRUE(Near(At(c.endX, c.endY), {plain, plain, plain, 255}));
    // The box is shared by all cases; an effect left on it would still be there when the next case
    // adds its own.
    box->RemoveComponent(effect);
  }
}

// The factory is called directly, first on a node that has an Image and then on one that has none.
TEST_F(GradientEffectTest, TheTemplateTypeReadsItsColoursAndNeedsAnImage) {
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  GradientEffect::RegisterTemplate(registry);
  const ComponentRegistry::Factory* factory = registry.Find("GradientEffect");
  ASSERT_NE(factory, nullptr);
  TemplateBuild build(nullptr, registry);
  std::string error;
  const auto data = nlohmann::json::parse(R"({"from": "#00FF00", "to": "#FF0000", "horizontal": true, "enabled": false})");
  ASSERT_TRUE((*factory)(*box, data, build, error)) << error;
  auto* effect = box->GetComponent<GradientEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->From(), (Color{0, 1, 0}));
  EXPECT_EQ(effect->To(), (Color{1, 0, 0}));
  EXPECT_TRUE(effect->Horizontal());
  EXPECT_FALSE(effect->Enabled());
  // The fixture's image is white, so any trace of the green to red ramp would show as a missing
  // channel.
  EXPECT_TRUE(Near(At(20, 20), {255, 255, 255, 255})) << "an effect switched off leaves the image plain";
  Node* bare = box->CreateChild("Bare");
  // Emptied so that the message checked below can only come from the second call.
  error.clear();
  EXPECT_FALSE((*factory)(*bare, data, build, error));
  EXPECT_NE(error.find("needs an Image"), std::string::npos) << error;
}

}  // namespace
