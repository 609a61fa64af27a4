/*
 * Keeps the layout files on disk in step with the server's level catalogue. A catalogue change
 * fills a queue, and a single download loop takes one entry at a time: fetch the bytes, write the
 * file, merge the entry, then go on to the next. When the queue runs empty the catalogue is saved.
 * Files are written and entries merged on a worker, while the queue and the loop's flags are
 * handled outside it. Initialize must come before any download, and Dispose ends the loop.
 */
#include "progression/levels/LevelsManager.h"

#include <algorithm>
#include <span>

#include "engine/core/CompositeFormat.h"
#include "engine/files/FileIO.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/server/ServerManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"

LevelsManager::LevelsManager(IFileManager& fileManager, Server::ServerManager& serverManager, engine::RoutineHost& host,
                             engine::ThreadPool& pool)
    : _fileManager(fileManager), _serverManager(serverManager), _host(host), _pool(pool) {}

LevelsManager::~LevelsManager() { Dispose(); }

std::string LevelsManager::LayoutFileName(int32_t id) { return engine::Format("levels.levels.{0}.level.file", id); }

void LevelsManager::Initialize() {
  if (_asyncCaller) return;
  _asyncCaller = std::make_unique<AsyncCaller>(true, _host, _pool);
  _levelsContainer = _serverManager.LoadDb<LevelsContainer>(_fileManager.LevelsDbPath(), LevelsResource, true);
  // With no stored catalogue an empty one is used, so each entry the server offers counts as new
  // and is downloaded.
  if (!_levelsContainer) _levelsContainer = std::make_unique<LevelsContainer>();
  // Subscribed before the catalogue is registered for updates below, so that no report is raised
  // without a listener.
  _onLevelUpdated = _levelsContainer->OnLevelUpdated.Subscribe(
      [this](const LevelsContainer::Map& changed) { OnLevelsChanged(changed); });
  _serverManager.SetForUpdate(_levelsContainer.get(), std::string());
  _isInited = true;
}

// The order matters. New reports and the retry are stopped first, and ending the lifetime turns
// late callbacks into no-ops. The worker queue goes next, while the container its merge group
// points to still exists. The destructor calls this again, and the lifetime check makes that
// harmless.
void LevelsManager::Dispose() {
  if (!_lifetime.IsAlive()) return;
  _onLevelUpdated.Unsubscribe();
  _retry.Stop();
  _lifetime.End();
  _asyncCaller.reset();  // waits for a write in flight
  if (_levelsContainer) _serverManager.RemoverDb(_levelsContainer.get());
}

bool LevelsManager::IsLevelExists(int32_t id) const { return _levelsContainer && _levelsContainer->Contains(id); }

void LevelsManager::CopyLevelFromStreamingAssets(int32_t levelId, bool replace, std::function<void()> endCallback) {
  _fileManager.CopeLevelFromSteamingAssets(levelId, replace, std::move(endCallback));
}

void LevelsManager::CopyLevelsFromStreamingAssets() {
  if (!_levelsContainer) return;
  for (const auto& [key, info] : _levelsContainer->LevelInfos()) _fileManager.CopeLevelFromSteamingAssets(key, false, nullptr);
}

// Entries are equal only when both key and time match, so a newer change to a level already
// waiting is queued as well.
void LevelsManager::Enqueue(const Levels::LevelInfo& info) {
  if (_inFlight == info) return;
  if (std::find(_updatingDataFromServer.begin(), _updatingDataFromServer.end(), info) == _updatingDataFromServer.end())
    _updatingDataFromServer.push_back(info);
}

void LevelsManager::OnLevelsChanged(const LevelsContainer::Map& changed) {
  for (const auto& [key, info] : changed) Enqueue(info);
  // _loopActive allows only one chain of downloads. An empty report still starts the loop, which
  // finds nothing to fetch and goes straight to saving the catalogue.
  if (_loopActive) return;  // the running loop takes them
  _loopActive = true;
  DownloadDataFromServer();
}

// One step of the loop. It is called again after each finished file and after an offline wait, and
// it ends the loop when the queue is empty.
void LevelsManager::DownloadDataFromServer() {
  if (!_lifetime.IsAlive()) return;
  if (_updatingDataFromServer.empty()) {
    _loopActive = false;
    if (!_serverManager.SaveDbLocal(_levelsContainer.get(), _fileManager.LevelsDbPath()))
      DDebug::LogError("The level catalogue could not be saved");
    return;
  }
  if (!NetworkConnectionChecker::IsConnected()) {
    // The entry stays at the front and _loopActive stays true, so changes reported during the wait
    // join the queue without starting a second loop.
    _retry = _host.Start(RetryLater());
    return;
  }
  const Levels::LevelInfo info = _updatingDataFromServer.front();
  _updatingDataFromServer.pop_front();
  // The entry has left the queue, so this is what lets Enqueue recognise it and refuse a duplicate
  // while it downloads.
  _inFlight = info;
  _serverManager.GetBytesAsync(LayoutFileName(info.Key), DownloadTimeoutSeconds,
                               std::make_shared<Server::ServerManager::RequestState>(),
                               [this, life = _lifetime.Handle(), info](std::optional<std::vector<uint8_t>> bytes) {
                                 if (!life.IsAlive()) return;
                                 OnDownloaded(info, std::move(bytes));
                               });
}

engine::Routine LevelsManager::RetryLater() {
  co_await engine::WaitSecondsRealtime(OfflineRetrySeconds);
  DownloadDataFromServer();
}

void LevelsManager::OnDownloaded(const Levels::LevelInfo& info, std::optional<std::vector<uint8_t>> bytes) {
  if (!bytes || bytes->empty()) {
    // Must be cleared before Enqueue, which would otherwise take the entry for one still in flight
    // and drop it.
    _inFlight.reset();
    DDebug::LogWarning([&] {
      return engine::Format("The layout of level {0} did not download; it waits for the next catalogue change", info.Key);
    });
    Enqueue(info);
    // Stopping here also leaves the entries behind this one waiting, until OnLevelsChanged starts
    // the loop again.
    _loopActive = false;
    return;
  }
  auto shared = std::make_shared<std::vector<uint8_t>>(std::move(*bytes));
  const std::string path = _fileManager.GetLevelSourcePath(info.Key);
  auto written = std::make_shared<bool>(false);
  // Three groups follow that depend on their order: write the file, merge the entry, then continue
  // the loop on the main thread. They share the written flag, which the first sets and the other
  // two read.
  _asyncCaller->Append(
      [path, shared, written] {
        const auto result = engine::FileIO::WriteAllBytesAtomic(path, std::span<const uint8_t>(*shared));
        *written = static_cast<bool>(result);
        if (!*written) DDebug::LogErrorFormat("The layout {0} could not be written", path);
      },
      false);
  // The merge group takes the container pointer instead of this and has no lifetime check. That
  // holds because Dispose resets the queue before the container is destroyed.
  LevelsContainer* container = _levelsContainer.get();
  ++*_fileWork;
  _asyncCaller->Append(
      [container, info, written, work = _fileWork] {
        // Merged only after a successful write, so a new level does not count as existing without
        // its layout. After a failure the old time stays, and the level still counts as out of
        // date.
        if (*written) container->MergeLevelInfo(info);
        --*work;
      },
      false);
  _asyncCaller->Append(
      [this, life = _lifetime.Handle(), info, written] {
        if (!life.IsAlive()) return;
        _inFlight.reset();
        if (!*written) {  // asked for again with the next change (or the next start)
          Enqueue(info);
          _loopActive = false;
          return;
        }
        // Goes on to the next entry, or saves the catalogue with the merged entries if this was
        // the last.
        DownloadDataFromServer();
      },
      true);
}
