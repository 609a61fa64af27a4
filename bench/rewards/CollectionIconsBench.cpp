// The pictures of 30 cards of 512 x 512 through the collections' picture loader: cold (no cache
// file, every picture downloaded from a database host that answers after 100 ms) and hot (every
// picture read from its cache file). Frames run back to back on a manual clock, each after the
// transfers in flight have moved on; the callback makes each picture's texture on a software
// renderer as a card tile does. Counters: "main_us_per_icon" is the main thread's CPU time of the
// frames that handed a picture over, per picture (the loader's step after the worker, the texture
// object and its upload, the next load's start; reading, decoding and writing run on the
// workers), "upload_us_per_icon" the texture upload's part of it; the median is the wall time
// until all 30 are in.
#include <benchmark/benchmark.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/TimedBench.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "rewards/collections/CollectionIcons.h"
#include "tests/support/server/DbFaultServer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kIcons = 30;

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// A 512 x 512 PNG with a gradient in it (a flat colour would decode faster than a real picture).
std::string Picture(const fs::path& path) {
  engine::RgbaImage image;
  image.width = image.height = 512;
  image.pixels.resize(512 * 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x)
      image.pixels[static_cast<size_t>(y * 512 + x)] =
          engine::Color32(static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y / 2), static_cast<uint8_t>((x ^ y) & 255), 255);
  if (!engine::WritePng(path.string(), image)) return {};
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct IconWorld {
  fs::path dir = bench::BenchFolder("collection-icons");
  test_support::DbFaultServer server{1};
  engine::ManualClockSource clock;
  engine::FrameLoop loop{clock};
  engine::ThreadPool pool{2};
  std::unique_ptr<engine::HttpWorker> http = std::make_unique<engine::HttpWorker>();
  engine::ScopedPrefsStore prefs;
  Server::ServerConfig config;
  std::unique_ptr<FileManagerDesktop> files;
  std::unique_ptr<Server::ServerManager> manager;
  std::unique_ptr<Collections::CollectionIcons> icons;
  std::unique_ptr<engine::Renderer> renderer = engine::Renderer::CreateSoftware(64, 64);
  std::vector<std::shared_ptr<Collections::CardInfo>> cards;
  double uploadMicros = 0;  // the main thread's CPU time in the texture uploads

  IconWorld() {
    server.Start();
    nlohmann::json hosts;
    hosts["meta"] = {{"lastupdate", 0}, {"count", 1}};
    hosts["servers"] = nlohmann::json::array({server.Host(0)});
    fs::create_directories(dir / "res" / "Configs");
    std::ofstream(dir / "res" / "Configs" / "servers.json") << hosts.dump();
    Server::ResourceText::SetFolderOverride((dir / "res").string());
    config.SetMainServer(server.Host(0));
    const std::string png = Picture(dir / "picture.png");
    for (int i = 0; i < kIcons; ++i) {
      auto card = std::make_shared<Collections::CardInfo>();
      card->Key = "card_" + std::to_string(i);
      server.SetFile(card->GetImagePath(), png);
      cards.push_back(std::move(card));
    }
    files = std::make_unique<FileManagerDesktop>((dir / "data").string(), (dir / "res").string());
    files->Initialize();
    manager = std::make_unique<Server::ServerManager>(*files, loop, config, nullptr, http.get(), &pool);
    manager->Initialize();
    icons = std::make_unique<Collections::CollectionIcons>(*files, *manager, &pool);
    server.SetLatency(0, 0.1);
  }
  ~IconWorld() {
    icons.reset();
    manager.reset();
    http.reset();
    server.Stop();
    Server::ResourceText::SetFolderOverride({});
    bench::Remove(dir);
  }
  void DropCache() {
    for (const auto& card : cards) fs::remove(icons->GetLocalPath(*card));
  }
  // Requests every picture and runs frames until all have come; the main thread's CPU time of
  // the frames that delivered goes into mainMicros. False when a picture did not come.
  bool LoadAll(double& mainMicros) {
    int shown = 0;
    std::vector<Server::TexturePtr> kept;
    for (const auto& card : cards) {
      icons->GetIconAsync(*card, 0, [&](Server::TexturePtr texture) {
        const double t0 = ThreadCpuMicros();
        if (texture && texture->TextureFor(*renderer)) ++shown;
        uploadMicros += ThreadCpuMicros() - t0;
        kept.push_back(std::move(texture));
      });
    }
    for (int frame = 0; frame < 200000 && static_cast<int>(kept.size()) < kIcons; ++frame) {
      if (http->ActiveCount() > 0) http->WaitForCompletion(http->CompletionCount(), 0.002);
      else std::this_thread::yield();
      const size_t before = kept.size();
      const double t0 = ThreadCpuMicros();
      loop.RunFrame();
      const double spent = ThreadCpuMicros() - t0;
      // Only the frames that handed a picture over: the frames between merely look whether the
      // worker or the transfer has finished, and the game sleeps through them.
      if (kept.size() > before) mainMicros += spent;
      clock.Advance(1.0 / 60.0);
    }
    return shown == kIcons && icons->WaitForFileWork(10.0);
  }
};

void Run(benchmark::State& state, bool cold) {
  IconWorld world;
  double main = 0;
  int runs = 0;
  bool ok = true;
  if (!cold) ok &= world.LoadAll(main);  // fills the cache
  main = 0;
  world.uploadMicros = 0;
  bench::Timed(
      state,
      [&] {
        ok &= world.LoadAll(main);
        ++runs;
      },
      [&] {
        if (cold) world.DropCache();
      });
  if (!ok) state.SkipWithError("a picture did not come");
  state.counters["main_us_per_icon"] = runs ? main / (runs * kIcons) : 0;
  state.counters["upload_us_per_icon"] = runs ? world.uploadMicros / (runs * kIcons) : 0;
}

void BM_ThirtyIconsCold(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_ThirtyIconsCold)->Iterations(bench::Smoke() ? 1 : 5)->Unit(benchmark::kMillisecond);

void BM_ThirtyIconsHot(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ThirtyIconsHot)->Iterations(bench::Smoke() ? 1 : 20)->Unit(benchmark::kMillisecond);

}  // namespace
