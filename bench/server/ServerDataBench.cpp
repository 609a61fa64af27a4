// Costs on the main thread: taking in a refreshed database (parse, merge, save to its cache file)
// and re-applying every localized label after a table refresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "foundation/localization/LocalizationContainer.h"
#include "foundation/localization/LocalizedComponents.h"
#include "remote/server/CacheFileWriter.h"
#include "remote/server/DbWrapper.h"

namespace {

// A translation table of about 1 MB: the largest database the game takes in.
const std::string& MegabyteDocument() {
  static const std::string text = [] {
    nlohmann::json doc;
    doc["meta"] = {{"lastupdate", 2}, {"count", 0}};
    auto& translates = doc["_translates"];
    for (int i = 0; translates.dump().size() < 1'000'000; ++i) {
      for (int k = 0; k < 500; ++k, ++i) {
        translates["screen_" + std::to_string(i) + "_label_text"] =
            "A translated text of moderate length number " + std::to_string(i) + " {0}";
      }
    }
    return doc.dump();
  }();
  return text;
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))).string();
}

void BM_ParseMergeSave1MB(benchmark::State& state) {
  const std::string& text = MegabyteDocument();
  const std::string path = TempPath("bench-lang.dat");
  Localization::LangInfo live;
  Server::DbWrapper<Localization::LangInfo> holder(path, &live);
  for (auto _ : state) {
    std::string error;
    std::unique_ptr<Localization::LangInfo> fresh = Server::ParseRecord<Localization::LangInfo>(text, error);
    live.Merge(fresh.get());
    benchmark::DoNotOptimize(holder.Save());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  std::filesystem::remove(path);
}
BENCHMARK(BM_ParseMergeSave1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a refresh that stays on the main thread once parsing and the file write run on
// workers: the merge and the encoding of the cache file image.
void BM_MainThreadShareOfARefresh1MB(benchmark::State& state) {
  const std::string& text = MegabyteDocument();
  Localization::LangInfo live;
  Server::DbWrapper<Localization::LangInfo> holder(TempPath("bench-unused.dat"), &live);
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    std::unique_ptr<Localization::LangInfo> fresh = Server::ParseRecord<Localization::LangInfo>(text, error);
    state.ResumeTiming();
    live.Merge(fresh.get());
    benchmark::DoNotOptimize(holder.Encode(bytes));
    state.PauseTiming();
    fresh.reset();  // the emptied copy goes outside the timing
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainThreadShareOfARefresh1MB)->Unit(benchmark::kMillisecond);

void BM_Parse1MB(benchmark::State& state) {
  const std::string& text = MegabyteDocument();
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(Server::ParseRecord<Localization::LangInfo>(text, error));
  }
}
BENCHMARK(BM_Parse1MB)->Unit(benchmark::kMillisecond);

void BM_WriteCacheFile1MB(benchmark::State& state) {
  std::string error;
  auto fresh = Server::ParseRecord<Localization::LangInfo>(MegabyteDocument(), error);
  const std::string path = TempPath("bench-save.dat");
  Server::DbWrapper<Localization::LangInfo> holder(path, fresh.get());
  std::vector<uint8_t> bytes;
  holder.Encode(bytes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Server::CacheFileWriter::Write(path, Server::CacheFileWriter::Issue(path), bytes));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_WriteCacheFile1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// TranslateAll over 1,000 registered labels (no translation manager: each rule falls back to its
// key, the cost is the registry walk, the liveness checks and the label updates).
void BM_TranslateAll1000Labels(benchmark::State& state) {
  std::vector<std::unique_ptr<engine::Node>> nodes;
  for (int i = 0; i < 1000; ++i) {
    auto node = std::make_unique<engine::Node>("Label");
    auto* label = node->AddComponent<engine::Label>("");
    Localization::LocalizationText::Add(label, Localization::Rule::Create("label_key_" + std::to_string(i % 50), i));
    nodes.push_back(std::move(node));
  }
  for (auto _ : state) Localization::LocalizationText::TranslateAll();
  for (auto& node : nodes) Localization::LocalizationText::Remove(node->GetComponent<engine::Label>());
}
BENCHMARK(BM_TranslateAll1000Labels)->Unit(benchmark::kMicrosecond);

}  // namespace
