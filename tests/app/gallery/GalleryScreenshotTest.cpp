// The gallery on the software renderer under each device profile, probed at a few known places;
// the screenshots are kept in the test data folder for reviewers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/gallery/Gallery.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

using namespace engine;
using gallery::GalleryProfile;
using gallery::GalleryScene;

namespace {

Vector2 ScreenCentre(const Node& n, int screenHeight) {
  const Rect& r = n.GetRect();
  const Vector2 w = n.TransformPoint(r.center());
  return {w.x, screenHeight - w.y};
}

Color32 PixelAt(Renderer& r, Vector2 p) {
  return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

class GalleryShots : public ::testing::TestWithParam<const char*> {};

TEST_P(GalleryShots, EveryWidgetIsDrawnWhereItBelongs) {
  GalleryProfile profile;
  ASSERT_TRUE(gallery::ProfileByName(GetParam(), profile));
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  ASSERT_NE(renderer, nullptr);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  EXPECT_EQ(scene.Errors(), "") << "templates and bindings all resolved";
  scene.Frame(0);
  scene.Frame(1 / 60.0f);

  // The green play button, the orange shop button, the greyed locked one.
  Node* play = scene.Find("Play");
  ASSERT_NE(play, nullptr);
  const Color32 green = PixelAt(*renderer, ScreenCentre(*play, profile.height) + Vector2{0, 30});
  EXPECT_GT(green.g, green.r + 60) << "play is green";
  const Color32 orange =
      PixelAt(*renderer, ScreenCentre(*scene.Find("Shop"), profile.height) + Vector2{60, 30});
  EXPECT_GT(orange.r, orange.b + 80) << "shop is orange";
  const Color32 locked =
      PixelAt(*renderer, ScreenCentre(*scene.Find("Locked"), profile.height) + Vector2{60, 30});
  EXPECT_LT(locked.b, 230) << "the locked button is dimmed";

  // Nothing the player touches reaches into the status bar or notch.
  Node* hud = scene.Find("Coins");
  ASSERT_NE(hud, nullptr);
  Vector2 corners[4];
  hud->GetWorldCorners(corners);
  EXPECT_LE(corners[1].y, profile.height - profile.safeTop + 0.5f);
  if (profile.notch) {
    const Color32 cut = renderer->ReadPixel(profile.width / 2, 8);
    EXPECT_LT(cut.r + cut.g + cut.b, 30) << "the camera cut-out is black";
  }

  // A free tile shows its cream face; the emoji atlas gave the pictures colour.
  Node* tile = scene.Find("Floor 1")->Child(0);
  Vector2 tc[4];
  tile->GetWorldCorners(tc);  // a point on the face beside the picture: 8% in from the left
  const Color32 face =
      PixelAt(*renderer, {tc[0].x + (tc[3].x - tc[0].x) * 0.08f, profile.height - (tc[0].y + tc[1].y) / 2});
  EXPECT_GT(face.r, 200);
  EXPECT_GT(face.g, 180);
  EXPECT_GT(scene.Atlas().CellSize(), 0);

  const std::string dir =
      std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : "/tmp";
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + ".png"));

  // The message window from its template dims the page and shows its panel in the middle.
  const Color32 before = renderer->ReadPixel(20, profile.height - 20);
  scene.ShowWindow(true);
  scene.Frame(1 / 60.0f);
  const Color32 panel = renderer->ReadPixel(profile.width / 2, profile.height / 2 + 40);
  EXPECT_GT(panel.r + panel.g + panel.b, 600) << "white panel in the middle";
  const Color32 dimmed = renderer->ReadPixel(20, profile.height - 20);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (before.r + before.g + before.b) * 6 / 10)
      << "the page behind is dimmed";
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + "_window.png"));

  // Scrolled to the bottom the recycled list shows its rows, bound from their template.
  scene.ShowWindow(false);
  scene.ScrollPage(0);
  scene.Frame(1 / 60.0f);
  scene.Frame(1 / 60.0f);
  Node* content = scene.Find("List")->FindDeep("Content");
  ASSERT_NE(content, nullptr);
  ASSERT_GT(content->ChildCount(), 0u);
  Node* row = content->Child(0);
  const Color32 rowPixel = PixelAt(*renderer, ScreenCentre(*row, profile.height));
  EXPECT_GT(rowPixel.r + rowPixel.g + rowPixel.b, 650) << "a white row card inside the list";
  EXPECT_EQ(scene.Errors(), "");
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + "_bottom.png"));
}

INSTANTIATE_TEST_SUITE_P(Profiles, GalleryShots, ::testing::Values("phone", "tablet", "notch"));

TEST(Gallery, TappingPlayOpensTheWindowAndCollectClosesIt) {
  GalleryProfile profile;
  gallery::ProfileByName("phone", profile);
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  scene.Frame(0);
  const Vector2 play = ScreenCentre(*scene.Find("Play"), profile.height);
  scene.Events().PointerDown(0, play);
  scene.Events().PointerUp(0, play);
  Node* window = scene.Find("GalleryToast");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ActiveSelf());
  scene.Frame(1 / 60.0f);
  const Vector2 ok = ScreenCentre(*window->Find("Panel/Ok"), profile.height);
  scene.Events().PointerDown(0, ok);
  scene.Events().PointerUp(0, ok);
  EXPECT_FALSE(window->ActiveSelf());
}

TEST(Gallery, LinksAndSwitchesAnswerTaps) {
  GalleryProfile profile;
  gallery::ProfileByName("tablet", profile);
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  scene.Frame(0);
  Node* paragraph = scene.Find("Paragraph");
  ASSERT_NE(paragraph, nullptr);
  Label* text = paragraph->GetComponent<Label>();
  const TextLayoutResult& layout = text->GetLayout();
  ASSERT_EQ(layout.links.size(), 2u);
  ASSERT_EQ(layout.links[1].id, "help");
  const Vector2 world = paragraph->TransformPoint(layout.links[1].boxes[0].center());
  const Vector2 tap{world.x, profile.height - world.y};
  scene.Events().PointerDown(0, tap);
  scene.Events().PointerUp(0, tap);
  EXPECT_EQ(scene.Find("Tapped")->GetComponent<Label>()->Text(), "Tapped: help");

  Node* sound = scene.Find("Sound");
  auto* toggle = sound->GetComponent<Toggle>();
  ASSERT_FALSE(toggle->IsOn());
  const Vector2 at = ScreenCentre(*sound, profile.height);
  scene.Events().PointerDown(0, at);
  scene.Events().PointerUp(0, at);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_FLOAT_EQ(sound->Find("Knob")->AnchorMin().x, 1) << "the knob moved to the right";
}

TEST(Gallery, UnknownProfileNamesAreRefused) {
  GalleryProfile p;
  EXPECT_FALSE(gallery::ProfileByName("watch", p));
}

}  // namespace
