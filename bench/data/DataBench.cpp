// Costs of the data layer on the main thread: saving a 200-tile board (encode, write, flush,
// rename, folder flush) and a single stored-setting Set. Each iteration is timed on its own so
// that the median and the 99th percentile come out as counters (microseconds).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/TimedBench.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

namespace fs = std::filesystem;

using bench::BenchFolder;
using bench::Remove;
using bench::Smoke;
using bench::Timed;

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
