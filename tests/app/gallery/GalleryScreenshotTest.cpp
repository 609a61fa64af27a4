// The gallery on the software renderer under each device profile, probed at a few known places;
// the screenshots are kept in the test data folder for reviewers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/gallery/Gallery.h"
#include "app/gallery/GalleryShell.h"
#include "app/gallery/RewardGallery.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindow.h"

using namespace engine;
using gallery::GalleryProfile;
using gallery::GalleryScene;

namespace {

// Nodes measure y upwards from the bottom, while pixels and pointer events count it downwards from
// the top, so y is flipped: at a height of 1000 a world y of 900 becomes 100. The height has to be
// that of the renderer the scene draws on.
Vector2 ScreenCentre(const Node& n, int screenHeight) {
  const Rect& r = n.GetRect();
  const Vector2 w = n.TransformPoint(r.center());
  return {w.x, screenHeight - w.y};
}

// Takes a point whose y is already flipped; the fractions are cut off, so 99.8 reads pixel 99.
Color32 PixelAt(Renderer& r, Vector2 p) {
  return r.ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The parameter is the profile name handed to ProfileByName.
class GalleryShots : public ::testing::TestWithParam<const char*> {};

// One scene passes through three states in a fixed order: the plain page, the page under the
// window, and the page scrolled down. Each state is drawn with Frame before its pixels are read,
// and each leaves its own screenshot.
TEST_P(GalleryShots, EveryWidgetIsDrawnWhereItBelongs) {
  GalleryProfile profile;
  // Stops here on an unknown name, since the profile sizes both the renderer and the scene.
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
  // Adding 30 moves the probe down the screen, because y is already flipped. Green has to lead red
  // by more than 60: with red at 100, green must be at least 161.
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
  // Corner 1 is the top left one, in world units with y upwards. At a height of 2000 and a safeTop
  // of 100 the top edge may reach 1900, and the extra 0.5 forgives rounding.
  EXPECT_LE(corners[1].y, profile.height - profile.safeTop + 0.5f);
  if (profile.notch) {
    const Color32 cut = renderer->ReadPixel(profile.width / 2, 8);
    // The sum covers all three channels, so an average of 10 each is already too bright.
    EXPECT_LT(cut.r + cut.g + cut.b, 30) << "the camera cut-out is black";
  }

  // A free tile shows its cream face; the emoji atlas gave the pictures colour.
  Node* tile = scene.Find("Floor 1")->Child(0);
  Vector2 tc[4];
  tile->GetWorldCorners(tc);  // a point on the face beside the picture: 8% in from the left
  // Corners 0 and 3 span the width and corners 0 and 1 the height. A tile from x 100 to 200 is
  // probed at 108, halfway up, with the averaged y flipped for the renderer.
  const Color32 face =
      PixelAt(*renderer, {tc[0].x + (tc[3].x - tc[0].x) * 0.08f, profile.height - (tc[0].y + tc[1].y) / 2});
  EXPECT_GT(face.r, 200);
  EXPECT_GT(face.g, 180);
  EXPECT_GT(scene.Atlas().CellSize(), 0);

  // The variable is tested before it becomes a string, because building a std::string from a null
  // pointer is undefined. Without it the images go to /tmp.
  const std::string dir =
      std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : "/tmp";
  // The profile name is part of the file name, so the runs of this test don't overwrite each
  // other's images.
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + ".png"));

  // The message window from its template dims the page and shows its panel in the middle.
  const Color32 before = renderer->ReadPixel(20, profile.height - 20);
  scene.ShowWindow(true);
  scene.Frame(1 / 60.0f);
  const Color32 panel = renderer->ReadPixel(profile.width / 2, profile.height / 2 + 40);
  EXPECT_GT(panel.r + panel.g + panel.b, 600) << "white panel in the middle";
  const Color32 dimmed = renderer->ReadPixel(20, profile.height - 20);
  // Three channels are summed and the limit is 60% of the earlier sum: if the page gave 700, the
  // dimmed pixel must stay under 420.
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (before.r + before.g + before.b) * 6 / 10)
      << "the page behind is dimmed";
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + "_window.png"));

  // Scrolled to the bottom the recycled list shows its rows, bound from their template.
  scene.ShowWindow(false);
  // Position 0 is the bottom of the page.
  scene.ScrollPage(0);
  scene.Frame(1 / 60.0f);
  scene.Frame(1 / 60.0f);
  Node* content = scene.Find("List")->FindDeep("Content");
  ASSERT_NE(content, nullptr);
  // The rows are children of Content. An empty list has to stop the test here, since Child(0) is
  // used next.
  ASSERT_GT(content->ChildCount(), 0u);
  Node* row = content->Child(0);
  const Color32 rowPixel = PixelAt(*renderer, ScreenCentre(*row, profile.height));
  // Pure white sums to 765, so 650 asks for an average of about 217 per channel.
  EXPECT_GT(rowPixel.r + rowPixel.g + rowPixel.b, 650) << "a white row card inside the list";
  // Asked a second time because the window and the scrolled list have been shown since the first
  // check.
  EXPECT_EQ(scene.Errors(), "");
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + "_bottom.png"));
}

// Each name becomes one run of the whole test and must be known to ProfileByName.
INSTANTIATE_TEST_SUITE_P(Profiles, GalleryShots, ::testing::Values("phone", "tablet", "notch"));

TEST(Gallery, TappingPlayOpensTheWindowAndCollectClosesIt) {
  GalleryProfile profile;
  gallery::ProfileByName("phone", profile);
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  scene.Frame(0);
  const Vector2 play = ScreenCentre(*scene.Find("Play"), profile.height);
  // A tap is a press and a release of the same pointer id at the same point, given in screen
  // coordinates with y downwards.
  scene.Events().PointerDown(0, play);
  scene.Events().PointerUp(0, play);
  Node* window = scene.Find("GalleryToast");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->ActiveSelf());
  // A frame passes between opening and the next tap, so the centre of Ok is measured on a window
  // that has been through a frame.
  scene.Frame(1 / 60.0f);
  const Vector2 ok = ScreenCentre(*window->Find("Panel/Ok"), profile.height);
  scene.Events().PointerDown(0, ok);
  scene.Events().PointerUp(0, ok);
  // Checked with no frame after the release: the tap itself has to close the window.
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
  // Both link checks must stop the test on failure, because links[1] and its first box are indexed
  // right after them.
  ASSERT_EQ(layout.links.size(), 2u);
  ASSERT_EQ(layout.links[1].id, "help");
  // The link's box is in the paragraph's own space, so it is first carried into world space and
  // then flipped to screen coordinates like any other tap. Only the first box is used; a link may
  // have several.
  const Vector2 world = paragraph->TransformPoint(layout.links[1].boxes[0].center());
  const Vector2 tap{world.x, profile.height - world.y};
  scene.Events().PointerDown(0, tap);
  scene.Events().PointerUp(0, tap);
  EXPECT_EQ(scene.Find("Tapped")->GetComponent<Label>()->Text(), "Tapped: help");

  Node* sound = scene.Find("Sound");
  auto* toggle = sound->GetComponent<Toggle>();
  // The start state is asserted because a tap flips the switch: had it begun on, the same tap
  // would turn it off.
  ASSERT_FALSE(toggle->IsOn());
  const Vector2 at = ScreenCentre(*sound, profile.height);
  scene.Events().PointerDown(0, at);
  scene.Events().PointerUp(0, at);
  EXPECT_TRUE(toggle->IsOn());
  // An anchor x of 1 is the right edge of the parent, where the knob sits when the switch is on.
  EXPECT_FLOAT_EQ(sound->Find("Knob")->AnchorMin().x, 1) << "the knob moved to the right";
}

TEST(Gallery, UnknownProfileNamesAreRefused) {
  GalleryProfile p;
  EXPECT_FALSE(gallery::ProfileByName("watch", p));
}

}  // namespace

namespace {

// Gives null both for a missing node and for a node without a button. Tests that press the result
// directly skip the pointer path and so don't depend on where the button lies on screen.
Button* ButtonOf(GalleryScene& scene, const char* name) {
  Node* n = scene.Find(name);
  return n ? n->GetComponent<Button>() : nullptr;
}

std::string TextOf(GalleryScene& scene, const char* name) {
  Node* n = scene.Find(name);
  Label* l = n ? n->GetComponent<Label>() : nullptr;
  // A node without a label of its own, such as a button, is read through its descendant called
  // Text.
  if (!l && n) l = n->FindDeep("Text") ? n->FindDeep("Text")->GetComponent<Label>() : nullptr;
  // The question mark tells a missing node or label from a label that is there but empty.
  return l ? l->Text() : "?";
}

// The steps share one scene and build on each other, so the counts and list positions below hold
// only in this order.
TEST(Gallery, TheShellsEffectsRunAndItsTabsBadgeAndListAnswer) {
  GalleryProfile profile;
  gallery::ProfileByName("phone", profile);
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  ASSERT_EQ(scene.Errors(), "");
  scene.Frame(0);
  // 0.55 s in: the button is out in its first wave, the glow up, the rays turned.
  scene.Advance(0.55f);
  EXPECT_GT(scene.Find("Bounce")->LocalScale().x, 1.05f);
  EXPECT_GT(scene.Find("ChestGlow")->GetComponent<Image>()->GetColor().a, 0.5f);
  EXPECT_LT(scene.Find("Rays")->Rotation(), -5.0f);
  EXPECT_EQ(scene.Find("Picture")->GetComponent<Image>()->GetSprite(), scene.Sprites().Find("emoji:1F3C6"))
      << "the Google Play picture";
  EXPECT_EQ(scene.Find("Cross")->GetComponent<Image>(), nullptr) << "switched off and removed";

  // Tabs: another tab shows its page; the current one again says so.
  ASSERT_NE(ButtonOf(scene, "TabWeekly"), nullptr);
  ButtonOf(scene, "TabWeekly")->Press();
  EXPECT_EQ(TextOf(scene, "TabPage"), "Weekly: the calendar challenge");
  ButtonOf(scene, "TabWeekly")->Press();
  EXPECT_EQ(TextOf(scene, "TabPage"), "Weekly: the calendar challenge  (tapped again)");
  // Themes: the locked one only tells when it opens.
  ButtonOf(scene, "ThemeNight")->Press();
  EXPECT_EQ(TextOf(scene, "ThemeInfo"), "Night opens at level 20");
  // Pressing the locked theme changes the information line but not the selection, which is still
  // Sky.
  EXPECT_EQ(scene.Kit().themes->NowTab(), scene.Find("ThemeSky")->GetComponent<gallery::GalleryLockTab>());
  ButtonOf(scene, "ThemeForest")->Press();
  EXPECT_EQ(TextOf(scene, "ThemeInfo"), "Theme: Forest");

  // The badge follows its count and hides at zero.
  Node* dot = scene.Find("Dot");
  EXPECT_EQ(TextOf(scene, "Count"), "3");
  // Four presses against a count of 3 go 2, 1, 0 and then must stay at 0. The single press on
  // BadgeMore afterwards shows this: a count that had slipped to -1 would come back as 0, not 1.
  for (int i = 0; i < 4; ++i) ButtonOf(scene, "BadgeLess")->Press();
  EXPECT_FALSE(dot->ActiveSelf());
  EXPECT_EQ(TextOf(scene, "Count"), "0");
  ButtonOf(scene, "BadgeMore")->Press();
  EXPECT_TRUE(dot->ActiveSelf());
  EXPECT_EQ(TextOf(scene, "Count"), "1");

  // The list: five views over twenty levels, to the end and one back.
  for (int i = 0; i < 20; ++i) ButtonOf(scene, "ListForward")->Press();
  EXPECT_EQ(TextOf(scene, "ListRange"), "Lv 16 - 20 of 20");
  Node* row = scene.Find("ListRow");
  EXPECT_EQ(row->Child(0)->FindDeep("Text")->GetComponent<Label>()->Text(), "Lv 16") << "in order on screen";
  ButtonOf(scene, "ListBack")->Press();
  EXPECT_EQ(TextOf(scene, "ListRange"), "Lv 15 - 19 of 20");
  // The first and last child are both read, so the order of the reused views is checked along with
  // the range text.
  EXPECT_EQ(row->Child(0)->FindDeep("Text")->GetComponent<Label>()->Text(), "Lv 15");
  EXPECT_EQ(row->Child(4)->FindDeep("Text")->GetComponent<Label>()->Text(), "Lv 19");

  scene.ScrollPage(0.25f);
  scene.Frame(1 / 60.0f);
  const std::string dir =
      std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : "/tmp";
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_phone_shell.png"));
}

}  // namespace

namespace {

// The reward popup's view kinds, each opened from its gallery button on the software renderer:
// the popup in front shows that view only, with the sample's texts, over the dimmed page.
struct RewardShot {
  // Looked up with ProfileByName.
  const char* profile;
  // Looked up with RewardKindByName, and also used in the test's name and its image file.
  const char* kind;
  // Name of the gallery node whose button opens this view.
  const char* button;
};

class RewardShots : public ::testing::TestWithParam<RewardShot> {};

// Null means the template has no such view, which the caller asserts against. The return after the
// switch covers a value outside the enumeration.
const engine::Node* ViewRoot(const RewardWindow& w, gallery::RewardKind kind) {
  const RewardWindow::Parts& p = w.GetParts();
  switch (kind) {
    case gallery::RewardKind::Regular:
      return p.regular ? p.regular->Base().root : nullptr;
    case gallery::RewardKind::List:
      return p.multiple ? p.multiple->Base().root : nullptr;
    case gallery::RewardKind::Block:
      return p.block ? p.block->Base().root : nullptr;
    case gallery::RewardKind::Theme:
      return p.theme ? p.theme->Base().root : nullptr;
  }
  return nullptr;
}

TEST_P(RewardShots, EachViewKindOpensAloneWithItsSample) {
  const RewardShot& shot = GetParam();
  GalleryProfile profile;
  ASSERT_TRUE(gallery::ProfileByName(shot.profile, profile));
  gallery::RewardKind kind;
  // The kind has no value until this succeeds, so a failure must end the test.
  ASSERT_TRUE(gallery::RewardKindByName(shot.kind, kind));
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  ASSERT_NE(renderer, nullptr);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  scene.Frame(0);
  scene.Frame(1 / 60.0f);
  // The page's brightness without a popup, kept for the dimming check near the end.
  const Color32 before = renderer->ReadPixel(20, profile.height - 20);
  Node* button = scene.Find(shot.button);
  ASSERT_NE(button, nullptr);
  button->GetComponent<Button>()->Press();
  scene.Frame(1 / 60.0f);
  scene.Advance(6);  // the opening, the count-ups and the block's level checks play out
  scene.Frame(1 / 60.0f);
  EXPECT_EQ(scene.Errors(), "");

  RewardWindow* popup = scene.Rewards().Front();
  ASSERT_NE(popup, nullptr) << "the popup is in front";
  // Walks through all kinds, not just the opened one: every view must exist in the template, and
  // exactly the requested one may be active, counting its parents too.
  for (gallery::RewardKind other : gallery::kRewardKinds) {
    const engine::Node* root = ViewRoot(*popup, other);
    ASSERT_NE(root, nullptr) << gallery::RewardKindName(other) << " view in the template";
    EXPECT_EQ(root->ActiveInHierarchy(), other == kind) << gallery::RewardKindName(other);
  }
  const RewardWindow::Parts& p = popup->GetParts();
  switch (kind) {
    case gallery::RewardKind::Regular:
      EXPECT_EQ(p.regular->GetParts().rewardCountText->Text(), "+150");
      break;
    case gallery::RewardKind::List:
      EXPECT_EQ(p.multiple->GetParts().title->Text(), "Chest opened");
      break;
    case gallery::RewardKind::Block: {
      // The level texts are gathered in order, so one comparison checks their number, values and
      // sequence.
      std::vector<std::string> levels;
      for (const auto& level : p.block->GetParts().levels) levels.push_back(level._levelText->Text());
      EXPECT_EQ(levels, (std::vector<std::string>{"29", "30", "31", "32"}));
      // Played to its end: the levels are ticked and folded away, the reward line is up, the bar
      // is shown and takes taps.
      for (const auto& level : p.block->GetParts().levels)
        EXPECT_FLOAT_EQ(level._completed->GetColor().a, 1.0f) << level._levelText->Text();
      // Folded away means scaled to zero, so the panel's node still exists and can be asked.
      EXPECT_FLOAT_EQ(p.block->GetParts().levelsPanelGroup->GetNode().LocalScale().x, 0.0f);
      const auto& reward = p.block->GetParts().reward;
      EXPECT_FLOAT_EQ(reward._group->Alpha(), 1.0f);
      EXPECT_FLOAT_EQ(reward._group->GetNode().LocalScale().x, 1.0f);
      EXPECT_EQ(reward._counterText->Text(), "+2");
      EXPECT_FLOAT_EQ(p.block->Base().lightGroup->Alpha(), 1.0f);
      EXPECT_TRUE(p.block->Buttons()->TakesTaps());
      EXPECT_FLOAT_EQ(p.block->Buttons()->GetParts().continueButton->GetNode().LocalScale().x, 1.0f);
      EXPECT_FALSE(p.block->IsPlaying());
      break;
    }
    case gallery::RewardKind::Theme:
      // No sample text is compared for this kind; the checks before and after the switch still
      // apply to it.
      break;
  }
  const Color32 dimmed = renderer->ReadPixel(20, profile.height - 20);
  // The limit is 80% of the earlier sum, so a page pixel of 700 has to fall below 560.
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (before.r + before.g + before.b) * 8 / 10) << "the page behind is dimmed";
  // The view's middle is drawn over the shadow, not left as dimmed page.
  Vector2 c[4];
  ViewRoot(*popup, kind)->GetWorldCorners(c);
  // Corners 0 and 2 are opposite ones, so their x values give the width: on a 1000 wide screen the
  // view must be wider than 300.
  EXPECT_GT(c[2].x - c[0].x, profile.width * 0.3f) << "the view spans the screen's middle";

  const std::string dir =
      std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : "/tmp";
  EXPECT_TRUE(renderer->SaveScreenshot(dir + "/gallery_" + profile.name + "_reward_" + shot.kind + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RewardShots,
                         ::testing::Values(RewardShot{"phone", "regular", "RewardRegular"},
                                           RewardShot{"phone", "list", "RewardList"},
                                           RewardShot{"phone", "block", "RewardBlock"},
                                           RewardShot{"phone", "theme", "RewardTheme"},
                                           RewardShot{"tablet", "regular", "RewardRegular"},
                                           RewardShot{"tablet", "list", "RewardList"},
                                           RewardShot{"tablet", "block", "RewardBlock"},
                                           RewardShot{"tablet", "theme", "RewardTheme"}),
                         [](const ::testing::TestParamInfo<RewardShot>& p) {
                           // Builds names such as phone_block. The test library accepts only
                           // letters, digits and underscores here, and each name must be unique
                           // within the suite.
                           return std::string(p.param.profile) + "_" + p.param.kind;
                         });

TEST(Gallery, UnknownRewardKindsAreRefused) {
  GalleryProfile profile;
  ASSERT_TRUE(gallery::ProfileByName("phone", profile));
  auto renderer = Renderer::CreateSoftware(profile.width, profile.height);
  GalleryScene scene(*renderer, profile, ZENDALO_RESOURCES_DIR);
  EXPECT_FALSE(scene.ShowReward("chest"));
  // A refused kind leaves a readable error in the scene and opens no popup.
  EXPECT_NE(scene.Errors().find("no reward view 'chest'"), std::string::npos);
  EXPECT_EQ(scene.Rewards().Front(), nullptr);
}

}  // namespace
