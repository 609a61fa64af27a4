/*
 * Plays the screen flow against recorders that share one FlowLog, on a clock that moves only in
 * Frame. A recorder answers a call either with a line at once or with a Step, a tween that logs
 * when it is built and again when it has played. A test calls a transition on flow, runs frames
 * with Settle and compares the lines, their times and the lock counts. The recorders keep
 * references to the tween manager and the log, so those two must be built first and outlive them.
 */
#pragma once
// The screen flow between a recording level controller, a recording tab bar and menu, the real
// game view animator and a window manager over the shipped templates (the offer and mini-game
// windows among them); the banner, the lock and the level's own lock recorded, each line also with
// the clock's time. Consent is given unless a test takes it back.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/view/GameViewAnimator.h"
#include "shell/flow/TweenController.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"

namespace flow_test {

using Lines = std::vector<std::string>;

// The lines as they come, and the same with the time of the manual clock ("name@0.50").
struct FlowLog {
  // The three vectors grow together in push_back, so one index means the same event in each of
  // them.
  Lines lines;
  Lines timed;
  std::vector<int> held;  // per line: the holds of the lock and of the level's own lock
  // The fixture points this at its clock; while it is null the lines are stamped 0.00.
  const float* now = nullptr;
  std::function<int()> holds;
  void push_back(const std::string& line) {
    lines.push_back(line);
    // The holds are read at the moment of the line. A line logged before a lock is taken shows 0
    // even if its tween later plays under the lock.
    held.push_back(holds ? holds() : 0);
    char at[32];
    std::snprintf(at, sizeof at, "@%.2f", now ? *now : 0.0f);
    timed.push_back(line + at);
  }
  void clear() {
    lines.clear();
    timed.clear();
    held.clear();
  }
  const std::string& back() const { return lines.back(); }
  auto begin() const { return lines.begin(); }
  auto end() const { return lines.end(); }
  // Times are left out of the comparison; the stream operator prints the timed lines so that a
  // failure shows them.
  bool operator==(const Lines& other) const { return lines == other; }
};
inline std::ostream& operator<<(std::ostream& os, const FlowLog& log) {
  for (const std::string& l : log.timed) os << l << "; ";
  return os;
}

// A step of `seconds` that logs when it is built and when it has played.
inline engine::Sequence Step(engine::TweenManager& tweens, FlowLog& log, const std::string& name,
                             float seconds) {
  // Logged while the sequence is being built, not when it starts to play. A step that is appended
  // behind others still carries the time of the call.
  log.push_back(name);
  engine::Sequence s = tweens.CreateSequence();
  s.AppendInterval(seconds);
  // The name is copied but the log is captured by reference, so the log has to outlive the tween.
  s.AppendCallback([&log, name] { log.push_back(name + " done"); });
  return s;
}

struct RecordingGame final : IGameManager, IGameViewHost {
  RecordingGame(engine::TweenManager& t, FlowLog& l) : tweens(t), log(l) {}
  void StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame, GameMode mode,
                 bool) override {
    log.push_back("start " + std::to_string(level) + " " + std::string(ToString(placement)) + "/" +
                  std::string(ToString(gamePlacement)) + (newGame ? " new" : "") +
                  (mode == GameMode::TwoPlayers ? " two" : ""));
    ++starts;
  }
  engine::Tween DisposeGame() override { return Step(tweens, log, "dispose", 0.3f); }
  void DisposeGameFast() override { log.push_back("dispose fast"); }
  // With panels off an empty sequence is returned, which can be chained like a real one but adds
  // neither time nor lines.
  engine::Tween ShowAllPanels() override { return panels ? Step(tweens, log, "panels show", 0.4f) : tweens.CreateSequence(); }
  engine::Tween HideAllPanels() override { return panels ? Step(tweens, log, "panels hide", 0.4f) : tweens.CreateSequence(); }
  void HideAllPanelsFast() override {}
  bool IsNewGame() const override { return true; }
  void HideTutorial() override {}
  // Logs "respawn" at the call, then "respawn done" and the start after the delay. The level is
  // read when the callback runs, so a change made during the delay counts.
  engine::Sequence Respawn(float delay, Placement placement, Placement gamePlacement) override {
    engine::Sequence s = Step(tweens, log, "respawn", delay);
    s.AppendCallback([this, placement, gamePlacement] {
      StartGame(level, placement, gamePlacement, true, GameMode::Simple, true);
    });
    return s;
  }
  int32_t CurrentLevel() const override { return level; }
  void DisableInteractions() override {
    // Raised before the line is logged, and lowered after it in EnableInteractions, so both the
    // "level lock" and "level unlock" lines are recorded as held.
    ++levelLocks;
    log.push_back("level lock");
  }
  void EnableInteractions() override {
    log.push_back("level unlock");
    --levelLocks;
  }
  engine::TweenManager& tweens;
  FlowLog& log;
  int starts = 0;
  int32_t level = 0;
  int levelLocks = 0;
  bool panels = false;  // the panels' show and hide are steps of their own (else empty)
};

struct RecordingTabs final : IMainTabBar {
  RecordingTabs(engine::TweenManager& t, FlowLog& l) : tweens(t), log(l) {}
  engine::Tween HideNow() override { return Step(tweens, log, "page hide", 0.3f); }
  engine::Tween ShowNow() override { return Step(tweens, log, "page show", 0.3f); }
  void SilentChangeTab(TabBar tab, bool force) override {
    log.push_back("silent " + std::to_string(static_cast<int>(tab)) + (force ? " force" : ""));
  }
  void OnClickTab(int index) override { log.push_back("click " + std::to_string(index)); }
  engine::TweenManager& tweens;
  FlowLog& log;
};

struct RecordingMenu final : IViewAnimator {
  RecordingMenu(engine::TweenManager& t, FlowLog& l) : tweens(t), log(l) {}
  engine::Tween Show() override { return Step(tweens, log, "menu show", 0.3f); }
  engine::Tween Hide() override { return Step(tweens, log, "menu hide", 0.3f); }
  void ShowFast() override { log.push_back("menu show fast"); }
  void HideFast() override { log.push_back("menu hide fast"); }
  engine::TweenManager& tweens;
  FlowLog& log;
};

struct RecordingAds final : Ads::IBannerSwitch {
  explicit RecordingAds(FlowLog& l) : log(l) {}
  void SetBannerActive(bool active) override { log.push_back(active ? "banner on" : "banner off"); }
  void SetWindowsHidden(bool) override {}
  FlowLog& log;
};

class FlowFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;
  // The order matters: the log gets its clock and lock counter before anything is recorded, the
  // template components are registered before windows are built from them, and the flow comes last
  // because it needs the window manager and the game view.
  FlowFixture() {
    log.now = &now;
    // Both locks are summed, so a line counts as protected when either of them is held.
    log.holds = [this] { return screen.LockCount() + game.levelLocks; };
    Localization::RegisterTemplateComponents(registry);
    GDPRWindow::SetGDPRAccepted(true);
    ShellTemplates::RegisterWindows(registry, tweens);
    MiniGamesWindow::RegisterTemplateComponent(registry, tweens);
    BoostersOfferWindow::RegisterTemplateComponent(registry, tweens);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, ads, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    engine::Node* view = ui.CreateRoot("Game");
    gameView = view->AddComponent<GameViewAnimator>(tweens, game, GameViewAnimator::Parts{});
    flow = std::make_unique<TweenController>(
        TweenController::Deps{tweens, screen, *windows, ads, menu, *gameView, tabs, game});
    // A pass with zero time lets the new nodes update while the test's clock stays at 0.
    ui.Update(0);
  }
  ~FlowFixture() override {
    // Running steps hold references to the log and the recorders, so they are stopped while those
    // members still exist.
    tweens.KillAll();
    GDPRWindow::ResetStatics();
  }
  void Frame() {
    // The clock moves before the tweens do, so a callback is stamped with the end of its frame.
    now += kDt;
    tweens.Update(kDt, kDt);
    ui.Update(kDt);
    ui.EndFrame();
  }
  // Until nothing plays any more; the most locks seen meanwhile.
  int Settle() {
    // Counted before the first frame too, as a transition may take the lock in the call itself.
    int most = screen.LockCount();
    Frame();
    most = std::max(most, screen.LockCount());
    // The limit of 30 simulated seconds ends the loop when a tween repeats forever, so the test
    // fails on its checks and does not hang.
    for (float t = 0; t < 30 && tweens.IsAnimating(); t += kDt) {
      Frame();
      most = std::max(most, screen.LockCount());
    }
    return most;
  }

  // First among the members, so it is in place before the constructor stores the consent.
  engine::ScopedPrefsStore flowPrefs;
  float now = 0;
  FlowLog log;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  RecordingAds ads{log};
  Windows::DiContainer container;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  RecordingGame game{tweens, log};
  RecordingTabs tabs{tweens, log};
  RecordingMenu menu{tweens, log};
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  GameViewAnimator* gameView = nullptr;
  // Declared last and so destroyed first, while what it was given references to is still alive.
  std::unique_ptr<TweenController> flow;
};

}  // namespace flow_test
