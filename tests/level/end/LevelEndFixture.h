#pragma once
// The level controller with its wallet, recording ads and analytics (BoosterFixture), the app's
// interaction lock and back key of the test's own, and the real screen flow over a menu, a tab bar
// and a banner that do nothing: the loss, continue, restart, pause and leaving paths as the game
// runs them.
#include <memory>

#include "engine/prefs/PrefsStore.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "level/end/GameOverWindow.h"
#include "level/end/PauseWindow.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/flow/TweenController.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "tests/level/game/BoosterFixture.h"

struct QuietMenu final : IViewAnimator {
  explicit QuietMenu(engine::TweenManager& t) : tweens(t) {}
  void HideFast() override { shown = false; }
  void ShowFast() override { shown = true; }
  engine::Tween Hide() override {
    shown = false;
    return tweens.CreateSequence();
  }
  engine::Tween Show() override {
    shown = true;
    return tweens.CreateSequence();
  }
  engine::TweenManager& tweens;
  bool shown = false;
};

struct QuietTabs final : IMainTabBar {
  explicit QuietTabs(engine::TweenManager& t) : tweens(t) {}
  engine::Tween HideNow() override { return tweens.CreateSequence(); }
  engine::Tween ShowNow() override { return tweens.CreateSequence(); }
  void SilentChangeTab(TabBar, bool) override {}
  void OnClickTab(int) override {}
  engine::TweenManager& tweens;
};

struct QuietBanner final : Ads::IBannerSwitch {
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
};

// Made before the level and gone after it.
struct LevelEndServices {
  BackButton back;
  GlobalSettings::Screen screen{back};
  QuietBanner banner;
};

class LevelEndFixture : protected LevelEndServices, public BoosterFixture {
 protected:
  void SetUp() override {
    GDPRWindow::SetGDPRAccepted(true);
    BoosterFixture::SetUp();
    menu = std::make_unique<QuietMenu>(tweens);
    tabs = std::make_unique<QuietTabs>(tweens);
    flow = std::make_unique<TweenController>(TweenController::Deps{
        tweens, screen, level->Windows(), banner, *menu, level->GameView(), *tabs, *level});
    level->SetTweenController(flow.get());
  }
  void TearDown() override {
    BoosterFixture::TearDown();
    flow.reset();
  }
  void Decorate(GameManager::Deps& deps) override {
    BoosterFixture::Decorate(deps);
    screen.SetEventSystem(events.get());
    deps.screen = &screen;
    deps.backButton = &back;
  }
  // Into a level as the screen flow enters one: the game view shows, then play begins.
  bool Enter(int index) {
    level->GameView().ShowFast();
    return StartPlaying(index);
  }
  // A new try of the level in play: the old board goes, the new one comes.
  bool Respawned() {
    auto starting = [this] {
      const GameManager::State now = level->GetState();
      return now == GameManager::State::Idle || now == GameManager::State::Opening;
    };
    for (float t = 0; t < 3 && !starting(); t += kDt) Frame();
    return starting() && RunUntil(GameManager::State::Playing);
  }
  GameOverWindow* GameOver() { return Windows().GetWindow<GameOverWindow>(); }
  bool GameOverShown() { return Windows().Front() && Windows().Front() == GameOver(); }
  // Plays badly until the hand is full, then until the second-chance window has shown.
  bool LoseByFullHand() {
    for (int i = 0; i < 60 && level->GetState() == GameManager::State::Playing; ++i)
      if (CellItem* v = Choose(false)) Tap(v);
    if (level->GetState() != GameManager::State::Lost) return false;
    Run(2.5f);
    return GameOverShown();
  }
  // The named event's parameter on its n-th sending.
  std::string Sent(const std::string& event, const std::string& param, size_t n = 0) {
    auto calls = Events(event);
    if (n >= calls.size()) return "(not sent)";
    return Param(*calls[n], param).value_or("(none)");
  }

  std::unique_ptr<QuietMenu> menu;
  std::unique_ptr<QuietTabs> tabs;
  std::unique_ptr<TweenController> flow;
};
