// Costs of the data layer on the main thread: saving a 200-tile board (encode, write, flush,
// rename, folder flush) and a single stored-setting Set. Each iteration is timed on its own so
// that the median and the 99th percentile come out as counters (microseconds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

namespace fs = std::filesystem;

bool Smoke() {
  return std::getenv("ZENDALO_BENCH_SMOKE") != nullptr;
}

// On the real disk (not a memory file system), so that the flushes cost what they cost.
fs::path BenchFolder(const char* name) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path root = xdg ? fs::path(xdg) : fs::path("/var/tmp");
  fs::path dir = root / ("zendalo-bench-" + std::to_string(::getpid())) / name;
  fs::create_directories(dir);
  return dir;
}

void Remove(const fs::path& dir) {
  std::error_code ec;
  fs::remove_all(dir.parent_path(), ec);
}

template <class F>
void Timed(benchmark::State& state, F&& body) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> samples;
  samples.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto t0 = Clock::now();
    body();
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
}

void BM_BoardSave200(benchmark::State& state) {
  const fs::path dir = BenchFolder("board");
  const std::string path = (dir / "12.a").string();
  const SampleRecords::LevelProgress board = SampleRecords::MakeBoard(200, 12);
  Timed(state, [&] {
    if (!Serializer::Serialize(path, board)) state.SkipWithError("save failed");
  });
  Remove(dir);
}
BENCHMARK(BM_BoardSave200)->Iterations(Smoke() ? 3 : 1000)->Unit(benchmark::kMicrosecond);

void BM_BoardEncode200(benchmark::State& state) {
  const SampleRecords::LevelProgress board = SampleRecords::MakeBoard(200, 12);
  std::vector<uint8_t> bytes;
  std::string error;
  Timed(state, [&] { benchmark::DoNotOptimize(Serializer::Encode(board, bytes, error)); });
}
BENCHMARK(BM_BoardEncode200)->Iterations(Smoke() ? 3 : 20000)->Unit(benchmark::kMicrosecond);

void BM_BoardLoad200(benchmark::State& state) {
  const fs::path dir = BenchFolder("load");
  const std::string path = (dir / "12.a").string();
  const SampleRecords::LevelProgress board = SampleRecords::MakeBoard(200, 12);
  (void)Serializer::Serialize(path, board);
  Timed(state,
        [&] { benchmark::DoNotOptimize(Serializer::Deserialize(path, SampleRecords::LevelProgress{})); });
  Remove(dir);
}
BENCHMARK(BM_BoardLoad200)->Iterations(Smoke() ? 3 : 5000)->Unit(benchmark::kMicrosecond);

// A file-backed store as the game uses it, through the settings objects.
void BM_PrefsSetInt(benchmark::State& state) {
  const fs::path dir = BenchFolder("prefs-int");
  engine::ScopedPrefsStore scope(engine::PrefsStore::Open((dir / "settings.sqlite").string()));
  Tools::PrefsInt value("chest_stars_count");
  int32_t n = 0;
  Timed(state, [&] { value.Set(++n); });
  Remove(dir);
}
BENCHMARK(BM_PrefsSetInt)->Iterations(Smoke() ? 3 : 20000)->Unit(benchmark::kMicrosecond);

void BM_PrefsSetString(benchmark::State& state) {
  const fs::path dir = BenchFolder("prefs-string");
  engine::ScopedPrefsStore scope(engine::PrefsStore::Open((dir / "settings.sqlite").string()));
  Tools::PrefsString value("theme_hud_path");
  std::string text = "/home/player/.local/share/Zendalo/Local Container/ServerCache/ThemeHuds/";
  int n = 0;
  Timed(state, [&] { value.Set(text + std::to_string(++n)); });
  Remove(dir);
}
BENCHMARK(BM_PrefsSetString)->Iterations(Smoke() ? 3 : 20000)->Unit(benchmark::kMicrosecond);

}  // namespace
