// Showing the Cards tab with 30 collections of nine cards (every other one started, so that its
// tile asks for its picture): the tiles taken back and spawned again from the pool, filled and
// laid out, as the tab does each time it comes in. The real collection service over its built-in document and cache.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/TimedBench.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "rewards/collections/CollectionIcons.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/collections/page/CollectionsPage.h"

namespace {

namespace fs = std::filesystem;
// Generates a catalogue, writes it into a temporary resource folder and lets the collection
// manager load it through the file and server layers. The benchmark then marks some cards as
// owned, builds one page on a bare UI and gives bench::Timed two callbacks: the measured show and
// the unmeasured return to the hidden state. Tear-down starts at the page and ends at the folder,
// because the upper objects are given pointers to the lower ones.
constexpr int kCollections = 30;

// Keys are built from the indices, so collection 2 is set_2 with priority 2 and cards set_2_1 to
// set_2_9. The ordered JSON type keeps insertion order, so set_10 follows set_9 in the text
// instead of sorting before set_2.
std::string Document() {
  nlohmann::ordered_json doc;
  doc["meta"] = {{"lastupdate", 1}, {"count", kCollections}};
  doc["collections"] = nlohmann::ordered_json::object();
  for (int c = 0; c < kCollections; ++c) {
    const std::string key = "set_" + std::to_string(c);
    nlohmann::ordered_json collection = {{"key", key},          {"lastupdate", 1},
                                         {"prior", c},          {"image", "images.collections." + key},
                                         {"rewarded", false},   {"localization", "collection_" + key}};
    collection["rewards"] = {{"0", {{"id", 3}, {"count", 3}}}};
    collection["cards"] = nlohmann::ordered_json::object();
    for (int k = 1; k <= 9; ++k)
      collection["cards"][key + "_" + std::to_string(k)] = {{"lastupdate", 1}, {"localization", "title"}};
    doc["collections"][key] = collection;
  }
  return doc.dump();
}

void BM_ShowCardsTab(benchmark::State& state) {
  const fs::path dir = bench::BenchFolder("collections-page");
  fs::create_directories(dir / "res" / "Configs");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the manager is set up to read it.
  std::ofstream(dir / "res" / "Configs" / "collections.json") << Document();
  Server::ResourceText::SetFolderOverride((dir / "res").string());
  engine::ScopedPrefsStore prefs;
  {
    // The block destroys these objects before the folder goes, in reverse order, so the loop and
    // pool outlive the server that was given them. The clock is not advanced; tweens and UI get
    // their 1/60 step directly.
    engine::ManualClockSource clock;
    engine::FrameLoop loop(clock);
    engine::ThreadPool pool(2);
    FileManagerDesktop files((dir / "data").string(), (dir / "res").string());
    files.Initialize();
    Server::ServerConfig config;
    Server::ServerManager server(files, loop, config, nullptr, nullptr, &pool);
    Collections::CollectionManager collections(Collections::CollectionManager::Deps{files, server, loop, nullptr, {}});
    collections.SetIcons(std::make_unique<Collections::CollectionIcons>(files, server, &pool));
    collections.Initialize();
    int started = 0;
    for (const auto& collection : collections.GetCollectionsContainer()->Collections) {
      // The counter is compared before it grows, so positions 0, 2 and on to 28 get a card: 15 of
      // 30. front() needs a non-empty list, and the document gives nine cards.
      if (started++ % 2 == 0) collection->Cards.front()->Count = 1;
    }
    engine::UiSystem ui;
    engine::TweenManager tweens;
    ui.SetScreenSize(1080, 1920);
    engine::Node* root = ui.CreateRoot("Page");
    root->SetSizeDelta({1080, 1920});
    root->AddComponent<engine::Canvas>();
    engine::Node* node = root->CreateChild("CardsPage");
    node->Stretch();
    auto* page = node->AddComponent<Collections::CollectionsPage>(tweens);
    page->SetServices(&collections, nullptr, nullptr, nullptr, nullptr,
                      Collections::TileServices{&collections, nullptr, nullptr, nullptr});
    ui.Update(0);
    bench::Timed(
        state,
        [&] {
          page->ShowFast();
          ui.Layout();
        },
        [&] {
          page->HideFast();
          // The frame after it, as in the game (its update also tidies the UI's lists).
          loop.RunFrame();
          tweens.Update(1 / 60.0f, 1 / 60.0f);
          ui.Update(1 / 60.0f);
          ui.Layout();
          ui.EndFrame();
        });
    state.counters["tiles"] = static_cast<double>(kCollections);
    ui.Clear();
    collections.Dispose();
    server.WaitForBackgroundWork(10.0);
  }
  // Set through a static call, the override outlives this function, so it is replaced before its
  // folder is deleted.
  Server::ResourceText::SetFolderOverride({});
  bench::Remove(dir);
}
BENCHMARK(BM_ShowCardsTab)->Unit(benchmark::kMicrosecond);

}  // namespace
