// Reopening the mini-games window on the phone screen: the window and its memo are built at the
// first opening; every later opening (the game set up anew, its board dealt, the play button
// refreshed, the show started and its first frame) must stay under 2 ms.
#include <benchmark/benchmark.h>

#include "bench/support/TimedBench.h"
#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "minigames/hub/IMiniGamesHost.h"
#include "minigames/hub/MiniGamesList.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"

namespace {

using namespace engine;

// Builds a windows layer around a WindowsManager, opens the mini-games window once so that its
// parts exist, then times each further opening. The constructor runs Open, Settle and Close, and
// the benchmark repeats Open and Close on the same world, so the timed openings do not pay for the
// first build. The members are set up in declaration order, which back and screen rely on: keys
// must exist before back, and back before screen.
struct HubWorld {
  ScopedPrefsStore prefs{PrefsStore::OpenInMemory()};
  TweenManager tweens;
  UiSystem ui;
  SignalBus signals;
  KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  ShopConfig config;
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  MiniGamesWindow* window = nullptr;
  bool hasGame = false;  // the memo was in the window at the first opening

  HubWorld() {
    RemoteConfigManager::ResetForTests();
    ui.SetScreenSize(1080, 1920);
    Localization::RegisterTemplateComponents(registry);
    ShellTemplates::RegisterWindows(registry, tweens);
    MiniGames::RegisterTemplateComponents(registry, tweens, templates, [] { return false; });
    container.Bind(config);
    container.Bind(screen);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, banner, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    // The manager takes the container by reference and can be bound only once it exists, but still
    // before Open asks it for the first window.
    container.Bind(*windows);
    Open();
    // Read while the window is still open; a null window or manager ends the chain with false.
    hasGame = window && window->Manager() && window->Manager()->HasGame();
    Settle();
    Close();
  }
  ~HubWorld() { tweens.KillAll(); }
  void Frame() {
    // Tweens move first, so this frame's layout already sees their new values.
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
    ui.Layout();
    ui.EndFrame();
  }
  void Settle() {
    // Sixty steps of 1/60 make one second of tween time.
    for (int i = 0; i < 60; ++i) Frame();
  }
  void Open() {
    window = windows->GetWindow<MiniGamesWindow>();
    if (!window) return;
    window->Initialize(MiniGameType::Memo, "main", false, GameType::Regular);
    windows->ShowWindow(window, false);
    // The first frame belongs to the opening, so its update and layout are in the measured time.
    Frame();
  }
  void Close() {
    windows->CloseAllFast();
    Settle();
  }
};

void BM_ReopenMiniGamesWindow(benchmark::State& state) {
  HubWorld world;
  if (!world.hasGame) {
    state.SkipWithError("the mini-games window or its memo did not build");
    return;
  }
  bench::Timed(state, [&] { world.Open(); }, [&] { world.Close(); });
}
BENCHMARK(BM_ReopenMiniGamesWindow)->Iterations(200);

}  // namespace
