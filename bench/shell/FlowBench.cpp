// The screen flow: the heap allocations and the time of building one transition (its sequence
// with every step, the lock's hold and the guard) between the menu, a level and a mini game over
// quiet stand-ins for the level, the tab bar and the menu. Each built transition is killed before
// the next, so the figure is the building alone.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "bench/tween/CountingAllocator.h"
#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/view/GameViewAnimator.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/flow/TweenController.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"

namespace {

using namespace engine;

// Builds screen transitions with the real TweenController while one object plays the banner, view
// animator, tab bar, game manager and view host. Its plain actions do nothing, and the calls that
// must return a tween give a new sequence holding one interval, so the controller has something to
// chain; those sequences count towards the measured allocations. FlowWorld wires the object to the
// windows manager, the game view and the controller. Measure warms that world up, then builds and
// kills in a loop without updating the tween manager, so the transitions are not played.
struct Quiet final : Ads::IBannerSwitch, IViewAnimator, IMainTabBar, IGameManager, IGameViewHost {
  explicit Quiet(TweenManager& t) : tweens(t) {}
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
  void HideFast() override {}
  void ShowFast() override {}
  Tween Hide() override { return Step(); }
  Tween Show() override { return Step(); }
  Tween HideNow() override { return Step(); }
  Tween ShowNow() override { return Step(); }
  void SilentChangeTab(TabBar, bool) override {}
  void OnClickTab(int) override {}
  void StartGame(int32_t, Placement, Placement, bool, GameMode, bool) override {}
  Tween DisposeGame() override { return Step(); }
  void DisposeGameFast() override {}
  Tween HideAllPanels() override { return Step(); }
  Tween ShowAllPanels() override { return Step(); }
  void HideAllPanelsFast() override {}
  bool IsNewGame() const override { return true; }
  void HideTutorial() override {}
  // Follows the caller's delay instead of the fixed 0.3 of Step, so a delay of 0.5 gives an
  // interval of 0.5.
  Sequence Respawn(float delay, Placement, Placement) override { return tweens.CreateSequence().AppendInterval(delay); }
  int32_t CurrentLevel() const override { return 3; }
  void DisableInteractions() override {}
  void EnableInteractions() override {}
  Sequence Step() { return tweens.CreateSequence().AppendInterval(0.3f); }
  TweenManager& tweens;
};

// Member order matters here: initialisers run from top to bottom, so tweens must precede quiet,
// and keys, back and screen each need the one before. The flow comes last and is destroyed first,
// while everything it refers to still exists.
struct FlowWorld {
  FlowWorld() {
    GDPRWindow::SetGDPRAccepted(true);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, quiet, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    gameView = ui.CreateRoot("Game")->AddComponent<GameViewAnimator>(tweens, quiet, GameViewAnimator::Parts{});
    flow = std::make_unique<TweenController>(
        TweenController::Deps{tweens, screen, *windows, quiet, quiet, *gameView, quiet, quiet});
    ui.Update(0);
  }
  // The destructor body runs before the members are destroyed, so remaining tweens are killed
  // while the objects their callbacks may use are still alive.
  ~FlowWorld() { tweens.KillAll(); }

  ScopedPrefsStore prefs;
  UiSystem ui;
  TweenManager tweens;
  SignalBus signals;
  KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Quiet quiet{tweens};
  Windows::DiContainer container;
  TemplateLibrary templates{"/nonexistent"};
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  WindowLayer layer;
  // Both pointers are non-owning: the components belong to nodes of ui and must not be deleted
  // here.
  WindowsManager* windows = nullptr;
  GameViewAnimator* gameView = nullptr;
  std::unique_ptr<TweenController> flow;
};

// Each call gets its own world, with the game view shown or hidden to match where the transition
// starts. The callback must return the sequence it built, because the caller kills it before
// asking for the next.
void Measure(benchmark::State& state, bool inGame, const std::function<Sequence(TweenController&)>& build) {
  FlowWorld world;
  if (inGame)
    world.gameView->ShowFast();
  else
    world.gameView->HideFast();
  // The pools of the tween manager are warm, as after the first minutes of play.
  for (int i = 0; i < 64; ++i) {
    build(*world.flow).Kill();
  }
  // Read after set-up and the 64 warm-up builds, so neither is counted. If the total then grows by
  // 3000 over 1000 builds, the counter shows 3.
  const long long before = AllocationCount();
  long long built = 0;
  for (auto _ : state) {
    Sequence s = build(*world.flow);
    benchmark::DoNotOptimize(s);
    s.Kill();
    ++built;
  }
  state.counters["allocs_per_transition"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(built);
}

void BM_LoadLevelFromMenu(benchmark::State& state) {
  Measure(state, false, [](TweenController& f) {
    return f.LoadLevelFromMenu(5, Placement::game_start, Placement::main, false, GameMode::Simple, true);
  });
}
BENCHMARK(BM_LoadLevelFromMenu);

void BM_FromGameToMenu(benchmark::State& state) {
  Measure(state, true, [](TweenController& f) { return f.FromGameToMenu(false); });
}
BENCHMARK(BM_FromGameToMenu);

void BM_StartNewGame(benchmark::State& state) {
  Measure(state, true, [](TweenController& f) {
    return f.StartNewGame(6, Placement::win, Placement::win, true, GameMode::Simple, false);
  });
}
BENCHMARK(BM_StartNewGame);

void BM_LoadMiniGameFromALevel(benchmark::State& state) {
  Measure(state, true, [](TweenController& f) { return f.LoadMiniGame(MiniGameType::Slot, true, false); });
}
BENCHMARK(BM_LoadMiniGameFromALevel);

}  // namespace
