// The settings window: its first open (built from its template, injected, initialised, shown;
// one frame), the cached window opened and closed again with every frame of both, and one switch
// flipped with the window open (the stored setting, the reported action and one frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/settings/SettingsButton.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"

namespace {

using namespace engine;

// Times three paths of one settings window in a world wired by hand, without the rest of the game.
// Each benchmark installs an in-memory prefs store first and then builds a SettingsWorld, which
// joins UI, tweens, templates and window manager. UI and tweens advance only through Frame, by a
// fixed step, and Settle repeats Frame until no tween is running. The cold run builds a new world
// per iteration, while the other two keep one world throughout.
constexpr float kFrame = 1 / 60.0f;

// Members are declared in dependency order: back takes keys and screen takes back, so moving one
// above what it refers to would break construction. The constructor's lambda captures this, so a
// world must stay at its address.
struct SettingsWorld {
  FontLibrary fonts;
  TweenManager tweens;
  UiSystem ui{UiResources{&fonts, nullptr}};
  SignalBus signals;
  KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  SettingsWindow::Neighbours neighbours;
  long long actions = 0;

  SettingsWorld() {
    WindowsManager::ResetInited();
    ui.SetScreenSize(1080, 2340);
    Localization::RegisterTemplateComponents(registry);
    ShellTemplates::Register(registry, tweens);
    neighbours.signals = &signals;
    neighbours.sendAction = [this](std::string_view) { ++actions; };
    // The neighbours are filled in before this call, so the container gets them complete.
    container.Bind(neighbours);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 2340);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, banner, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    container.Bind(*windows);
    Frame();
  }
  void Frame() {
    ui.Update(kFrame);
    tweens.Update(kFrame, kFrame);
    ui.Layout();
    ui.EndFrame();
  }
  // Runs at least one frame before asking about tweens, then at most 1200 more (20 s at 60 frames
  // a second), so a tween that never ends cannot hang the run.
  void Settle() {
    Frame();
    for (int i = 0; i < 1200 && tweens.IsAnimating(); ++i) Frame();
  }
  SettingsWindow* Open() { return SettingsButton::Open(*windows, &neighbours, "main"); }
};

// Must be declared before the world that uses it: locals are destroyed in reverse, so the previous
// store returns only after the world is gone.
struct MemoryPrefs {
  std::unique_ptr<PrefsStore> previous = PlayerPrefs::Install(PrefsStore::OpenInMemory());
  ~MemoryPrefs() { PlayerPrefs::Install(std::move(previous)); }
};

void BM_SettingsOpenCold(benchmark::State& state) {
  MemoryPrefs prefs;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<SettingsWorld>();
    state.ResumeTiming();
    SettingsWindow* window = world->Open();
    world->Frame();
    benchmark::DoNotOptimize(window);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SettingsOpenCold)->Unit(benchmark::kMillisecond);

void BM_SettingsOpenWarm(benchmark::State& state) {
  MemoryPrefs prefs;
  SettingsWorld world;
  // One untimed open and close, so that the loop meets only the cached window.
  world.Open();
  world.Settle();
  world.windows->CloseLast();
  world.Settle();
  for (auto _ : state) {
    world.Open();
    world.Settle();
    world.windows->CloseLast();
    world.Settle();
  }
}
BENCHMARK(BM_SettingsOpenWarm)->Unit(benchmark::kMicrosecond);

void BM_SettingsToggle(benchmark::State& state) {
  MemoryPrefs prefs;
  SettingsWorld world;
  SettingsWindow* window = world.Open();
  world.Settle();
  Toggle* zoom = window->GetParts().zoomTiles;
  for (auto _ : state) {
    zoom->SetIsOn(!zoom->IsOn());  // stored at once, reported
    world.Frame();
  }
  // A total since the world was built, not a figure per iteration.
  state.counters["actions"] = static_cast<double>(world.actions);
}
BENCHMARK(BM_SettingsToggle)->Unit(benchmark::kMicrosecond);

}  // namespace
