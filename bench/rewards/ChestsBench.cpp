// Costs of the timed chests on the main thread: the second tick over six held chests (with the
// page's three slot listeners; it must allocate nothing) and a save of the whole chests file with
// six chests on the real disk (median and 99th percentile), written at once and, as the game
// does, on a worker (the main thread's share: the bytes made and handed over; each save waits
// for the one before it to reach the disk, untimed, so that none is skipped).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/runtime/CountingNew.h"
#include "bench/support/TimedBench.h"
#include "engine/core/DateTime.h"
#include "engine/core/ThreadPool.h"
#include "engine/prefs/PrefsStore.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/rewards/chests/ChestNeighbours.h"

namespace {

// Six chests as a player holds them: two opening, one opened, three waiting, one with a secret
// game; the built-in remote values; analytics without providers.
struct SixChests {
  explicit SixChests(const char* name, engine::ThreadPool* pool = nullptr)
      : folder(bench::BenchFolder(name)), neighbours(folder, 17) {
    ChestManager::Deps deps = neighbours.Deps([] { return 50; });
    deps.pool = pool;
    chests = std::make_unique<ChestManager>(std::move(deps));
    wallet = std::make_unique<ShopContainer>(neighbours.collections, *chests);
    chests->SetWallet(*wallet);
    chests->Initialize();
    for (int i = 0; i < 6; ++i) {
      auto chest = chests->GenerateChest();
      chests->TryAddChest(chest);
      if (i < 3) chests->TryOpenChest(chest);
      if (i == 1) chest->StartNewMiniGame(3, neighbours.random);
    }
    // The first chest has finished: backdate its opening by a day.
    chests->GetChestView(0)->Chest->StartOpening(engine::DateTime::UtcNow().AddDays(-1));
    chests->GetChestView(0)->EndTime = chests->GetChestView(0)->Chest->GetEndDate();
    subs += chests->OnUpdateSeconds.Subscribe([this](int slot) { seen += slot; });
    subs += chests->OnOpenChest.Subscribe([this](int slot) { seen += slot; });
    subs += chests->OnFullUpdateChest.Subscribe([this](int slot) { seen += slot; });
  }
  ~SixChests() {
    subs.Clear();
    chests->Dispose();
    wallet.reset();
    chests.reset();
    bench::Remove(folder);
  }

  struct Settings {
    Settings() { RemoteConfigManager::ResetForTests(); }
    engine::ScopedPrefsStore prefs{engine::PrefsStore::OpenInMemory()};
  } settings;
  std::filesystem::path folder;
  chests_test::ChestNeighbours neighbours;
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

void BM_SaveSixChestsOnAWorker(benchmark::State& state) {
  engine::ThreadPool pool(1);
  SixChests world("chests-save-worker", &pool);
  bool ok = true;
  bench::Timed(state, [&] { ok &= world.chests->Save(); }, [&] { ok &= world.chests->WaitForSaves(10.0); });
  if (!ok) state.SkipWithError("a save failed");
}
BENCHMARK(BM_SaveSixChestsOnAWorker)->Iterations(bench::Smoke() ? 20 : 2000);

}  // namespace
