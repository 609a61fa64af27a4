// Costs of the wallet on the main thread: a grant told to ten observers (one stored-settings write
// on the real disk), a balance read (screens read balances where they draw) and an amount text.
// Grants and reads are timed one by one so that the median comes out as a counter (microseconds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"

namespace {

namespace fs = std::filesystem;

// On the real disk, so that the write costs what it costs in the game.
struct DiskPrefs {
  DiskPrefs() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    dir = (xdg ? fs::path(xdg) : fs::path("/var/tmp")) / ("zendalo-shop-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    scoped.emplace(engine::PrefsStore::Open((dir / "settings.sqlite").string()));
  }
  ~DiskPrefs() {
    scoped.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::optional<engine::ScopedPrefsStore> scoped;
};

struct CountingObserver : IObserver<CurrencyType> {
  int seen = 0;
  void UpdateView(CurrencyType) override { ++seen; }
};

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

// Chest grants play no part in these figures.
struct NoChestSlots final : IChestGrants {
  std::shared_ptr<ChestInfo> GenerateChest() override { return std::make_shared<ChestInfo>(); }
  bool HasPlace() const override { return false; }
  bool TryAddChest(std::shared_ptr<ChestInfo>) override { return false; }
};

// A wallet over settings on disk and the built-in remote defaults.
struct WalletOnDisk {
  WalletOnDisk() { RemoteConfigManager::ResetForTests(); }
  DiskPrefs prefs;
  NoChestSlots chests;
  Collections::CollectionManager collections;
  ShopContainer wallet{collections, chests};
};

void BM_GrantTenObservers(benchmark::State& state) {
  WalletOnDisk w;
  std::vector<CountingObserver> observers(10);
  for (auto& o : observers) w.wallet.AddObserver(&o);
  Timed(state, [&] { benchmark::DoNotOptimize(w.wallet.AddCurrencyCount(CurrencyType::Coin, 5, false)); });
  if (observers[9].seen != static_cast<int>(state.iterations()))
    state.SkipWithError("an observer was missed");
}
BENCHMARK(BM_GrantTenObservers)->Iterations(2000);

void BM_BalanceRead(benchmark::State& state) {
  WalletOnDisk w;
  w.wallet.AddCurrencyCount(CurrencyType::Hint, 3, false);  // a stored balance, as after the first grant
  Timed(state, [&] { benchmark::DoNotOptimize(w.wallet.GetCurrencyCount(CurrencyType::Hint)); });
}
BENCHMARK(BM_BalanceRead)->Iterations(20000);

void BM_BalanceReadNeverStored(benchmark::State& state) {
  WalletOnDisk w;
  Timed(state, [&] { benchmark::DoNotOptimize(w.wallet.GetCurrencyCount(CurrencyType::Shuffle)); });
}
BENCHMARK(BM_BalanceReadNeverStored)->Iterations(20000);

void BM_ToCurrencyString(benchmark::State& state) {
  const int amounts[] = {7, 999, 1000, 45'600, 999'999, 1'234'567, 2'000'000'000, -15};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CurrencyExtensions::ToCurrencyString(amounts[i++ % 8]));
  }
}
BENCHMARK(BM_ToCurrencyString);

}  // namespace
