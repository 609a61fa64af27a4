// Screen themes: the splash's preload, the newest request winning, failed themes, the cache
// around an applied theme, and a dressed screen.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/view/TileThemeColors.h"
#include "tests/level/themes/ThemesFixture.h"

namespace themes_test {
namespace {

using engine::PlayerPrefs;

class ThemeRequestsTest : public ThemesFixture {
 protected:
  void SetUp() override {
    ThemesFixture::SetUp();
    HUDController::PreloadLastHUD();
    StartFakeLoader();
  }
};

TEST_F(ThemeRequestsTest, OnlyTheNewestRequestIsAppliedAndStoredAsLastSet) {
  ASSERT_EQ(HUDController::CurrentID(), 0);
  HUDController::SetView(2);
  HUDController::SetView(3);
  EXPECT_EQ(HUDController::ThemeIndex(), 3) << "the choice is stored before its load ends";
  ASSERT_FALSE(cancelled.empty());
  EXPECT_EQ(cancelled.back(), 2) << "the download of the theme asked for before goes";
  // The cancelled load answered null at once: that is no failure of theme 2 nor of theme 3.
  EXPECT_TRUE(HUDController::BadIDs().empty());
  EXPECT_EQ(HUDController::CurrentID(), 3);
  EXPECT_EQ(HUDController::Current()->name, "Theme 0");
  EXPECT_EQ(HUDController::ThemeLastSetIndex(), 0);
  Complete(3, 10, 20);
  ASSERT_EQ(HUDController::Current()->name, "Theme 3");
  EXPECT_EQ(HUDController::Current()->Background->Width(), 10);
  EXPECT_EQ(HUDController::ThemeLastSetIndex(), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("theme_last_key"), 3);
  EXPECT_TRUE(HUDController::BadIDs().empty());
  // A downloaded theme shadows blocked tiles in theme 0's colour.
  EXPECT_EQ(TileThemeColors::HiddenTileColor, engine::Color32(0x10, 0x20, 0x30, 0x80).ToColor());
}

TEST_F(ThemeRequestsTest, AFailedThemeIsNotAskedForAgainAndTheShownThemeStays) {
  HUDController::SetView(1);  // a resource: applied at once
  ASSERT_EQ(HUDController::Current()->name, "Meadow");
  HUDController::SetView(2);
  Complete(2, 0, 0);
  EXPECT_EQ(HUDController::BadIDs(), std::vector<int>{2});
  EXPECT_EQ(HUDController::Current()->name, "Meadow");
  EXPECT_EQ(HUDController::ThemeLastSetIndex(), 1);
  EXPECT_EQ(HUDController::ThemeIndex(), 2) << "the choice stays stored for the next start";
  HUDController::SetView(1);
  HUDController::SetView(2);
  EXPECT_EQ(Asked(2), 0) << "failed once, not asked for again in this run";
  EXPECT_EQ(HUDController::Current()->name, "Meadow");
}

// The failed request had replaced one that was never applied: the last applied theme is asked
// for again, so the screens and the current id agree.
TEST_F(ThemeRequestsTest, TheLastAppliedThemeIsRequestedAgainWhenAFailedRequestHadReplacedAnUnappliedOne) {
  HUDController::SetView(3);
  Complete(3, 9, 16);
  ASSERT_EQ(HUDController::ThemeLastSetIndex(), 3);
  requests.clear();
  HUDController::SetView(4);
  HUDController::SetView(5);
  Complete(5, 0, 0);
  EXPECT_EQ(HUDController::BadIDs(), std::vector<int>{5});
  EXPECT_EQ(Asked(3), 1) << "theme 3 asked for again";
  EXPECT_EQ(HUDController::CurrentID(), 3);
  Complete(3, 9, 16);
  EXPECT_EQ(HUDController::Current()->name, "Theme 3");
  EXPECT_EQ(HUDController::ThemeLastSetIndex(), 3);
  // Without an unapplied request in between, a failure asks for nothing.
  requests.clear();
  HUDController::SetView(6);
  Complete(6, 0, 0);
  EXPECT_EQ(Asked(3), 0);
  EXPECT_EQ(HUDController::Current()->name, "Theme 3");
}

TEST_F(ThemeRequestsTest, ApplyingFiveDeletesTheCacheOfFourAndFetchesSix) {
  WriteBytes(CachePath(4), Png(9, 16));
  HUDController::SetView(5);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, CachePath(5));
  EXPECT_EQ(requests[0].url, "chapters.chapters.5.bg.file") << "no chapter address: the storage path";
  Complete(5, 9, 16);
  EXPECT_EQ(removed, std::vector<std::string>{CachePath(4)});
  EXPECT_FALSE(engine::FileIO::Exists(CachePath(4)));
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].index, 6);
  EXPECT_EQ(requests[0].callback, nullptr) << "fetched in advance, held by nobody";
}

TEST_F(ThemeRequestsTest, TheChaptersBackgroundAddressIsAskedForWhenItHasOne) {
  bgUrls[3] = "chapters/3/bg.png";
  HUDController::SetView(3);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].url, "chapters/3/bg.png");
}

// The splash: the last applied theme from its resource, its cached background, or theme 0.
TEST_F(ThemesFixture, PreloadTakesTheResourceTheCachedFileOrThemeZero) {
  struct Case {
    const char* what;
    int last;
    std::vector<uint8_t> cached;  // written as theme_<last>.png when not empty
    int shownID;
    const char* name;
    int width;
  };
  const std::vector<Case> cases{
      {"resource", 1, {}, 1, "Meadow", 12},
      {"cached file", 3, Png(7, 11), 3, "Theme 3", 7},
      {"neither", 4, {}, 0, "Theme 0", 9},
      {"damaged cache", 3, {'n', 'o', 'p', 'e'}, 0, "Theme 0", 9},
      {"refused by its header", 3, Png(4097, 1), 0, "Theme 0", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HUDController::Reset();
    engine::FileIO::Delete(CachePath(3));
    PlayerPrefs::SetInt(HUDController::THEME_LAST_KEY, c.last);
    PlayerPrefs::SetInt(HUDController::THEME_KEY, c.last);
    if (!c.cached.empty()) WriteBytes(CachePath(c.last), c.cached);
    HUDController::PreloadLastHUD();
    EXPECT_TRUE(HUDController::Initialized());
    EXPECT_EQ(HUDController::CurrentID(), c.shownID);
    ASSERT_NE(HUDController::Current(), nullptr);
    EXPECT_EQ(HUDController::Current()->name, c.name);
    ASSERT_NE(HUDController::Current()->Background, nullptr);
    EXPECT_EQ(HUDController::Current()->Background->Width(), c.width);
    EXPECT_EQ(HUDController::ThemeLastSetIndex(), c.last) << "the stored theme stays for a later start";
  }
}

// Offline with no cache: theme 0 shows at once, and once the loader runs the chosen theme is
// asked for again.
TEST_F(ThemesFixture, WithNothingAtHandThemeZeroShowsAndTheChosenThemeIsAskedForOnceTheLoaderRuns) {
  PlayerPrefs::SetInt(HUDController::THEME_LAST_KEY, 4);
  PlayerPrefs::SetInt(HUDController::THEME_KEY, 4);
  HUDController::PreloadLastHUD();
  ASSERT_TRUE(HUDController::Initialized());
  // A screen that starts before the loader asks for the chosen theme: that waits, it is no failure.
  HUDController::UpdateView();
  EXPECT_TRUE(HUDController::BadIDs().empty());
  StartFakeLoader();
  EXPECT_EQ(Asked(4), 1);
  Complete(4, 9, 16);
  EXPECT_EQ(HUDController::Current()->name, "Theme 4");
}

// A screen dressed in a theme: the picture at its aspect ratio covering the screen, the
// decorations at their native sizes, absent ones hidden; the shadow colour follows.
TEST_F(ThemesFixture, ADressedScreenShowsThePictureAtItsAspectAndTheDecorationsAtTheirSizes) {
  auto gfx = engine::Renderer::CreateSoftware(90, 160);
  ASSERT_NE(gfx, nullptr);
  engine::SpriteLibrary sprites(*gfx);
  engine::UiSystem ui(engine::UiResources{nullptr, &sprites});
  ui.SetScreenSize(90, 160);
  engine::Node* screen = ui.CreateRoot("Background");
  screen->AddComponent<engine::Canvas>();
  HUDController* hud = HUDController::AddTo(*screen);
  HUDController::PreloadLastHUD();
  StartFakeLoader();
  ui.Update(0);
  ui.Layout();
  EXPECT_EQ(HUDController::ScreensDressed(), 1u);
  EXPECT_TRUE(hud->Background()->GetNode().ActiveSelf());
  EXPECT_FALSE(hud->Top()->GetNode().ActiveSelf());
  auto* fitter = hud->Background()->GetNode().GetComponent<engine::AspectRatioFitter>();
  ASSERT_NE(fitter, nullptr);
  EXPECT_FLOAT_EQ(fitter->AspectRatio(), 9.0f / 16.0f);

  HUDController::SetView(1);
  ui.Layout();
  EXPECT_EQ(hud->Shown()->name, "Meadow");
  EXPECT_FLOAT_EQ(fitter->AspectRatio(), 12.0f / 16.0f);
  EXPECT_EQ(hud->Background()->GetSprite()->Size(), engine::Vector2(12, 16));
  ASSERT_TRUE(hud->Top()->GetNode().ActiveSelf());
  EXPECT_EQ(hud->Top()->GetNode().SizeDelta(), engine::Vector2(30, 4));
  ASSERT_TRUE(hud->Bot()->GetNode().ActiveSelf());
  EXPECT_EQ(hud->Bot()->GetNode().SizeDelta(), engine::Vector2(20, 6));
  EXPECT_EQ(TileThemeColors::HiddenTileColor, engine::Color32(0xE0, 0x10, 0x20, 0x99).ToColor());
  // The picture covers the screen: 12:16 on a 90 x 160 screen is 120 wide.
  engine::Vector2 c[4];
  hud->Background()->GetNode().GetWorldCorners(c);
  EXPECT_NEAR(c[2].x - c[0].x, 120, 0.5);
  EXPECT_NEAR(c[2].y - c[0].y, 160, 0.5);

  HUDController::SetView(0);
  EXPECT_FALSE(hud->Top()->GetNode().ActiveSelf()) << "theme 0 has no decorations";
  EXPECT_FALSE(hud->Bot()->GetNode().ActiveSelf());
  screen->Destroy();
  ui.EndFrame();
  EXPECT_EQ(HUDController::ScreensDressed(), 0u);
}

TEST_F(ThemesFixture, PreviewsComeFromTheResourceAndAreKept) {
  auto gfx = engine::Renderer::CreateSoftware(8, 8);
  ASSERT_NE(gfx, nullptr);
  HUDController::SetRenderer(gfx.get());
  int asked = 0;
  HUDController::SetPreviewSource([&](int, HUDController::PreviewCallback done) {
    ++asked;
    done(nullptr);
  });
  const engine::Sprite* first = nullptr;
  HUDController::LoadPreview(0, [&](const engine::Sprite* s) { first = s; });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Size(), engine::Vector2(3, 5));
  const engine::Sprite* again = nullptr;
  HUDController::LoadPreview(0, [&](const engine::Sprite* s) { again = s; });
  EXPECT_EQ(again, first);
  bool answered = false;
  const engine::Sprite* none = first;
  HUDController::LoadPreview(1, [&](const engine::Sprite* s) { answered = true, none = s; });  // no preview
  EXPECT_TRUE(answered);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(asked, 1) << "theme 1's record has no preview: the preview loader is asked";
  HUDController::SetPreviewSource(nullptr);
  HUDController::SetRenderer(nullptr);
}

}  // namespace
}  // namespace themes_test
