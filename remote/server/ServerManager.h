#pragma once
// Keeps the server databases current and downloads server files. Owners load a record once with
// LoadDb (cache file, else built-in resource) and register the live record with SetForUpdate;
// at start-up and at every new session each registered record is fetched as JSON from the hosts
// in order, a copy with a greater stamp is merged in, saved to its cache file and OnUpdated is
// raised. The first host that answers moves to the front of the host list, which is itself a
// server database (asked of the main server only).
//
// Everything runs on the main thread as routines on this service's own routine host (on the
// game's frame loop), so nothing of it outlives the service. The transfers themselves run on
// the HTTP worker; routines poll them once a second.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"
#include "engine/http/HttpWorker.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/threading/CoroutineCaller.h"
#include "remote/server/DbWrapper.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServersInfo.h"
#include "remote/server/WorkCounter.h"

namespace Server {

class ServerManager {
 public:
  struct RequestState {
    float Progress = 0;
    engine::DateTime LastModifiedSaved = engine::DateTime::MinValue();
    bool ShouldCancel = false;
  };
  struct RequestResult {
    bool IsSuccess = false;
    std::string ResultString;
    std::optional<std::vector<uint8_t>> ResultBytes;
  };
  using Bytes = std::vector<uint8_t>;

  // Bounds on what a server may send; a longer body fails like a network error.
  struct Limits {
    size_t MaxTextBytes = 4u * 1024u * 1024u;
    size_t MaxFileBytes = 16u * 1024u * 1024u;
  };

  // Seconds before a response must have started.
  static constexpr double TextStartSeconds = 2.0;
  static constexpr double MinBytesStartSeconds = 5.0;
  // No byte within this many seconds gives a request up: 2 s for a text, the larger of 5 s and
  // half the time-out for a file. After its first byte only the time-out ends it.
  static double StartDeadlineSeconds(int timeout, bool isTextResponse);
  // The transfer of one request: the total limit is the time-out; the connect limit is the start
  // deadline (a connect that takes longer could not start in time anyway); no low-speed abort,
  // which would end a slow but living download before its start deadline or its time-out.
  engine::HttpRequest MakeRequest(std::string address, int timeout, bool isTextResponse) const;
  static constexpr size_t MaxNameLength = 256;

  // Documents from this size on are parsed on a worker thread (when there is a pool).
  static constexpr size_t ParseOnWorkerBytes = 64u * 1024u;

  // newSession: the analytics service's new-session event (may be null: no refresh at sessions).
  // pool: where large documents are parsed and refreshed records written to their cache files;
  // without one both happen on the main thread.
  ServerManager(IFileManager& fileManager, engine::FrameLoop& loop, ServerConfig& serverConfig,
                engine::Event<>* newSession = nullptr, engine::HttpWorker* http = nullptr,
                engine::ThreadPool* pool = nullptr);
  ~ServerManager();
  ServerManager(const ServerManager&) = delete;
  ServerManager& operator=(const ServerManager&) = delete;

  void Initialize();
  void Dispose();

  // --- records ---
  template <class T>
  std::unique_ptr<T> LoadDb(const std::string& localPathSave, const std::string& embeddedPath,
                            bool withCache = true);
  template <class T>
  void SetForUpdate(T* infoFromServer, const std::string& localPathSave);
  bool SaveDbLocal(const AInfoFromServer* infoFromServer);
  // As SaveDbLocal, but only the bytes are made here: the file is written on the pool when there
  // is one (a newer write of the file always wins). False for a record that is not registered or
  // does not encode.
  bool SaveDbLocalInBackground(const AInfoFromServer* infoFromServer);
  template <class T>
  bool SaveDbLocal(T* infoFromServer, const std::string& localPathSave);
  void RemoverDb(const AInfoFromServer* infoFromServer);
  void UpdateAllDbs();

  // --- hosts and downloads ---
  std::vector<std::string> GetHosts() const;
  std::string FirstDbPath() const;
  std::string MainDbPath() const;
  const std::string& MainHost() const { return _serverConfig.MainServer(); }
  const ServersInfo* HostList() const { return _dbServers ? _dbServers->Get() : nullptr; }

  void GetBytesAsync(const std::string& filename, int timeout, std::shared_ptr<RequestState> state,
                     std::function<void(std::optional<Bytes>)> callback);
  void GetTextAsync(const std::string& dbName, int timeout, std::shared_ptr<RequestState> state,
                    std::function<void(std::optional<std::string>)> callback);
  template <class T>
  void GetJsonAsync(const std::string& dbName, int timeout, std::shared_ptr<RequestState> state,
                    std::function<void(std::unique_ptr<T>)> callback);

  // host + "/" + prefix + postfix + "/" + the encoded name; empty when the name is refused.
  std::string BuildAddress(const std::string& host, std::string_view name, bool isTextResponse) const;
  // A name from a record or a server document as a request path: '/'-separated segments, none
  // empty, "." or ".."; each segment percent-encoded outside the unreserved characters. Empty
  // when refused (too long, control characters, empty or dot segments).
  static std::string EncodeName(std::string_view name);

  void SetLimits(Limits limits) { _limits = limits; }
  const Limits& GetLimits() const { return _limits; }
  size_t RegisteredCount() const { return _dbs.size(); }
  size_t CachedHolderCount() const { return _notUpdatingCache.size(); }
  engine::RoutineHost& Host() { return _host; }
  // Blocks until parsing and cache writes on the pool have ended; false on timeout (tests, tools).
  bool WaitForBackgroundWork(double timeoutSeconds) const { return _work->WaitIdle(timeoutSeconds); }

 private:
  engine::Routine UpdateDb(std::shared_ptr<DbHolder> holder, bool onlyFromMainHost);
  engine::Routine SendRequestForAllHosts(std::string dbUrl, int timeout, bool isTextResponse,
                                         std::shared_ptr<RequestState> state,
                                         std::optional<RequestResult>* out);
  engine::Routine SendRequest(std::string host, std::string dbUrl, int timeout, bool isTextResponse,
                              std::shared_ptr<RequestState> state, RequestResult* out);
  engine::Routine Download(std::string name, int timeout, bool isText, std::shared_ptr<RequestState> state,
                           std::function<void(std::optional<RequestResult>)> done);
  void StartDownload(engine::Routine routine);
  void Merge(DbHolder& holder, std::unique_ptr<AInfoFromServer> fresh);
  // Saves on the pool when there is one (the bytes are made here, on the main thread).
  bool SaveInBackground(DbHolder& holder);
  std::shared_ptr<DbHolder> FindRegistered(const AInfoFromServer* info) const;

  IFileManager& _fileManager;
  engine::RoutineHost _host;
  ServerConfig& _serverConfig;
  engine::Event<>* _newSession;
  engine::HttpWorker& _http;
  engine::ThreadPool* _pool;
  Limits _limits;
  std::unique_ptr<CoroutineCaller> _refreshQueue;
  std::shared_ptr<DbWrapper<ServersInfo>> _dbServers;
  std::vector<std::shared_ptr<DbHolder>> _dbs;
  std::vector<std::shared_ptr<DbHolder>> _notUpdatingCache;
  std::vector<engine::RoutineHandle> _downloads;
  engine::Subscription _sessionSubscription;
  std::shared_ptr<WorkCounter> _work = std::make_shared<WorkCounter>();
};

template <class T>
std::unique_ptr<T> ServerManager::LoadDb(const std::string& localPathSave, const std::string& embeddedPath,
                                         bool /*withCache: same result either way*/) {
  DbWrapper<T> holder(localPathSave, embeddedPath);
  holder.LoadLocal();
  std::unique_ptr<T> record = holder.Release();
  if (!record) DDebug::LogError("Need to be cached, before using dbs by paths");
  return record;
}

template <class T>
void ServerManager::SetForUpdate(T* infoFromServer, const std::string& localPathSave) {
  if (!infoFromServer || FindRegistered(infoFromServer)) return;
  auto holder = std::make_shared<DbWrapper<T>>(localPathSave, infoFromServer);
  _dbs.push_back(holder);
  if (_refreshQueue) _refreshQueue->Join(UpdateDb(holder, false));
}

template <class T>
bool ServerManager::SaveDbLocal(T* infoFromServer, const std::string& localPathSave) {
  if (!infoFromServer) return false;
  if (SaveDbLocal(static_cast<const AInfoFromServer*>(infoFromServer))) return true;
  for (const auto& holder : _notUpdatingCache) {
    if (holder->Data() == infoFromServer) return holder->Save();  // the one holder for this record
  }
  if (localPathSave.empty()) return false;  // would add a holder on every call
  auto holder = std::make_shared<DbWrapper<T>>(localPathSave, infoFromServer);
  _notUpdatingCache.push_back(holder);
  return holder->Save();
}

template <class T>
void ServerManager::GetJsonAsync(const std::string& dbName, int timeout, std::shared_ptr<RequestState> state,
                                 std::function<void(std::unique_ptr<T>)> callback) {
  GetTextAsync(dbName, timeout, std::move(state),
               [callback = std::move(callback)](std::optional<std::string> text) {
                 if (!callback) return;
                 if (!text || text->empty()) return callback(nullptr);
                 std::string error;
                 std::unique_ptr<T> record = ParseRecord<T>(*text, error);
                 if (!error.empty()) DDebug::LogError("Error JSON Deserialize: " + error);
                 callback(std::move(record));
               });
}

}  // namespace Server
