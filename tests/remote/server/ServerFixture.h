#pragma once
// A server data cache on a manual clock against the local fault server. Frames advance the
// clock by one second (the cache polls once a second), but only after every transfer in flight
// has either ended or is being held by the server on purpose, so real network time never races
// the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/ThreadPool.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/logging/DDebug.h"
#include "remote/server/ResourceText.h"
#include "remote/server/ServerManager.h"
#include "tests/support/server/DbFaultServer.h"

namespace server_test {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  explicit TempFolder(const std::string& tag) {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    fs::path root = base ? base : fs::temp_directory_path();
    path = root / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Captures the log (Debug and up) for the fixture's life.
class LogCapture {
 public:
  LogCapture() {
    _old = DDebug::LogLevelType();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view, std::string_view text) {
      std::lock_guard lock(_mutex);
      _lines.emplace_back(static_cast<int>(level), std::string(text));
    });
  }
  ~LogCapture() {
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_old);
  }
  std::string Dump() const {
    std::lock_guard lock(_mutex);
    std::string out;
    for (const auto& l : _lines) out += l.second + "\n";
    return out;
  }
  bool Contains(std::string_view part, DDebug::LogLevel level = DDebug::LogLevel::Debug) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(), [&](const auto& l) {
      return l.first >= static_cast<int>(level) && l.second.find(part) != std::string::npos;
    });
  }

 private:
  mutable std::mutex _mutex;
  std::vector<std::pair<int, std::string>> _lines;
  DDebug::LogLevel _old;
};

class ServerFixture : public ::testing::Test {
 protected:
  static constexpr int Hosts = 3;

  ServerFixture() : root("server"), server(Hosts), loop(clock) {}

  void SetUp() override {
    dataDir = root.path / "data";
    resDir = root.path / "resources";
    fs::create_directories(dataDir);
    fs::create_directories(resDir / "Configs");
    Server::ResourceText::SetFolderOverride(resDir.string());
    server.Start();
    config.SetMainServer(server.Host(0));
    config.SetPostfixSource([this] { return postfix; });
    config.SetDevModeSource([this] { return dev; });
    files = std::make_unique<FileManagerDesktop>(dataDir.string(), resDir.string());
    files->Initialize();
  }
  void TearDown() override {
    manager.reset();
    http.reset();  // its kept-alive connections would hold the server's stop for seconds
    server.Stop();
    Server::ResourceText::SetFolderOverride({});
  }

  // The host list document of all hosts in order, with a stamp.
  std::string HostsJson(int64_t stamp, std::vector<int> order = {0, 1, 2}) const {
    nlohmann::json doc;
    doc["meta"] = {{"lastupdate", stamp}, {"count", order.size()}};
    doc["servers"] = nlohmann::json::array();
    for (int i : order) doc["servers"].push_back(server.Host(i));
    return doc.dump();
  }
  void WriteBuiltInHosts(int64_t stamp = 0) { WriteText(resDir / "Configs" / "servers.json", HostsJson(stamp)); }

  Server::ServerManager& Make(engine::Event<>* session = nullptr, engine::ThreadPool* pool = nullptr) {
    manager = std::make_unique<Server::ServerManager>(*files, loop, config, session, http.get(), pool);
    return *manager;
  }

  bool Settled() const {
    std::vector<std::string> held = server.HeldUrls();
    for (const auto& transfer : http->ActiveTransfers()) {
      if (transfer->IsAbortRequested()) return false;  // ends within a worker poll
      auto it = std::find(held.begin(), held.end(), transfer->Url());
      if (it == held.end()) return false;
      held.erase(it);
    }
    return true;
  }
  void WaitSettled() {
    if (manager) {
      ASSERT_TRUE(manager->WaitForBackgroundWork(10.0));
    }
    for (int i = 0; i < 400 && !Settled(); ++i) http->WaitForCompletion(http->CompletionCount(), 0.025);
    ASSERT_TRUE(Settled()) << "transfers did not settle";
  }
  // One frame, then one second of clock.
  void Frame() {
    WaitSettled();
    loop.RunFrame();
    clock.Advance(1.0);
  }
  // Frames until done() holds; false after maxFrames.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 60) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Frames until the manager's routines have all ended.
  bool RunIdle(int maxFrames = 60) {
    return FramesUntil([&] { return manager->Host().RunningCount() == 0 && http->ActiveCount() == 0; }, maxFrames);
  }

  TempFolder root;
  fs::path dataDir, resDir;
  test_support::DbFaultServer server;
  engine::ManualClockSource clock;
  engine::FrameLoop loop;
  std::unique_ptr<engine::HttpWorker> http = std::make_unique<engine::HttpWorker>();
  engine::ScopedPrefsStore prefs;
  Server::ServerConfig config;
  std::string postfix;
  bool dev = false;
  std::unique_ptr<FileManagerDesktop> files;
  std::unique_ptr<Server::ServerManager> manager;
  LogCapture log;
};

}  // namespace server_test
