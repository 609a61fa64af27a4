// The shadow over blocked tiles on the level screen follows the theme: drawn on the software
// renderer before and after a theme with another shadow colour is set.
#include <gtest/gtest.h>

#include "engine/files/DataPaths.h"
#include "level/themes/HUDController.h"
#include "puzzle/view/TileThemeColors.h"
#include "tests/level/game/GameFixture.h"
#include "tests/level/themes/ThemesFixture.h"

namespace {

// Both theme records are on disk and theme 0 is preloaded before the level fixture is set up, so
// the board is built with theme 0's shadow colour in force.
class ThemeShadowTest : public GameFixture {
 protected:
  void SetUp() override {
    res = themeFolder.path;
    engine::DataPaths::SetStreamingAssetsPathOverride(res.string());
    themes_test::WriteText(res / "Configs/Themes/0.json",
                           R"({"background": "Themes/0/bg.png", "hiddenTileColor": "#1C214C85"})");
    themes_test::WriteBytes(res / "Themes/0/bg.png", themes_test::Png(9, 16));
    // Theme 1 uses theme 0's background, so the shadow colour is what differs between the two. The
    // last two hex digits are its alpha.
    themes_test::WriteText(res / "Configs/Themes/1.json",
                           R"({"background": "Themes/0/bg.png", "hiddenTileColor": "#FF2010B0"})");
    HUDController::Reset();
    HUDController::PreloadLastHUD();
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    HUDController::Reset();
    engine::DataPaths::SetStreamingAssetsPathOverride({});
  }
  // The target is cleared to opaque black first, so nothing from an earlier draw is left in the
  // pixel that is read.
  engine::Color32 PixelAt(CellItem* v) {
    art.gfx->Clear(engine::Color32{0, 0, 0, 0xFF});
    ui->Render(*art.gfx);
    const engine::Vector2 p = At(v);
    return art.gfx->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  test_support::TempFolder themeFolder{"theme-shadow"};
  std::filesystem::path res;
};

TEST_F(ThemeShadowTest, ABlockedTileTakesTheNewThemesShadowColour) {
  ASSERT_TRUE(Start(4));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Run(1);
  CellItem* blocked = nullptr;
  // There is no break, so the last blocked field tile in the list is the one examined.
  for (CellItem* v : level->Renderer().CellItems())
    if (v->Cell->space == Cell::Space::Field && v->Blocked) blocked = v;
  ASSERT_NE(blocked, nullptr) << "level 5 has covered tiles";
  const engine::Color theme0 = engine::Color32(0x1C, 0x21, 0x4C, 0x85).ToColor();
  const engine::Color theme1 = engine::Color32(0xFF, 0x20, 0x10, 0xB0).ToColor();
  EXPECT_EQ(blocked->Shadow->GetColor(), theme0);
  const engine::Color32 before = PixelAt(blocked);

  HUDController::SetView(1);
  Run(1);
  EXPECT_EQ(TileThemeColors::HiddenTileColor, theme1);
  EXPECT_EQ(blocked->Shadow->GetColor(), theme1);
  const engine::Color32 after = PixelAt(blocked);
  // With plain alpha blending the shadow adds about 28 x 0.52 = 15 of red in theme 0 and 255 x
  // 0.69 = 176 in theme 1, which leaves room for the margin of 60 even though less of the tile
  // shows through.
  EXPECT_GT(after.r, before.r + 60) << "the red shadow shows over the tile";
  EXPECT_LT(after.b, before.b + 10);

  HUDController::SetView(0);
  Run(1);
  const engine::Color32 back = PixelAt(blocked);
  // Going back to theme 0 has to bring the old pixel back, to within 3 steps of a channel.
  EXPECT_NEAR(back.r, before.r, 3);
  EXPECT_NEAR(back.b, before.b, 3);
}

}  // namespace
