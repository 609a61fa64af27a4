// The shop's costs on the main thread: ShopWindow::UpdateView over its phone template with the
// built-in catalogue and a year of daily purchases stored for every pack with a limit (the tiles,
// notices and limits are read from those histories), and the offer pack's rule asked at an
// interstitial point (two stored counters read and written). Timed call by call; the median is a
// counter in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/core/DateTime.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/offerpack/OfferPackRule.h"
#include "shop/store/Product.h"
#include "shop/window/ShopTemplates.h"
#include "shop/window/ShopWindow.h"
#include "tests/support/ScriptedRemoteStart.h"

namespace {

using namespace engine;

template <class F>
void Timed(benchmark::State& state, F&& body) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> samples;
  for (auto _ : state) {
    auto t0 = Clock::now();
    body();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples.empty() ? 0 : samples[samples.size() / 2];
}

// A year of days with one or two purchases each, ending yesterday, as stored text.
std::string YearOfHistory(DateTime today) {
  std::string text = "{";
  for (int d = 365; d >= 1; --d) {
    if (text.size() > 1) text += ",";
    text += "\"" + Shop::WriteJsonDate(today.AddDays(-d)) + "\":" + std::to_string(1 + d % 2);
  }
  return text + "}";
}

struct ShopWorld {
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
  ShopTileSource tiles;
  WindowLayer layer;
  WindowsManager* windows = nullptr;
  ShopWindow* shop = nullptr;

  ShopWorld() {
    RemoteConfigManager::ResetForTests();
    ui.SetScreenSize(1080, 2340);
    Localization::RegisterTemplateComponents(registry);
    ShellTemplates::Register(registry, tweens);
    ShopTemplates::Register(registry, tweens);
    const DateTime today = DateTime::Now().Date();
    for (const Shop::Product& p : Shop::DefaultProducts())
      if (p.HasLimit()) PlayerPrefs::SetString(p.productId, YearOfHistory(today));
    tiles = ShopTileSource{&templates, &registry, nullptr, false};
    container.Bind(config);
    container.Bind(tiles);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 2340);
    windows = layer.root->AddComponent<WindowsManager>(
        WindowsManager::Deps{tweens, screen, back, signals, banner, container, templates, registry, nullptr,
                             *layer.mainCanvas, *layer.shadow, [] { return false; }});
    container.Bind(*windows);
    shop = windows->OpenWindow<ShopWindow>();
    if (shop) shop->Initialize("bench", nullptr);
  }
  ~ShopWorld() { tweens.KillAll(); }
};

void BM_ShopUpdateViewYearOfHistory(benchmark::State& state) {
  ShopWorld world;
  if (!world.shop) {
    state.SkipWithError("the shop window did not build");
    return;
  }
  Timed(state, [&] { world.shop->UpdateView(); });
}
BENCHMARK(BM_ShopUpdateViewYearOfHistory)->Iterations(300);

// The offer switched on (delay 5, every 3rd point): both counters are read and written.
void BM_IsTimeForOfferPack(benchmark::State& state) {
  ScopedPrefsStore prefs{PrefsStore::OpenInMemory()};
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  sdk::RecordingCrashReporter crash;
  test_support::StartScriptedRemoteConfig(service, dependencies, &crash);
  service.SetActiveValue("offer_pack_interval", "3");
  service.SetActiveValue("offer_pack_delay", "5");
  Timed(state, [] { benchmark::DoNotOptimize(Shop::OfferPackRule::IsTimeForOfferPack(true)); });
}
BENCHMARK(BM_IsTimeForOfferPack)->Iterations(20000);

}  // namespace
