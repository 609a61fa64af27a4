/*
 * Keeps the registered records in step with the database servers and downloads files and texts on
 * request, as routines on one host. Initialize loads the host list and starts a refresh, which
 * each new session repeats: the host list is asked for first, then the records, and an answer is
 * merged only when it is newer. Refreshes and downloads both end in SendRequest, which runs one
 * transfer under its own deadlines. Records can disappear while a routine waits, so holder->Data()
 * is checked again after waits.
 */
#include "remote/server/ServerManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "engine/core/MainThread.h"
#include "foundation/utilities/UriExtensions.h"

namespace Server {

ServerManager::ServerManager(IFileManager& fileManager, engine::FrameLoop& loop, ServerConfig& serverConfig,
                             engine::Event<>* newSession, engine::HttpWorker* http, engine::ThreadPool* pool)
    : _fileManager(fileManager),
      _host(loop),
      _serverConfig(serverConfig),
      _newSession(newSession),
      _http(http ? *http : engine::HttpWorker::Shared()),
      _pool(pool) {}

ServerManager::~ServerManager() {
  Dispose();
}

void ServerManager::Initialize() {
  _dbServers = std::make_shared<DbWrapper<ServersInfo>>(_fileManager.ServersDbPath(), "Configs/servers");
  _dbServers->LoadLocal();
  if (!_dbServers->Get()) {
    // Neither cache nor resource: an empty list (no stamp) still takes the main server's.
    DDebug::LogError("ServerManager: no host list in the cache or the resources");
    // UpdateDb ends at once for a holder without data, so a list object must exist before the
    // first refresh.
    _dbServers = std::make_shared<DbWrapper<ServersInfo>>(_fileManager.ServersDbPath(),
                                                          std::make_unique<ServersInfo>());
  }
  // UpdateAllDbs does nothing without this queue, so it is made before the first refresh and
  // before the session event can call it.
  _refreshQueue = std::make_unique<CoroutineCaller>(_host, true);
  UpdateAllDbs();
  if (_newSession) _sessionSubscription = _newSession->Subscribe([this] { UpdateAllDbs(); });
}

// Unsubscribing comes first so that a new session cannot queue work while the rest is taken down.
// Without its queue, a later UpdateAllDbs returns at once. The destructor calls this too, so it
// has to bear running twice.
void ServerManager::Dispose() {
  _sessionSubscription.Unsubscribe();
  _refreshQueue.reset();
  _host.StopAll();  // aborts the transfers in flight (see SendRequest)
  _downloads.clear();
}

// Records are matched by address, not by content. The null check is needed because a holder whose
// record is gone also has null Data() and would match.
std::shared_ptr<DbHolder> ServerManager::FindRegistered(const AInfoFromServer* info) const {
  if (!info) return nullptr;
  for (const auto& holder : _dbs) {
    if (holder->Data() == info) return holder;
  }
  return nullptr;
}

bool ServerManager::SaveDbLocal(const AInfoFromServer* infoFromServer) {
  std::shared_ptr<DbHolder> holder = FindRegistered(infoFromServer);
  return holder ? holder->Save() : false;
}

bool ServerManager::SaveDbLocalInBackground(const AInfoFromServer* infoFromServer) {
  std::shared_ptr<DbHolder> holder = FindRegistered(infoFromServer);
  return holder ? SaveInBackground(*holder) : false;
}

void ServerManager::RemoverDb(const AInfoFromServer* infoFromServer) {
  auto it = std::find_if(_dbs.begin(), _dbs.end(), [&](const std::shared_ptr<DbHolder>& h) {
    return infoFromServer && h->Data() == infoFromServer;
  });
  if (it != _dbs.end()) _dbs.erase(it);
}

// Starts a fresh round in place of what is still queued, so sessions that follow each other
// quickly do not pile up refreshes. The host list goes in ahead of the records because their
// requests use its hosts.
void ServerManager::UpdateAllDbs() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_refreshQueue) return;
  // Records destroyed without RemoverDb leave empty holders behind; drop them here.
  std::erase_if(_dbs, [](const std::shared_ptr<DbHolder>& h) { return !h->Data(); });
  // These holders are only pruned here; the loop below refreshes those in _dbs.
  std::erase_if(_notUpdatingCache, [](const std::shared_ptr<DbHolder>& h) { return !h->Data(); });
  _refreshQueue->ClearQueue();
  _refreshQueue->Append(UpdateDb(_dbServers, true));
  bool first = true;
  for (const auto& holder : _dbs) {
    if (!holder->Data()) continue;
    if (first) {
      _refreshQueue->Append(UpdateDb(holder, false));
      first = false;
    } else {
      _refreshQueue->Join(UpdateDb(holder, false));
    }
  }
}

std::vector<std::string> ServerManager::GetHosts() const {
  const ServersInfo* list = HostList();
  return list ? list->Hosts() : std::vector<std::string>();
}

// Without hosts the result is a path with no server, such as "/db/".
std::string ServerManager::FirstDbPath() const {
  const auto hosts = GetHosts();
  return (hosts.empty() ? std::string() : hosts.front()) + "/" + _serverConfig.DbPrefix() + "/";
}

std::string ServerManager::MainDbPath() const {
  return MainHost() + "/" + _serverConfig.DbPrefix() + "/";
}

// Returns an empty string for a refused name, which BuildAddress passes on and SendRequest treats
// as a failure. Segments are encoded one at a time so that the slashes between them stay
// separators. As in "a/" or "/a", an empty segment refuses the whole name.
std::string ServerManager::EncodeName(std::string_view name) {
  if (name.empty() || name.size() > MaxNameLength) return {};
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return {};
    if (!out.empty()) out += '/';
    for (char ch : segment) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 0x20 || c == 0x7F) return {};
    }
    out += UriExtensions::PercentEncode(segment);
    start = end + 1;
  }
  return out;
}

// The postfix applies to texts only: with host H, prefix "db" and postfix "_x", the text "users"
// becomes H/db_x/users, while a file of that name stays at H/db/users.
std::string ServerManager::BuildAddress(const std::string& host, std::string_view name,
                                        bool isTextResponse) const {
  const std::string encoded = EncodeName(name);
  if (encoded.empty()) return {};
  return host + "/" + _serverConfig.DbPrefix() +
         (isTextResponse ? _serverConfig.DbPostfix() : std::string()) + "/" + encoded;
}

// Equal stamps count as not newer, so an unchanged document causes neither a save nor a
// notification. The record is saved, or at least encoded, before listeners run, so changes they
// make to it are not part of that save.
void ServerManager::Merge(DbHolder& holder, std::unique_ptr<AInfoFromServer> fresh) {
  AInfoFromServer* live = holder.Data();
  if (!live || !fresh) return;
  if (holder.LastUpdated() < fresh->LastUpdated()) {
    live->Merge(fresh.get());
    SaveInBackground(holder);
    live->InvokeOnUpdated();
  }
  // What the merge left in the copy can be large; free it off the main thread.
  if (_pool && fresh) {
    // The shared_ptr around the unique_ptr makes the closure copyable.
    auto rest = std::make_shared<std::unique_ptr<AInfoFromServer>>(std::move(fresh));
    _pool->Run([rest] { rest->reset(); });
  }
}

// With a pool, true means the bytes were encoded and the write was queued, not that the file is
// written; without one, it is the result of the save itself.
bool ServerManager::SaveInBackground(DbHolder& holder) {
  if (!_pool) return holder.Save();
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  // Encoding stays on the calling thread, so the worker gets finished bytes and never touches a
  // record that may change or go.
  if (!holder.Encode(*bytes)) return false;
  const std::string path = holder.LocalPath();
  // The ticket is taken here, in the order of the saves, because workers may reach their writes in
  // another order.
  const uint64_t ticket = CacheFileWriter::Issue(path);
  _work->Begin();
  _pool->Run([path, ticket, bytes, work = _work] {
    CacheFileWriter::Write(path, ticket, *bytes);
    work->End();
  });
  return true;
}

// Fetches one record's document and merges it. The holder is shared with the routine, so removing
// it from _dbs during a wait does not destroy it, though its record may go.
engine::Routine ServerManager::UpdateDb(std::shared_ptr<DbHolder> holder, bool onlyFromMainHost) {
  if (!holder || !holder->Data()) co_return;
  const std::string dbUrl = holder->DbUrl();
  const int timeout = holder->ServerTimeout();
  // Stays empty when there are no hosts to ask, which ends the refresh just as a failed request
  // does.
  std::optional<RequestResult> result;
  if (onlyFromMainHost) {
    result.emplace();
    co_await SendRequest(MainHost(), dbUrl, timeout, true, nullptr, &*result);
  } else {
    co_await SendRequestForAllHosts(dbUrl, timeout, true, nullptr, &result);
  }
  if (!result || !result->IsSuccess) co_return;
  if (!holder->Data()) co_return;  // the record went while its request ran
  std::string error;
  std::unique_ptr<AInfoFromServer> fresh;
  if (_pool && result->ResultString.size() >= ParseOnWorkerBytes) {
    // A large document would stall frames; only the merge needs the main thread.
    struct ParseJob {
      std::string text;
      std::unique_ptr<AInfoFromServer> record;
      std::string error;
      std::atomic<bool> done{false};
    };
    auto job = std::make_shared<ParseJob>();
    // The text moves into the job because the routine's own frame can be destroyed by Dispose
    // while the worker still parses. The shared job and parser outlive it for the same reason.
    job->text = std::move(result->ResultString);
    std::shared_ptr<const DbHolder> parser = holder;
    _work->Begin();
    _pool->Run([job, parser, work = _work] {
      job->record = parser->Parse(job->text, job->error);
      // The release store pairs with the acquire load in the wait below, so record and error are
      // fully visible once done is seen.
      job->done.store(true, std::memory_order_release);
      work->End();
    });
    co_await engine::WaitUntil([&job] { return job->done.load(std::memory_order_acquire); });
    fresh = std::move(job->record);
    error = std::move(job->error);
    // The record may have gone during the parse, which is a second wait after the request.
    if (!holder->Data()) co_return;
  } else {
    fresh = holder->Parse(result->ResultString, error);
  }
  if (!error.empty()) {
    DDebug::LogError("Error JSON Deserialize: " + error);
    co_return;
  }
  Merge(*holder, std::move(fresh));
}

// Asks the hosts in order until one succeeds. A failure is stored as well, so afterwards *out is
// empty only when there were no hosts. Failed hosts add up in time: if the first runs into its
// deadline, the second starts with a full timeout of its own.
engine::Routine ServerManager::SendRequestForAllHosts(std::string dbUrl, int timeout, bool isTextResponse,
                                                      std::shared_ptr<RequestState> state,
                                                      std::optional<RequestResult>* out) {
  // This is a copy, so a host list merged or reordered during a wait does not disturb the loop.
  const std::vector<std::string> hosts = GetHosts();
  if (hosts.empty()) co_return;
  for (const std::string& host : hosts) {
    RequestResult result;
    co_await SendRequest(host, dbUrl, timeout, isTextResponse, state, &result);
    if (result.IsSuccess) {
      // The host list is written to its cache only when SetSuccessHost returns true, not after
      // each request.
      if (ServersInfo* list = _dbServers ? _dbServers->Get() : nullptr; list && list->SetSuccessHost(host)) {
        _dbServers->Save();
      }
      *out = std::move(result);
      co_return;
    }
    *out = std::move(result);
  }
}

// Seconds a transfer may take to show its first progress. For a file with timeout 30, half is 15
// seconds, which applies unless MinBytesStartSeconds is larger.
double ServerManager::StartDeadlineSeconds(int timeout, bool isTextResponse) {
  return isTextResponse ? TextStartSeconds : std::max(MinBytesStartSeconds, timeout / 2.0);
}

engine::HttpRequest ServerManager::MakeRequest(std::string address, int timeout, bool isTextResponse) const {
  engine::HttpRequest request;
  request.url = std::move(address);
  // A timeout of zero or less counts as one second; SendRequest applies the same minimum to its
  // end deadline.
  const long timeoutMs = std::max(1, timeout) * 1000L;
  request.totalTimeoutMs = timeoutMs;
  const auto startMs = static_cast<long>(std::ceil(StartDeadlineSeconds(timeout, isTextResponse) * 1000.0));
  // The start deadline can exceed a short total timeout, so connecting is capped at the smaller of
  // the two.
  request.connectTimeoutMs = std::min(timeoutMs, startMs);
  request.lowSpeedBytesPerSecond = 0;
  request.lowSpeedSeconds = 0;
  request.maxBodyBytes = isTextResponse ? _limits.MaxTextBytes : _limits.MaxFileBytes;
  return request;
}

// Makes one attempt at one host. The result is reset to a failure first, so each early exit
// reports one without further work. out points into the awaiting routine's frame, which has to
// stay alive until this one ends.
engine::Routine ServerManager::SendRequest(std::string host, std::string dbUrl, int timeout,
                                           bool isTextResponse, std::shared_ptr<RequestState> state,
                                           RequestResult* out) {
  *out = RequestResult{};
  const std::string address = BuildAddress(host, dbUrl, isTextResponse);
  if (address.empty()) {
    DDebug::LogWarning(
        [&] { return "ServerManager.SendRequest refused the name \"" + dbUrl.substr(0, 80) + "\""; });
    co_return;
  }
  engine::HttpRequest request = MakeRequest(address, timeout, isTextResponse);

  // A routine stopped in the middle (the service going) must not leave its transfer running.
  struct AbortOnExit {
    std::shared_ptr<engine::HttpTransfer> transfer;
    ~AbortOnExit() {
      if (transfer && !transfer->IsDone()) transfer->Abort();
    }
  } guard{_http.Start(std::move(request))};
  engine::HttpTransfer& transfer = *guard.transfer;

  const engine::FrameClock& clock = _host.Clock();
  const double startTime = clock.RealtimeSinceStartup();
  // The transfer's own total limit, counted on the game's clock as well (a stalled body).
  const double endDeadline = startTime + std::max(1, timeout);
  const double startDeadline = startTime + StartDeadlineSeconds(timeout, isTextResponse);
  uint64_t previousBytes = 0;
  float previousProgress = 0;
  bool started = false;
  // Progress, cancelling and deadlines are looked at about once a second, so a start deadline of
  // 2.5 seconds takes effect at about 3.
  while (!transfer.IsDone()) {
    co_await engine::WaitSecondsRealtime(1.0);
    // A transfer that ended during the wait is judged by its response, even if a deadline passed
    // or cancelling was asked for meanwhile.
    if (transfer.IsDone()) break;
    const uint64_t bytes = transfer.DownloadedBytes();
    const float progress = transfer.Progress();
    // Once set, this stays set: the start deadline no longer applies and only the end deadline can
    // stop a slow or stalled body.
    if (bytes > previousBytes || progress > previousProgress) started = true;
    if (state && state->ShouldCancel) {
      transfer.Abort();
      co_return;
    }
    const double now = clock.RealtimeSinceStartup();
    if ((!started && now >= startDeadline) || now >= endDeadline) {
      transfer.Abort();
      co_return;
    }
    previousBytes = bytes;
    previousProgress = progress;
    if (state) state->Progress = progress;
  }
  const engine::HttpResponse& response = transfer.Response();
  DDebug::LogFormat(
      "ServerManager.SendRequest updated server={0} db={1}; isDone={2}; isHttpError={3}; isNetworkError={4}; "
      "downloadedBytes={5}",
      host, dbUrl, transfer.IsDone(), transfer.IsHttpError(), transfer.IsNetworkError(),
      response.body.size());
  // An empty body counts as a failure even with a good status, so the next host gets its turn.
  if (transfer.IsHttpError() || transfer.IsNetworkError() || response.body.empty()) co_return;
  if (state) state->Progress = 1.0f;
  if (!isTextResponse && state) {
    // Hosts may hold different ages of a file. If the state already took one from noon, a copy
    // from eleven is a failure and the next host is asked; an equal date is accepted. Without a
    // readable date the file is taken and the remembered date stays.
    if (auto seconds = engine::ParseHttpDate(response.Header("Last-Modified"))) {
      const engine::DateTime modified = engine::DateTime::FromUnixSeconds(*seconds);
      if (state->LastModifiedSaved.Ticks() > modified.Ticks()) co_return;  // older than one already taken
      state->LastModifiedSaved = modified;
    }
  }
  out->IsSuccess = true;
  if (isTextResponse) {
    out->ResultString = response.body;
  } else {
    out->ResultBytes = Bytes(response.body.begin(), response.body.end());
  }
}

// done is called for failures as well as successes, but not when Dispose stops the routine in the
// middle.
engine::Routine ServerManager::Download(std::string name, int timeout, bool isText,
                                        std::shared_ptr<RequestState> state,
                                        std::function<void(std::optional<RequestResult>)> done) {
  std::optional<RequestResult> result;
  co_await SendRequestForAllHosts(std::move(name), timeout, isText, std::move(state), &result);
  if (done) done(std::move(result));
}

void ServerManager::StartDownload(engine::Routine routine) {
  // Finished handles are dropped at each new download, which keeps the list from growing with
  // every request made.
  std::erase_if(_downloads, [](const engine::RoutineHandle& h) { return !h.IsRunning(); });
  engine::RoutineHandle handle = _host.Start(std::move(routine));
  if (handle.IsRunning()) _downloads.push_back(handle);
}

void ServerManager::GetBytesAsync(const std::string& filename, int timeout,
                                  std::shared_ptr<RequestState> state,
                                  std::function<void(std::optional<Bytes>)> callback) {
  StartDownload(Download(filename, timeout, false, std::move(state),
                         [callback = std::move(callback)](std::optional<RequestResult> result) {
                           if (!callback) return;
                           // A failed request and a lack of hosts look the same to the caller:
                           // both give no bytes.
                           if (result && result->IsSuccess) {
                             callback(std::move(result->ResultBytes));
                           } else {
                             callback(std::nullopt);
                           }
                         }));
}

void ServerManager::GetTextAsync(const std::string& dbName, int timeout, std::shared_ptr<RequestState> state,
                                 std::function<void(std::optional<std::string>)> callback) {
  StartDownload(Download(dbName, timeout, true, std::move(state),
                         [callback = std::move(callback)](std::optional<RequestResult> result) {
                           if (!callback) return;
                           // Unlike GetBytesAsync, this does not check IsSuccess: when every host
                           // failed the caller gets an empty text, and nullopt means there was no
                           // host to ask.
                           if (result) {
                             callback(std::move(result->ResultString));
                           } else {
                             callback(std::nullopt);
                           }
                         }));
}

}  // namespace Server
