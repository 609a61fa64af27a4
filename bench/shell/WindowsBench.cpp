// The window manager and the menu: a message window opened for the first time (built from its
// template) and again (cached), CloseAll over five windows, the UI's own work per frame of the
// menu standing still and sliding a page with two windows open, and a raycast over the menu and
// three windows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/tween/CountingAllocator.h"
#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/render/Fonts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "progression/levels_page/LevelsPageTemplates.h"
#include "rewards/achievements/page/AchievementsPage.h"
#include "rewards/collections/page/CardWindows.h"
#include "minigames/hub/MiniGamesRow.h"
#include "progression/weekly_views/WeeklyTemplates.h"
#include "shell/menu/TabSystem.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "minigames/secret/SecretTemplates.h"
#include "rewards/templates/ChestTemplates.h"
#include "shop/window/ShopTemplates.h"

namespace {

using namespace engine;

constexpr float kFrame = 1 / 60.0f;

int WarmUpFrames() {
  return std::getenv("ZENDALO_BENCH_SMOKE") ? 200 : 3000;
}

// The phone's menu from its template under a window layer, on a 1080 x 2340 screen.
struct MenuWorld {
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
  TabSystem* tabs = nullptr;
  std::vector<Label*> labels;

  explicit MenuWorld(bool withMenu) {
    ui.SetScreenSize(1080, 2340);
    Localization::RegisterTemplateComponents(registry);
    ShellTemplates::Register(registry, tweens);
    ShopTemplates::Register(registry, tweens);  // the menu's coin counter
    LevelsPageTemplates::Register(registry, tweens);  // the levels tab
    ChestTemplates::Register(registry, tweens);  // the Chests tab, its badge, the milestone buttons
    Collections::RegisterCollectionTemplates(registry, tweens);  // the Cards tab
    RegisterAchievementTemplates(registry, tweens);              // the Achievements tab
    WeeklyViews::RegisterTemplateComponents(registry, tweens);  // the challenge page and button
    MiniGamesRowTemplates::Register(registry, tweens);           // the home page's mini-game row
    SecretTemplates::Register(registry, tweens);                 // the home page's secret-chest cards
    if (withMenu) {
      Node* root = ui.CreateRoot("Menu");
      root->AddComponent<CanvasScaler>()->SetReferenceResolution({1080, 1920});
      root->AddComponent<Canvas>()->ApplyScreen(1080, 2340);
      std::string error;
      TemplateBuild build(nullptr, registry);
      if (const TemplateData* data = templates.Find("MenuScene", false, &error))
        InstantiateTemplate(*data, *root, build, error);
      std::vector<TabSystem*> found;
      root->GetComponentsInChildren(found);
      tabs = found.empty() ? nullptr : found.front();
    }
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 2340);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, banner, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    Frame();
  }
  void Frame() {
    ui.Update(kFrame);
    tweens.Update(kFrame, kFrame);
    ui.Layout();
    ui.EndFrame();
  }
  void Settle() {
    Frame();
    for (int i = 0; i < 1200 && tweens.IsAnimating(); ++i) Frame();
  }
  // A further sliding message window of its own name (built once, then cached).
  BaseWindow* Slide(int i) {
    const std::string name = "Slide" + std::to_string(i);
    BaseWindow* w = windows->GetWindow(name);
    if (!w) w = windows->InstantiateWindow(*templates.Find("ToastInfoAnimatedPosWindow", false), name);
    windows->ShowWindow(w, false);
    return w;
  }
  size_t TextLayouts() {
    labels.clear();
    for (size_t i = 0; i < ui.RootCount(); ++i) ui.Root(i)->GetComponentsInChildren(labels);
    size_t n = 0;
    for (Label* l : labels) n += l->LayoutCount();
    return n;
  }
};

// A new manager for every open: the window is built from its template, injected and initialised.
void BM_ToastOpenCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<MenuWorld>(false);
    state.ResumeTiming();
    auto* toast = world->windows->OpenWindow<ToastInfoWindow>();
    toast->Initialize("Weekly challenge is locked", "Complete 11 levels", "OK", nullptr);
    world->Frame();
    benchmark::DoNotOptimize(toast);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ToastOpenCold)->Unit(benchmark::kMicrosecond);

// The cached window again: the open, the frames of its show, the close and its frames.
void BM_ToastOpenWarm(benchmark::State& state) {
  MenuWorld world(false);
  world.windows->OpenWindow<ToastInfoWindow>();
  world.Settle();
  world.windows->CloseLast();
  world.Settle();
  long long frames = 0;
  for (auto _ : state) {
    auto* toast = world.windows->OpenWindow<ToastInfoWindow>();
    toast->Initialize("Weekly challenge is locked", "Complete 11 levels", "OK", nullptr);
    world.Settle();
    world.windows->CloseLast();
    world.Settle();
    ++frames;
  }
  state.counters["opens"] = static_cast<double>(frames);
}
BENCHMARK(BM_ToastOpenWarm)->Unit(benchmark::kMicrosecond);

// Five windows (four popups stacked on the message window), closed together, to the last frame.
void BM_CloseAllDepth5(benchmark::State& state) {
  MenuWorld world(false);
  for (auto _ : state) {
    state.PauseTiming();
    world.windows->OpenWindow<ToastInfoWindow>();
    for (int i = 0; i < 4; ++i) world.Slide(i);
    world.Settle();
    state.ResumeTiming();
    world.windows->CloseAll(true);
    world.Settle();
  }
}
BENCHMARK(BM_CloseAllDepth5)->Unit(benchmark::kMicrosecond);

// The menu with nothing moving: update, tweens, layout and a raycast where the play button is.
void BM_MenuIdleFrame(benchmark::State& state) {
  MenuWorld world(true);
  for (int i = 0; i < WarmUpFrames(); ++i) world.Frame();
  benchmark::DoNotOptimize(world.ui.Raycast({540, 1230}));  // the first raycast makes its lists' room
  const size_t layouts = world.TextLayouts();
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    world.Frame();
    benchmark::DoNotOptimize(world.ui.Raycast({540, 1230}));
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["text_layouts"] = static_cast<double>(world.TextLayouts() - layouts);
}
BENCHMARK(BM_MenuIdleFrame)->Unit(benchmark::kMicrosecond);

// Two windows open while the pages slide from one tab to the next, again and again.
void BM_MenuSlideFrameWithTwoWindows(benchmark::State& state) {
  MenuWorld world(true);
  world.windows->OpenWindow<ToastInfoWindow>();
  world.Slide(0);
  world.Settle();
  int tab = 2;
  long long frames = 0;
  for (int i = 0; i < WarmUpFrames(); ++i) {
    if (!world.tabs->AnimationActive()) world.tabs->OnClickTab(tab = tab == 2 ? 3 : 2);
    world.Frame();
  }
  const long long before = AllocationCount();
  for (auto _ : state) {
    if (!world.tabs->AnimationActive()) world.tabs->OnClickTab(tab = tab == 2 ? 3 : 2);
    world.Frame();
    benchmark::DoNotOptimize(world.ui.Raycast({540, 1230}));
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MenuSlideFrameWithTwoWindows)->Unit(benchmark::kMicrosecond);

// A raycast over the menu and three windows (the topmost target is the front window's).
void BM_RaycastMenuAndThreeWindows(benchmark::State& state) {
  MenuWorld world(true);
  world.windows->OpenWindow<ToastInfoWindow>();
  world.Slide(0);
  world.Slide(1);
  world.Settle();
  for (auto _ : state) benchmark::DoNotOptimize(world.ui.Raycast({540, 1230}));
}
BENCHMARK(BM_RaycastMenuAndThreeWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
