// Twenty layout downloads from the local database server: a fresh installation starts with the
// built-in catalogue of ids 0..19, the server's catalogue adds ids 20..39 with the shipped layouts,
// and the run ends once every layout is on disk and the catalogue is saved. Frames run back to
// back on a manual clock of 60 frames a second, each after the transfers and writes in flight have
// ended; "frames" and "game_s" are the game time the run takes at that rate, the median its cost
// on this machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/support/TimedBench.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "progression/levels/LevelsManager.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "tests/support/server/DbFaultServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFirstNew = 20;
constexpr int kDownloads = 20;

void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Catalogue(int64_t stamp, int count) {
  nlohmann::json doc;
  doc["meta"] = {{"lastupdate", stamp}, {"count", count}};
  doc["levels"] = nlohmann::json::object();
  for (int id = 0; id < count; ++id)
    doc["levels"][std::to_string(id)] = {{"key", id}, {"lastupdate", id < kFirstNew ? 1 : stamp}};
  return doc.dump();
}

std::string ShippedLayout(int id) {
  std::ifstream in(fs::path(ZENDALO_RESOURCES_DIR) / "Inbuild Levels" / (std::to_string(id) + ".fm"),
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_TwentyLayoutDownloads(benchmark::State& state) {
  const fs::path dir = bench::BenchFolder("catalogue-downloads");
  const fs::path data = dir / "data", resources = dir / "resources";
  test_support::DbFaultServer server(1);
  server.Start();
  nlohmann::json hosts;
  hosts["meta"] = {{"lastupdate", 0}, {"count", 1}};
  hosts["servers"] = nlohmann::json::array({server.Host(0)});
  WriteText(resources / "Configs" / "servers.json", hosts.dump());
  WriteText(resources / "Configs" / "levels.json", Catalogue(1, kFirstNew));
  Server::ResourceText::SetFolderOverride(resources.string());
  server.SetDocument("levels", Catalogue(2, kFirstNew + kDownloads));
  for (int id = kFirstNew; id < kFirstNew + kDownloads; ++id)
    server.SetFile(LevelsManager::LayoutFileName(id), ShippedLayout(id));

  engine::ManualClockSource clock;
  engine::FrameLoop loop(clock);
  engine::RoutineHost routines(loop);
  engine::ThreadPool pool(1);
  auto http = std::make_unique<engine::HttpWorker>();
  Server::ServerConfig config;
  config.SetMainServer(server.Host(0));
  int64_t frames = 0;
  auto prefs = std::make_unique<engine::ScopedPrefsStore>();
  std::unique_ptr<FileManagerDesktop> files;
  std::unique_ptr<Server::ServerManager> manager;
  std::unique_ptr<LevelsManager> levels;
  auto fresh = [&] {
    levels.reset();
    manager.reset();
    prefs.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
    prefs = std::make_unique<engine::ScopedPrefsStore>();
    files = std::make_unique<FileManagerDesktop>(data.string(), resources.string());
    files->Initialize();
    manager = std::make_unique<Server::ServerManager>(*files, loop, config, nullptr, http.get(), &pool);
    levels = std::make_unique<LevelsManager>(*files, *manager, routines, pool);
    LevelsManager::ResetStatics();
  };
  auto done = [&] {
    if (levels->IsDownloading() || levels->QueuedCount() > 0 || levels->HasFileWork()) return false;
    for (int id = kFirstNew; id < kFirstNew + kDownloads; ++id)
      if (!levels->IsLevelExists(id)) return false;
    return fs::exists(files->LevelsDbPath());
  };
  fresh();
  bench::Timed(
      state,
      [&] {
        manager->Initialize();
        levels->Initialize();
        int64_t n = 0;
        while (!done()) {
          if (++n > 100000) {
            state.SkipWithError("the downloads did not end");
            break;
          }
          // A transfer or a layout write in flight ends before the next frame, so the frame
          // count is the game time of the run and not of this machine's speed.
          for (int wait = 0; wait < 4000 && (http->ActiveCount() > 0 || levels->HasFileWork()); ++wait) {
            if (http->ActiveCount() > 0)
              http->WaitForCompletion(http->CompletionCount(), 0.005);
            else
              std::this_thread::yield();
          }
          loop.RunFrame();
          clock.Advance(1.0 / 60.0);
        }
        frames = n;
      },
      fresh);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["game_s"] = static_cast<double>(frames) / 60.0;
  levels.reset();
  manager.reset();
  http.reset();
  server.Stop();
  Server::ResourceText::SetFolderOverride({});
  prefs.reset();
  bench::Remove(dir);
}
BENCHMARK(BM_TwentyLayoutDownloads)->Iterations(bench::Smoke() ? 1 : 15)->Unit(benchmark::kMillisecond);

}  // namespace
