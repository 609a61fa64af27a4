/*
 * Lets a test run the real TweenController and read back, as one ordered list of lines, what it
 * called and when each step ended. The game, tab bar, menu and ads append to the same log, so the
 * order between them is kept as well. The constructor builds the window layer, its manager and the
 * game view first, because the flow takes them by reference. A test then calls the flow and uses
 * Settle to play frames until the tweens are done.
 */
#pragma once
// The screen flow between a recording level controller, a recording tab bar and menu, the real
// game view animator and a window manager without templates; the banner and the lock recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/KeyState.h"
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

// A step of `seconds` that logs when it is built and when it has played.
inline engine::Sequence Step(engine::TweenManager& tweens, Lines& log, const std::string& name,
                             float seconds) {
  // Logged as soon as the step is built, even if it is played later. The order of names therefore
  // shows the calls, and the order of "done" lines shows the playing.
  log.push_back(name);
  engine::Sequence s = tweens.CreateSequence();
  s.AppendInterval(seconds);
  // The name is copied because the callback runs after this function has returned; the log is held
  // by reference and has to outlive the tween.
  s.AppendCallback([&log, name] { log.push_back(name + " done"); });
  return s;
}

struct RecordingGame final : IGameManager, IGameViewHost {
  RecordingGame(engine::TweenManager& t, Lines& l) : tweens(t), log(l) {}
  // The last flag is ignored and leaves no trace in the log.
  void StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame, GameMode mode,
                 bool) override {
    // A line reads for example "start 7 game_start/tabbar", followed by " new" and " two" where
    // they apply.
    log.push_back("start " + std::to_string(level) + " " + std::string(ToString(placement)) + "/" +
                  std::string(ToString(gamePlacement)) + (newGame ? " new" : "") +
                  (mode == GameMode::TwoPlayers ? " two" : ""));
    ++starts;
  }
  engine::Tween DisposeGame() override { return Step(tweens, log, "dispose", 0.3f); }
  void DisposeGameFast() override { log.push_back("dispose fast"); }
  // The panel calls return empty sequences and log nothing, so they add neither time nor lines to
  // a flow.
  engine::Tween ShowAllPanels() override { return tweens.CreateSequence(); }
  engine::Tween HideAllPanels() override { return tweens.CreateSequence(); }
  void HideAllPanelsFast() override {}
  bool IsNewGame() const override { return true; }
  void HideTutorial() override {}
  engine::TweenManager& tweens;
  Lines& log;
  int starts = 0;
};

struct RecordingTabs final : IMainTabBar {
  RecordingTabs(engine::TweenManager& t, Lines& l) : tweens(t), log(l) {}
  engine::Tween HideNow() override { return Step(tweens, log, "page hide", 0.3f); }
  engine::Tween ShowNow() override { return Step(tweens, log, "page show", 0.3f); }
  void SilentChangeTab(TabBar tab, bool force) override {
    // The tab is logged as its number, so expected lines depend on the order of the enum.
    log.push_back("silent " + std::to_string(static_cast<int>(tab)) + (force ? " force" : ""));
  }
  void OnClickTab(int index) override { log.push_back("click " + std::to_string(index)); }
  engine::TweenManager& tweens;
  Lines& log;
};

struct RecordingMenu final : IViewAnimator {
  RecordingMenu(engine::TweenManager& t, Lines& l) : tweens(t), log(l) {}
  engine::Tween Show() override { return Step(tweens, log, "menu show", 0.3f); }
  engine::Tween Hide() override { return Step(tweens, log, "menu hide", 0.3f); }
  void ShowFast() override { log.push_back("menu show fast"); }
  void HideFast() override { log.push_back("menu hide fast"); }
  engine::TweenManager& tweens;
  Lines& log;
};

struct RecordingAds final : Ads::IBannerSwitch {
  explicit RecordingAds(Lines& l) : log(l) {}
  // Logs each call, even one that repeats the current state, so redundant switches show up in the
  // log.
  void SetBannerActive(bool active) override { log.push_back(active ? "banner on" : "banner off"); }
  void SetWindowsHidden(bool) override {}
  Lines& log;
};

class FlowFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;
  FlowFixture() {
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    // The manager is a component of the layer's root, so ui owns it and the pointer is good only
    // as long as that node lives.
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, ads, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    engine::Node* view = ui.CreateRoot("Game");
    // Built with empty Parts: the animator is the real one but has no panels to move.
    gameView = view->AddComponent<GameViewAnimator>(tweens, game, GameViewAnimator::Parts{});
    flow = std::make_unique<TweenController>(
        TweenController::Deps{tweens, screen, *windows, ads, menu, *gameView, tabs, game});
    // An update of no length lets the components start before a test makes its first call.
    ui.Update(0);
  }
  // Running tweens hold callbacks into the log and the recorders, so they are dropped while those
  // members still exist.
  ~FlowFixture() override { tweens.KillAll(); }
  void Frame() {
    // Tweens move first, so the components see this frame's values; nodes destroyed during the
    // frame go in EndFrame.
    tweens.Update(kDt, kDt);
    ui.Update(kDt);
    ui.EndFrame();
  }
  // Until nothing plays any more; the most locks seen meanwhile.
  int Settle() {
    // The count is taken before the first frame too, since a lock set by the call under test may
    // be released within it.
    int most = screen.LockCount();
    // One frame runs even if nothing is animating yet, which gives work that begins in an update
    // the chance to start a tween.
    Frame();
    most = std::max(most, screen.LockCount());
    // Gives up after 30 simulated seconds, so a tween that repeats without end cannot hang the
    // test.
    for (float t = 0; t < 30 && tweens.IsAnimating(); t += kDt) {
      Frame();
      most = std::max(most, screen.LockCount());
    }
    return most;
  }

  // Declared first and so destroyed last: the recorders and the step callbacks refer to it.
  Lines log;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  // The order matters from here: back takes keys and screen takes back, and members are built as
  // they are declared.
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  RecordingAds ads{log};
  Windows::DiContainer container;
  engine::TemplateLibrary templates{"/nonexistent"};
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  RecordingGame game{tweens, log};
  RecordingTabs tabs{tweens, log};
  RecordingMenu menu{tweens, log};
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  GameViewAnimator* gameView = nullptr;
  // Declared last, so it is destroyed before the objects it refers to.
  std::unique_ptr<TweenController> flow;
};

}  // namespace flow_test
