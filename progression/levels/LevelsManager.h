#pragma once
// Keeps the level catalogue and downloads the layouts it lacks. When the server's catalogue
// reports new or changed levels, their layout files are downloaded one at a time into the levels
// folder ("{id}.fm", the bytes as sent, through an atomic replace), and each entry joins the
// catalogue once its file is written. The catalogue's cache file is saved only when nothing is
// left to download and nothing is in flight, so a layout that failed is asked for again at the
// next start (the older cache still lacks it).
//
// One download loop at a time: a change while a request, its writes or the offline retry are
// pending only queues its entries; the running loop takes them.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "foundation/threading/AsyncCaller.h"
#include "progression/levels/LevelsContainer.h"
#include <atomic>

class IFileManager;
namespace Server {
class ServerManager;
}

class LevelsManager {
 public:
  static constexpr const char* LevelsResource = "Configs/levels";
  static constexpr double OfflineRetrySeconds = 10.0;
  static constexpr int DownloadTimeoutSeconds = 15;

  LevelsManager(IFileManager& fileManager, Server::ServerManager& serverManager, engine::RoutineHost& host,
                engine::ThreadPool& pool);
  ~LevelsManager();
  LevelsManager(const LevelsManager&) = delete;
  LevelsManager& operator=(const LevelsManager&) = delete;

  // Loads the catalogue (cache file, else the built-in one), registers it for the server refresh
  // and sets IsInited.
  void Initialize();
  void Dispose();

  // True once a catalogue was loaded at start-up; stays so for the run.
  static bool IsInited() { return _isInited; }
  static void ResetStatics() { _isInited = false; }

  bool IsLevelExists(int32_t id) const;
  // Copies the shipped layout of the id into the levels folder (replacing a file there only when
  // asked to), then calls endCallback.
  void CopyLevelFromStreamingAssets(int32_t levelId, bool replace, std::function<void()> endCallback);
  // The same, never replacing, for every id of the catalogue.
  void CopyLevelsFromStreamingAssets();

  // The server's storage path of a layout.
  static std::string LayoutFileName(int32_t id);

  LevelsContainer* Container() const { return _levelsContainer.get(); }
  size_t QueuedCount() const { return _updatingDataFromServer.size(); }
  bool IsDownloading() const { return _loopActive; }
  // A downloaded layout's write and merge are queued or running on a worker (tests, tools).
  bool HasFileWork() const { return _fileWork->load() > 0; }

 private:
  void OnLevelsChanged(const LevelsContainer::Map& changed);
  // Queues the entry unless an equal one waits or is being downloaded.
  void Enqueue(const Levels::LevelInfo& info);
  void DownloadDataFromServer();
  void OnDownloaded(const Levels::LevelInfo& info, std::optional<std::vector<uint8_t>> bytes);
  engine::Routine RetryLater();

  IFileManager& _fileManager;
  Server::ServerManager& _serverManager;
  engine::RoutineHost& _host;
  engine::ThreadPool& _pool;
  std::unique_ptr<LevelsContainer> _levelsContainer;
  std::deque<Levels::LevelInfo> _updatingDataFromServer;
  std::optional<Levels::LevelInfo> _inFlight;  // taken from the queue, its file not yet written
  engine::Subscription _onLevelUpdated;
  engine::RoutineHandle _retry;
  // A loop is between its start and its end: a request, its writes or the offline retry pending.
  bool _loopActive = false;
  engine::Lifetime _lifetime;
  std::shared_ptr<std::atomic<int>> _fileWork = std::make_shared<std::atomic<int>>(0);
  // Last: destroyed first, waiting for a write in flight while the catalogue still exists.
  std::unique_ptr<AsyncCaller> _asyncCaller;

  static inline bool _isInited = false;
};
