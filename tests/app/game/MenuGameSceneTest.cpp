// The menu-and-game scene as ./play loads it, on the software renderer with the application
// services: a first session goes straight into the first level; a returning player sees the menu,
// plays from it, comes back through the level's home button, and leaves a won level's window
// with the back key.
#include "app/game/MenuGameScene.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "shell/root/ProjectInstaller.h"
#include "engine/app/KeyState.h"
#include "engine/ui/Canvas.h"
#include "engine/files/DataPaths.h"
#include "engine/render/Fonts.h"
#include "engine/render/RedrawFilter.h"
#include "engine/render/Renderer.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/localization/LocalizedComponents.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/flow/TweenController.h"
#include "shell/launch/ScreenManager.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/menu/HomePage.h"
#include "shell/menu/MenuViewAnimator.h"
#include "shell/menu/TabSystem.h"
#include "shell/startup/ZendaloGameInstaller.h"
#include "shell/windows/WindowsManager.h"
#include "shop/bonuses/ShopBonuses.h"
#include "tests/level/game/GameFixture.h"
#include "tests/support/TempFolder.h"

namespace {

class MenuSceneTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1 / 60.0f;
  MenuSceneTest() : folder("menu-scene") {
    engine::DataPaths::SetPersistentDataPathOverride(folder.path.string());
    WindowsManager::ResetInited();
  }
  ~MenuSceneTest() override {
    scenes.reset();
    ui->EndFrame();
    tweens.KillAll();
    services.Dispose();
    engine::DataPaths::SetPersistentDataPathOverride("");
  }
  void SetUp() override {
    profile = engine::DeviceProfile::Phone();
    ASSERT_EQ(art.Build(profile, game::MenuGameScene::AtlasCodePoints()), "");
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&art.fonts, art.sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    scenes = std::make_unique<engine::SceneManager>(*ui);
  }
  // Starts the services as the game does, in the given analytics session (1: the first), and
  // loads the phone's scene.
  void Launch(int session) {
    AnalyticsController::SetSessionNumber(session - 1);
    services.Start(profile, ZENDALO_RESOURCES_DIR, art.gfx.get(), nullptr, ui.get(), &*art.pack);
    services.Screen().SetEventSystem(events.get());
    game::MenuGameScene::Register(*scenes, [this]() -> game::MenuGameScene::Deps {
      return {*ui,
              tweens,
              runtime.Signals(),
              *art.sprites,
              templates,
              *scenes,
              services,
              *art.pack,
              &hints,
              touches,
              *events,
              profile,
              ZENDALO_RESOURCES_DIR,
              runtime.Routines(),
              runtime.Pool()};
    });
    ASSERT_TRUE(scenes->LoadSceneAsync(game::MenuGameScene::MainBuildIndex, engine::LoadSceneMode::Additive,
                                       [this](engine::Scene& s) {
                                         loaded = &s;
                                         scene = s.Find<game::MenuGameScene>();
                                       }));
    scenes->Update();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->Errors(), "");
    menuSeen = Drawn(scene->Menu().GetParts().canvas);
    Run(0.5f);
    runtime.Signals().Fire<AppLaunchedSignal>();
  }
  void Frame() {
    clock->Advance(kDt);
    runtime.Loop().RunFrame();
    services.Tick();
    scene->Level().Frame(kDt);
    ui->Update(kDt);
    tweens.Update(kDt, kDt);
    ui->Layout();
    ui->EndFrame();
    engine::KeyState::Main().EndFrame();
    if (Drawn(scene->Menu().GetParts().canvas) || Drawn(scene->Home().GetView().canvas)) menuSeen = true;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  bool RunUntil(const std::function<bool()>& done, float limit = 10) {
    for (float t = 0; t < limit && !done(); t += kDt) Frame();
    return done();
  }
  bool MenuShown() const { return scene->Menu().GetParts().canvas->Enabled(); }
  // A canvas draws when it and every canvas above it are enabled.
  static bool Drawn(const engine::Canvas* canvas) {
    for (const engine::Node* n = &canvas->GetNode(); n; n = n->Parent())
      if (const auto* c = n->GetComponent<engine::Canvas>(); c && !c->Enabled()) return false;
    return true;
  }
  bool Playing() const { return scene->Level().GetState() == GameManager::State::Playing; }

  test_support::TempFolder folder;
  engine::DeviceProfile profile;
  DesktopDevice desktop{engine::DeviceProfile::Phone(), false};
  engine::ManualClockSource* clock = new engine::ManualClockSource();
  engine::Runtime runtime{std::unique_ptr<engine::IClockSource>(clock)};
  char name[5] = "game";
  char* argv[1] = {name};
  ProjectInstaller services{runtime, 1, argv};
  LevelArt art;
  engine::TweenManager tweens;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  InlineHintWorker hints;
  FakeTouches touches;
  std::unique_ptr<engine::SceneManager> scenes;
  game::MenuGameScene* scene = nullptr;
  engine::Scene* loaded = nullptr;
  // The menu's frame or the home page was drawn at some frame since the scene was built.
  bool menuSeen = false;
};

TEST_F(MenuSceneTest, AFirstSessionGoesStraightIntoTheFirstLevel) {
  Launch(1);
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  EXPECT_EQ(scene->Level().LevelIndex(), 0);
  EXPECT_FALSE(MenuShown());
  EXPECT_FALSE(menuSeen) << "the menu showed before the first level";
  EXPECT_TRUE(scene->Level().GameView().IsShown);
  EXPECT_EQ(ScreenManager::CurrentScreen, ScreenManager::ScreenType::Game);
  EXPECT_EQ(services.Screen().LockCount(), 0);
  // The level screen is a root of the scene, its settings gear shown.
  const std::vector<engine::Node*> roots = loaded->Roots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), scene->Level().Root()), roots.end());
  EXPECT_TRUE(scene->Level().SettingsButtonView()->GetNode().ActiveInHierarchy());
}

TEST_F(MenuSceneTest, AReturningPlayerPlaysFromTheMenuAndComesBack) {
  Launch(2);
  Run(1);
  EXPECT_TRUE(MenuShown()) << "the menu, on the home tab";
  EXPECT_TRUE(menuSeen);
  EXPECT_EQ(scene->Tabs().NowTabIndex(), static_cast<int>(TabBar::Home));
  EXPECT_EQ(ScreenManager::CurrentScreen, ScreenManager::ScreenType::Home);
  EXPECT_FALSE(scene->Level().GameView().IsShown);
  EXPECT_EQ(scene->Level().GetState(), GameManager::State::Idle);
  EXPECT_EQ(Localization::LocalizationText::RuleOf(scene->Home().GetParts().playButtonSybTitle)->formats,
            (std::vector<std::string>{"1", "1"}));

  scene->Home().GetParts().playButton->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  EXPECT_FALSE(MenuShown());
  ASSERT_NE(scene->Level().HomeButton(), nullptr);
  Run(0.5f);
  scene->Level().HomeButton()->Press();
  ASSERT_TRUE(RunUntil([&] { return MenuShown() && services.Screen().LockCount() == 0; }));
  EXPECT_EQ(scene->Level().GetState(), GameManager::State::Idle);
  EXPECT_FALSE(scene->Level().GameView().IsShown);
  EXPECT_TRUE(scene->Home().GetView().canvas->Enabled()) << "the home page shows again";
}

TEST_F(MenuSceneTest, AResumeWithARequestPendingLeavesTheLevelForTheRequestedTab) {
  Launch(2);
  Run(1);
  scene->Home().GetParts().playButton->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  Run(0.5f);
  // A resume with nothing pending leaves the level alone.
  runtime.Signals().Fire<ApplicationPause>();
  runtime.Signals().Fire<ApplicationUnpause>();
  Run(1);
  EXPECT_TRUE(Playing());
  EXPECT_FALSE(MenuShown());
  services.StartScreen().SetStartScreen(ScreenManager::ScreenType::Levels, 2);
  runtime.Signals().Fire<ApplicationPause>();
  runtime.Signals().Fire<ApplicationUnpause>();
  ASSERT_TRUE(RunUntil([&] {
    return ScreenManager::CurrentScreen == ScreenManager::ScreenType::Levels && services.Screen().LockCount() == 0;
  }));
  EXPECT_TRUE(MenuShown());
  EXPECT_EQ(scene->Tabs().NowTabIndex(), static_cast<int>(TabBar::Levels));
  EXPECT_FALSE(scene->Level().GameView().IsShown);
  EXPECT_EQ(scene->Level().GetState(), GameManager::State::Idle);
  EXPECT_EQ(services.StartScreen().StartScreen(), ScreenManager::ScreenType::None);
}

TEST_F(MenuSceneTest, AWonLevelsWindowOpensOverTheGameAndTheBackKeyLeavesForTheMenu) {
  Launch(2);
  Run(1);
  scene->Home().GetParts().playButton->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  scene->Level().OnKey(SDLK_w);  // plays the level out
  ASSERT_TRUE(RunUntil([&] { return scene->Windows().IsOpenedAny(); }, 30));
  Run(1);
  EXPECT_EQ(scene->Windows().Front()->WindowKey(), "GameWinWindow");
  EXPECT_EQ(scene->Level().PauseCount(), 1) << "the window pauses the board";
  EXPECT_TRUE(scene->Windows().CanvasesEnabled());
  // The win's save runs on the save queue's workers; the home page reads the next level as it
  // shows, so the way back waits for it here (under load it can take longer than the window).
  ASSERT_TRUE(RunUntil([&] { return !scene->Level().SavesPending(); }, 30));
  // The back key reaches the window once it has opened and its buttons take taps.
  ASSERT_TRUE(RunUntil([&] { return scene->Level().PanelButton() != nullptr; }, 30));
  EXPECT_TRUE(scene->Level().AfterWin());
  engine::KeyState::Main().Release(SDLK_ESCAPE);
  Frame();
  EXPECT_TRUE(scene->Level().AfterWin()) << "cleared once the way to the menu has ended";
  ASSERT_TRUE(RunUntil([&] { return MenuShown() && services.Screen().LockCount() == 0; }));
  EXPECT_FALSE(scene->Level().AfterWin());
  EXPECT_FALSE(scene->Windows().IsOpenedAny());
  EXPECT_FALSE(scene->Windows().CanvasesEnabled());
  EXPECT_EQ(scene->Level().PauseCount(), 0);
  EXPECT_EQ(Localization::LocalizationText::RuleOf(scene->Home().GetParts().playButtonSybTitle)->formats,
            (std::vector<std::string>{"1", "2"}))
      << "the next level to play";
}

// The window draws a frame only when it would change what is shown: a settled menu changes
// nothing between the play button's bounces, and a settled level nothing at all, however many
// frames the one-second timer and the timed waits run.
TEST_F(MenuSceneTest, ASettledMenuAndASettledLevelDrawOnlyWhatMoves) {
  Launch(2);
  Run(3);
  // Settled means no bonus is ready: the coin counter shows its plus sign, not a hopping gift.
  Tools::PlayerPrefsExtensions::SetDate(ShopBonuses::DailyTimeKey, engine::DateTime::Now());
  ShopBonuses::OnUpdatedBonuses.Invoke();
  auto renderer = engine::Renderer::CreateSoftware(8, 8);
  ASSERT_NE(renderer, nullptr);
  engine::RedrawFilter redraws;
  auto draw = [&](engine::Renderer& r) { ui->Render(r); };
  // Into a pause between two bounces, with more than a second of it left.
  ASSERT_TRUE(RunUntil([&] { return tweens.SecondsUntilChange() > 1.5; }, 10));
  EXPECT_TRUE(redraws.NeedsDrawing(*renderer, draw));
  for (int i = 0; i < 60; ++i) {
    Frame();
    ASSERT_FALSE(redraws.NeedsDrawing(*renderer, draw)) << "frame " << i << " of a still menu";
  }
  // The bounce itself is drawn frame by frame.
  ASSERT_TRUE(RunUntil([&] { return tweens.SecondsUntilChange() <= 0; }, 10));
  int drawn = 0;
  for (int i = 0; i < 30; ++i) {
    Frame();
    drawn += redraws.NeedsDrawing(*renderer, draw) ? 1 : 0;
  }
  EXPECT_GE(drawn, 25) << "the play button moves in nearly every frame of its bounce";

  // From level 6 on no hint jumps between picks.
  (void)scene->Flow().LoadLevelFromMenu(5, Placement::main, Placement::main, false, GameMode::Simple, false);
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  Run(5);  // the level's panels have settled
  EXPECT_FALSE(tweens.IsAnimating());
  EXPECT_TRUE(redraws.NeedsDrawing(*renderer, draw)) << "the level differs from the menu";
  for (int i = 0; i < 120; ++i) {
    Frame();
    if (i % 30 == 0) clock->Advance(1.0);  // the one-second timer's frames
    ASSERT_FALSE(redraws.NeedsDrawing(*renderer, draw)) << "frame " << i << " of a settled level";
  }
}

// The scene fills its tile and star pools at start-up; the level's board and its flying stars
// take from them and make no copies of their own.
TEST_F(MenuSceneTest, TheLevelTakesItsTilesAndStarsFromTheScenesPools) {
  Launch(2);
  ZendaloGameInstaller& installer = scene->Installer();
  ASSERT_NE(installer.CellItems(), nullptr);
  ASSERT_NE(installer.Stars(), nullptr);
  EXPECT_EQ(installer.CellItems()->NumTotal(), ZendaloGameInstaller::CellItemPoolSize);
  EXPECT_EQ(installer.CellItems()->CopiesMade(), ZendaloGameInstaller::CellItemPoolSize);
  EXPECT_EQ(installer.Stars()->CopiesMade(), ZendaloGameInstaller::StarElementPoolSize);
  EXPECT_EQ(StarElement::Instance(), installer.StarTemplate()) << "every flight copies the scene's star";
  EXPECT_EQ(installer.StarTemplate()->GetPool(), installer.Stars());

  Run(1);
  scene->Home().GetParts().playButton->Press();
  ASSERT_TRUE(RunUntil([&] { return Playing(); }));
  const std::vector<CellItem*>& tiles = scene->Level().Renderer().CellItems();
  ASSERT_FALSE(tiles.empty());
  for (CellItem* tile : tiles) ASSERT_TRUE(installer.CellItems()->IsActive(tile->Go)) << "tile " << tile->Cell->Id;
  EXPECT_EQ(installer.CellItems()->NumActive(), tiles.size());
  EXPECT_EQ(installer.CellItems()->CopiesMade(), std::max(ZendaloGameInstaller::CellItemPoolSize, tiles.size()))
      << "copies only beyond the pool's size";

  scene->Level().HomeButton()->Press();
  ASSERT_TRUE(RunUntil([&] { return MenuShown() && services.Screen().LockCount() == 0; }));
  EXPECT_EQ(installer.CellItems()->NumActive(), 0u) << "every tile given back";
}

}  // namespace
