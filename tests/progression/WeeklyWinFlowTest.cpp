// A won challenge level through the level controller, with the scene's window manager and the
// challenge's own win window: the window comes at the end of the after-win flow and, once the win
// is saved, shows the level's stars, the day's completed levels and the combined key of the day's
// next level to play.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "level/end/LevelEndHost.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/DiContainer.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "tests/level/game/GameFixture.h"

namespace {

class WeeklyWinFlow : public GameFixture {
 protected:
  void SetUp() override {
    challenge = std::make_unique<ChallengeController>(world.files, nullptr);
    challenge->Initialize();
    screen.SetEventSystem(nullptr);
    GameManager::RegisterTemplateComponents(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    WeeklyViews::RegisterTemplateComponents(registry, tweens);
    GameFixture::SetUp();
    if (HasFatalFailure()) return;
    container.Bind(*level);
    container.Bind<ILevelEndHost>(*level);
  }
  void TearDown() override {
    GameFixture::TearDown();
    weeklyWin.reset();
    challenge.reset();
  }
  // The scene's way: one window manager for the level and the challenge's windows.
  void Decorate(GameManager::Deps& deps) override {
    screen.SetEventSystem(events.get());
    container.Bind(signals);
    container.Bind(world.Services().progress);
    container.Bind(screen);
    container.Bind(*challenge);
    layer = BuildWindowLayer(*ui->CreateRoot("Windows"), sprites.get(), profile.WidthPixels, profile.HeightPixels);
    WindowsManager::Deps w{tweens,    screen,   back,  signals,         banner, container, templates, registry,
                           sprites.get(), *layer.mainCanvas, *layer.shadow, [] { return false; }};
    windows = layer.root->AddComponent<WindowsManager>(std::move(w));
    weeklyWin = std::make_unique<WeeklyWinWindowEntry>(*windows);
    deps.screen = &screen;
    deps.backButton = &back;
    deps.windows = windows;
    deps.weeklyWin = weeklyWin.get();
    deps.services.challenge = challenge.get();
  }
  WeeklyGameWinWindow* Front() const { return dynamic_cast<WeeklyGameWinWindow*>(windows->Front()); }
  WeekController& Week() const { return *challenge->GetWeekController(); }
  int Today() const {
    return challenge->GetWeekController() && Week().Week() ? Week().GetIndexOfDate(engine::DateTime::Now()) : -1;
  }
  int32_t Key(int day, int slot) const { return Week().CombineID(Week().Week()->Slot(day, slot)->LevelID); }

  // Plays the level of that combined key to a win with stars (started as the Challenge page starts
  // it when `fromPage`), and answers the challenge's win window once it takes taps, after checking
  // that it came only at the end of the after-win flow with this win's view.
  WeeklyGameWinWindow* Win(int32_t key, bool fromPage) {
    if (fromPage) challenge->InitPlay(key);
    level->SetStarsTypeOverride(StarsType::MatchingWithoutTimer);
    level->StartGame(key, Placement::main, Placement::main, true, GameMode::Weekly, false);
    if (!RunUntil(GameManager::State::Playing)) {
      ADD_FAILURE() << "the level did not start";
      return nullptr;
    }
    level->AddStars(2);
    level->TestWin();
    if (!RunUntil(GameManager::State::Won)) {
      ADD_FAILURE() << "no win";
      return nullptr;
    }
    EXPECT_EQ(Front(), nullptr) << "the window waits for the end of the after-win flow";
    // The view waits for the win's save, whose worker takes real time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(Front() && Front()->ButtonsUnlocked()) && std::chrono::steady_clock::now() < giveUp) Frame();
    WeeklyGameWinWindow* window = Front();
    if (!window) {
      ADD_FAILURE() << "no " << WeeklyGameWinWindow::WindowName << " in front";
      return nullptr;
    }
    EXPECT_EQ(window->WindowKey(), "WeeklyGameWinWindow");
    EXPECT_TRUE(window->IsViewSet());
    const int stars = level->LastStars();
    EXPECT_GT(stars, 0);
    EXPECT_EQ(window->ShownStars(), std::min(stars, 3));
    return window;
  }
  // Back to no level, as the window's way to the menu leaves it.
  void Leave() {
    level->DisposeEndGameSequence();
    level->DisposeGameFast();
    windows->CloseAllFast();
    level->ResetAfterWin();
    SettleSaves();
  }

  // Noon of a Wednesday, local time.
  engine::ScopedManualNow now{
      engine::DateTime(2026, 3, 11, 12, 0, 0, 0, engine::DateTimeKind::Local).ToUniversalTime()};
  std::unique_ptr<ChallengeController> challenge;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  BackButton back;
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  std::unique_ptr<WeeklyWinWindowEntry> weeklyWin;
};

TEST_F(WeeklyWinFlow, TheChallengesWindowComesLastWithTheSavedWinsView) {
  const int day = Today();
  ASSERT_GE(day, 0);
  const struct {
    int play;
    std::vector<int> wonBefore;
    int completed;
    int nextSlot;  // -1: the day is done
  } cases[] = {{0, {}, 1, 1}, {1, {}, 1, 2}, {2, {}, 1, 0}, {2, {0, 1}, 3, -1}, {1, {2}, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("play slot " + std::to_string(c.play) + " after " + std::to_string(c.wonBefore.size()) + " won");
    for (int slot = 0; slot < 3; ++slot) Week().Week()->Slot(day, slot)->Completed = false;
    for (int slot : c.wonBefore) Week().Week()->Slot(day, slot)->Completed = true;
    WeeklyGameWinWindow* window = Win(Key(day, c.play), true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Week().Week()->Slot(day, c.play)->Completed) << "the win was saved first";
    EXPECT_EQ(window->TodayCompleted(), c.completed);
    EXPECT_EQ(window->NextLevel(), c.nextSlot < 0 ? -1 : Key(day, c.nextSlot));
    Leave();
  }
}

// The window's button starts the day's next level without the page: that level's win names the
// one after it.
TEST_F(WeeklyWinFlow, TheNextLevelFromTheWindowNamesTheOneAfterIt) {
  const int day = Today();
  ASSERT_GE(day, 0);
  WeeklyGameWinWindow* window = Win(Key(day, 0), true);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->NextLevel(), Key(day, 1));
  const int32_t next = window->NextLevel();
  Leave();
  window = Win(next, false);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->TodayCompleted(), 2);
  EXPECT_EQ(window->NextLevel(), Key(day, 2));
  Leave();
}

}  // namespace
