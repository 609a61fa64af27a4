// Costs of the timed chests on the main thread: the second tick over six held chests (with the
// page's three slot listeners; it must allocate nothing) and a save of the whole chests file with
// six chests on the real disk (median and 99th percentile).
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

#include "bench/runtime/CountingNew.h"
#include "bench/support/TimedBench.h"
#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/timer/MainTimer.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/collections/CollectionManager.h"
#include "shop/wallet/ShopContainer.h"

namespace {

// Six chests as a player holds them: two opening, one opened, three waiting, one with a secret
// game; the built-in remote values; analytics without providers.
struct SixChests {
  explicit SixChests(const char* name) : folder(bench::BenchFolder(name)) {
    RemoteConfigManager::ResetForTests();
    prefs.emplace(engine::PrefsStore::OpenInMemory());
    files = std::make_unique<FileManagerDesktop>(folder.string(), ZENDALO_RESOURCES_DIR);
    files->Initialize();
    AnalyticsHooks hooks;
    hooks.openThemesApply = [] {};
    analytics = std::make_unique<AnalyticsController>(bus, AnalyticsServices{}, clock, nullptr, hooks);
    analytics->Initialize();
    chests = std::make_unique<ChestManager>(
        ChestManager::Deps{*files, timer, *analytics, random, [] { return 50; }});
    wallet = std::make_unique<ShopContainer>(collections, *chests);
    chests->SetWallet(*wallet);
    chests->Initialize();
    for (int i = 0; i < 6; ++i) {
      auto chest = chests->GenerateChest();
      chests->TryAddChest(chest);
      if (i < 3) chests->TryOpenChest(chest);
      if (i == 1) chest->StartNewMiniGame(3, random);
    }
    // The first chest has finished: backdate its opening by a day.
    chests->GetChestView(0)->Chest->StartOpening(engine::DateTime::UtcNow().AddDays(-1));
    chests->GetChestView(0)->EndTime = chests->GetChestView(0)->Chest->GetEndDate();
    for (int slot = 0; slot < 6; ++slot) (void)chests->GetChestView(slot);
    subs += chests->OnUpdateSeconds.Subscribe([this](int slot) { seen += slot; });
    subs += chests->OnOpenChest.Subscribe([this](int slot) { seen += slot; });
    subs += chests->OnFullUpdateChest.Subscribe([this](int slot) { seen += slot; });
  }
  ~SixChests() {
    subs.Clear();
    chests->Dispose();
    wallet.reset();
    chests.reset();
    analytics->Dispose();
    bench::Remove(folder);
  }

  std::filesystem::path folder;
  std::optional<engine::ScopedPrefsStore> prefs;
  std::unique_ptr<FileManagerDesktop> files;
  engine::ManualClockSource clock{1.0};
  engine::SignalBus bus;
  std::unique_ptr<AnalyticsController> analytics;
  MainTimer timer{[] { return 0.0; }};
  CollectionManager collections;
  SeededRandomSource random{17};
  std::unique_ptr<ChestManager> chests;
  std::unique_ptr<ShopContainer> wallet;
  engine::SubscriptionBag subs;
  long long seen = 0;
};

void BM_UpdateStatesSixChests(benchmark::State& state) {
  SixChests world("chests-tick");
  world.chests->UpdateStates();  // the owed opening is told once
  // Counted apart from the timing, whose sample list allocates.
  constexpr int Counted = 1000;
  const long long before = RuntimeBenchAllocations();
  for (int i = 0; i < Counted; ++i) world.chests->UpdateStates();
  const long long allocations = RuntimeBenchAllocations() - before;
  bench::Timed(state, [&] { world.chests->UpdateStates(); });
  state.counters["allocs_per_tick"] = static_cast<double>(allocations) / Counted;
  if (allocations != 0) state.SkipWithError("the tick allocated");
  if (world.seen == 0) state.SkipWithError("no listener was told");
}
BENCHMARK(BM_UpdateStatesSixChests)->Iterations(20000);

void BM_SaveSixChests(benchmark::State& state) {
  SixChests world("chests-save");
  bool ok = true;
  bench::Timed(state, [&] { ok &= world.chests->Save(); });
  if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveSixChests)->Iterations(bench::Smoke() ? 20 : 2000);

}  // namespace
