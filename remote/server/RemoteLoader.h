#pragma once
// Loads one server file per key, keeps a copy in the key's cache file and hands the caller the
// file converted into a usable object. The first request for a key reads the cached copy when
// there is one and downloads the file otherwise; requests for a key that is loading share that
// load. Loads run one at a time in request order; file reads and writes run on worker threads.
// Bytes that do not convert are neither delivered nor cached.
//
// KeyType provides Path() (the cache file), Url() (the server file name, may be empty) and ==.
// ResultType is a nullable handle (a std::shared_ptr): null means "nothing".
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "engine/files/FileIO.h"
#include "foundation/threading/CoroutineCaller.h"
#include "remote/server/ServerManager.h"
#include "remote/server/WorkCounter.h"

namespace Server {

template <class KeyType, class ResultType>
class RemoteLoader {
 public:
  using Callback = std::function<void(ResultType)>;
  static constexpr int DownloadTimeout = 30;

  // The loader's routines run on its own host on the server manager's frame loop; file work on
  // pool (the application's pool when none is given).
  explicit RemoteLoader(ServerManager& serverManager, engine::ThreadPool* pool = nullptr)
      : _serverManager(serverManager),
        _host(serverManager.Host().Loop()),
        _pool(pool ? *pool : *engine::ThreadPool::Instance()),
        _loadQueue(_host, true) {}
  virtual ~RemoteLoader() { _host.StopAll(); }
  RemoteLoader(const RemoteLoader&) = delete;
  RemoteLoader& operator=(const RemoteLoader&) = delete;

  void Get(const KeyType& key, Callback callback) {
    for (const auto& load : _loadingIconMap) {
      if (load->Key == key) {
        if (callback) load->Callbacks.push_back(std::move(callback));
        return;
      }
    }
    auto load = std::make_shared<LoadData>(LoadData{key, {}, std::make_shared<ServerManager::RequestState>()});
    if (callback) load->Callbacks.push_back(std::move(callback));
    _loadingIconMap.push_back(load);
    _loadQueue.Append(LoadIcon(load));
  }

  void CancelLoadIcon(const KeyType& key) {
    auto it = std::find_if(_loadingIconMap.begin(), _loadingIconMap.end(),
                           [&](const std::shared_ptr<LoadData>& l) { return l->Key == key; });
    if (it == _loadingIconMap.end()) return;
    std::shared_ptr<LoadData> load = *it;
    _loadingIconMap.erase(it);
    load->RequestState->ShouldCancel = true;
    Deliver(*load, nullptr);
  }

  void RemoveLoadedIconCache(const KeyType& key) {
    CancelLoadIcon(key);
    const std::string path = key.Path();
    if (!path.empty() && engine::FileIO::Exists(path)) engine::FileIO::Delete(path);
  }

  size_t PendingCount() const { return _loadingIconMap.size(); }
  // Blocks until no file read or write is running on a worker; false on timeout (tests, tools).
  bool WaitForFileWork(double timeoutSeconds) const {
    return _work->WaitIdle(timeoutSeconds);
  }
  engine::RoutineHost& Host() { return _host; }

 protected:
  // Null when the bytes are no usable file.
  virtual ResultType Convert(const std::vector<uint8_t>& bytes) = 0;

 private:
  struct LoadData {
    KeyType Key;
    std::vector<Callback> Callbacks;
    std::shared_ptr<ServerManager::RequestState> RequestState;
  };
  // What a worker hands back; shared so that a worker outliving the loader writes into it safely.
  struct FileJob {
    std::atomic<bool> done{false};
    std::optional<std::vector<uint8_t>> bytes;
  };

  static void Deliver(LoadData& load, const ResultType& result) {
    std::vector<Callback> callbacks = std::move(load.Callbacks);
    load.Callbacks.clear();
    for (auto& callback : callbacks) callback(result);
  }

  engine::Routine LoadIcon(std::shared_ptr<LoadData> load) {
    const std::string path = load->Key.Path();
    std::optional<std::vector<uint8_t>> bytes;
    if (!path.empty() && engine::FileIO::Exists(path)) {
      auto job = std::make_shared<FileJob>();
      const size_t cap = _serverManager.GetLimits().MaxFileBytes;
      _work->Begin();
      _pool.Run(
          [job, path, cap, work = _work] {
            std::vector<uint8_t> read;
            if (engine::FileIO::ReadAllBytes(path, read, cap)) job->bytes = std::move(read);
            job->done.store(true, std::memory_order_release);
            work->End();
          });
      co_await engine::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
      bytes = std::move(job->bytes);
    }
    ResultType result{};
    if (bytes) result = Convert(*bytes);
    const std::string url = load->Key.Url();
    if (!result && !url.empty()) {
      bool came = false;
      std::optional<std::vector<uint8_t>> downloaded;
      _serverManager.GetBytesAsync(url, DownloadTimeout, load->RequestState,
                                   [&came, &downloaded](std::optional<std::vector<uint8_t>> b) {
                                     downloaded = std::move(b);
                                     came = true;
                                   });
      co_await engine::WaitUntil([&came] { return came; });
      if (downloaded) result = Convert(*downloaded);
      if (result && !path.empty()) {  // only what converts is kept
        auto job = std::make_shared<FileJob>();
        auto data = std::make_shared<std::vector<uint8_t>>(std::move(*downloaded));
        _work->Begin();
        _pool.Run(
            [job, path, data, work = _work] {
              engine::FileIO::WriteAllBytesAtomic(path, *data);  // a failed write only costs a download later
              job->done.store(true, std::memory_order_release);
              work->End();
            });
        co_await engine::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
      }
    }
    std::erase(_loadingIconMap, load);
    Deliver(*load, result);
  }

  ServerManager& _serverManager;
  engine::RoutineHost _host;
  engine::ThreadPool& _pool;
  CoroutineCaller _loadQueue;
  std::vector<std::shared_ptr<LoadData>> _loadingIconMap;
  std::shared_ptr<WorkCounter> _work = std::make_shared<WorkCounter>();
};

}  // namespace Server
