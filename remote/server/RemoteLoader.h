#pragma once
// Loads one server file per key, keeps a copy in the key's cache file and hands the caller the
// file converted into a usable object. The first request for a key reads the cached copy when
// there is one and downloads the file otherwise; requests for a key that is loading share that
// load. Loads run one at a time in request order and deliver on the main thread in that order.
//
// A file is decoded in two steps: the decoder (from MakeDecoder) runs on a worker thread beside
// the file read or write and turns bytes into a decoded value, or none when they are no usable
// file; Make turns that into the result on the main thread. Bytes that do not decode are not
// cached (a damaged cache file is downloaded again) and are delivered as Make(none) makes them;
// no bytes at all (no cache file, the download failed) deliver the empty result.
//
// A loader destroyed while it loads calls nobody: its downloads are cancelled, their answers find
// the loader's lifetime ended, and its pending callbacks are dropped.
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

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "engine/files/FileIO.h"
#include "foundation/threading/CoroutineCaller.h"
#include "remote/server/ServerManager.h"
#include "remote/server/WorkCounter.h"

namespace Server {

template <class KeyType, class ResultType, class DecodedType>
class RemoteLoader {
 public:
  using Callback = std::function<void(ResultType)>;
  using Bytes = std::vector<uint8_t>;
  // Runs on a worker thread, so it owns everything it needs: the loader may be gone meanwhile.
  using Decoder = std::function<std::optional<DecodedType>(const Bytes&)>;
  static constexpr int DownloadTimeout = 30;

  // The loader's routines run on its own host on the server manager's frame loop; file work on
  // pool (the application's pool when none is given).
  explicit RemoteLoader(ServerManager& serverManager, engine::ThreadPool* pool = nullptr)
      : _serverManager(serverManager),
        _host(serverManager.Host().Loop()),
        _pool(pool ? *pool : *engine::ThreadPool::Instance()),
        _loadQueue(_host, true) {}
  virtual ~RemoteLoader() {
    _lifetime.End();
    for (const auto& load : _loadingIconMap) load->RequestState->ShouldCancel = true;
    _loadingIconMap.clear();
    _host.StopAll();
  }
  RemoteLoader(const RemoteLoader&) = delete;
  RemoteLoader& operator=(const RemoteLoader&) = delete;

  void Get(const KeyType& key, Callback callback) {
    for (const auto& load : _loadingIconMap) {
      if (load->Key == key) {
        if (callback) load->Callbacks.push_back(std::move(callback));
        return;
      }
    }
    auto load =
        std::make_shared<LoadData>(LoadData{key, {}, std::make_shared<ServerManager::RequestState>()});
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
  bool IsPending(const KeyType& key) const {
    return std::any_of(_loadingIconMap.begin(), _loadingIconMap.end(),
                       [&](const std::shared_ptr<LoadData>& l) { return l->Key == key; });
  }
  // Blocks until no file read, decode or write is running on a worker; false on timeout (tests,
  // tools).
  bool WaitForFileWork(double timeoutSeconds) const { return _work->WaitIdle(timeoutSeconds); }
  engine::RoutineHost& Host() { return _host; }

 protected:
  // Main thread, once per load that reads or downloads a file.
  virtual Decoder MakeDecoder() const = 0;
  // Main thread: the result of decoded bytes, or (none) of bytes that did not decode.
  virtual ResultType Make(std::optional<DecodedType> decoded) = 0;
  const ServerManager& Servers() const { return _serverManager; }

 private:
  struct LoadData {
    KeyType Key;
    std::vector<Callback> Callbacks;
    std::shared_ptr<ServerManager::RequestState> RequestState;
  };
  // What a worker hands back; shared so that a worker outliving the loader writes into it safely.
  struct FileJob {
    std::atomic<bool> done{false};
    bool hadBytes = false;
    std::optional<DecodedType> decoded;
  };
  struct DownloadWait {
    bool came = false;
    std::optional<Bytes> bytes;
  };

  static void Deliver(LoadData& load, const ResultType& result) {
    std::vector<Callback> callbacks = std::move(load.Callbacks);
    load.Callbacks.clear();
    for (auto& callback : callbacks) callback(result);
  }

  // Runs work on the pool and returns the job the routine waits for.
  template <class Work>
  std::shared_ptr<FileJob> RunFileJob(Work work) {
    auto job = std::make_shared<FileJob>();
    _work->Begin();
    _pool.Run([job, work = std::move(work), counter = _work]() mutable {
      work(*job);
      job->done.store(true, std::memory_order_release);
      counter->End();
    });
    return job;
  }

  engine::Routine LoadIcon(std::shared_ptr<LoadData> load) {
    const std::string path = load->Key.Path();
    bool hadBytes = false;
    std::optional<DecodedType> decoded;
    if (!path.empty() && engine::FileIO::Exists(path)) {
      const size_t cap = _serverManager.GetLimits().MaxFileBytes;
      auto job = RunFileJob([path, cap, decode = MakeDecoder()](FileJob& out) {
        Bytes read;
        if (!engine::FileIO::ReadAllBytes(path, read, cap)) return;
        out.hadBytes = true;
        out.decoded = decode(read);
      });
      co_await engine::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
      hadBytes = job->hadBytes;
      decoded = std::move(job->decoded);
    }
    const std::string url = load->Key.Url();
    if (!decoded && !url.empty()) {
      auto wait = std::make_shared<DownloadWait>();
      _serverManager.GetBytesAsync(url, DownloadTimeout, load->RequestState,
                                   [wait, alive = _lifetime.Handle()](std::optional<Bytes> bytes) {
                                     if (!alive) return;  // the loader went while its download ran
                                     wait->bytes = std::move(bytes);
                                     wait->came = true;
                                   });
      // A download can take seconds: wait without keeping frames coming (the server's own
      // routine wakes the loop when the transfer ends; the check interval is the latest answer).
      while (!wait->came) co_await engine::WaitUntilWoken([&wait] { return wait->came; }, 0.25);
      if (wait->bytes) {
        // Decoded before it is cached: only what decodes is kept.
        auto bytes = std::make_shared<Bytes>(std::move(*wait->bytes));
        auto job = RunFileJob([path, bytes, decode = MakeDecoder()](FileJob& out) {
          out.hadBytes = true;
          out.decoded = decode(*bytes);
          // A failed write only costs a download later.
          if (out.decoded && !path.empty()) engine::FileIO::WriteAllBytesAtomic(path, *bytes);
        });
        co_await engine::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
        hadBytes = true;
        decoded = std::move(job->decoded);
        // Dropped while its file was being written (the record changed on the server): the
        // owner deleted the cache file already, and the old picture must not come back.
        if (load->RequestState->ShouldCancel && !path.empty() && engine::FileIO::Exists(path)) {
          engine::FileIO::Delete(path);
        }
      }
    }
    std::erase(_loadingIconMap, load);
    ResultType result{};
    if (decoded || hadBytes) result = Make(std::move(decoded));
    Deliver(*load, result);
  }

  engine::Lifetime _lifetime;
  ServerManager& _serverManager;
  engine::RoutineHost _host;
  engine::ThreadPool& _pool;
  CoroutineCaller _loadQueue;
  std::vector<std::shared_ptr<LoadData>> _loadingIconMap;
  std::shared_ptr<WorkCounter> _work = std::make_shared<WorkCounter>();
};

}  // namespace Server
