#pragma once
// Non-blocking HTTP(S) GETs for the main thread: one worker thread drives every transfer through
// a libcurl multi handle; the main thread starts a transfer, polls its progress once in a while
// and reads the response when it is done. libcurl's own defaults wait minutes (connect) or
// forever (a stalled body), so every transfer carries the connect, total and low-speed limits of
// its HttpRequest, runs with NOSIGNAL, and is cancelled through the progress callback.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/http/HttpClient.h"

namespace engine {

class HttpWorker;
struct HttpWorkerCallbacks;

// One transfer, shared between the worker and its caller. Every method may be called from any
// thread; the response is readable once IsDone() is true and never changes after that.
class HttpTransfer {
 public:
  const std::string& Url() const { return _url; }
  bool IsDone() const { return _done.load(std::memory_order_acquire); }
  // Body bytes received so far.
  uint64_t DownloadedBytes() const { return _downloaded.load(std::memory_order_relaxed); }
  // 0 to 1: received / announced length; without a length 0 until the end, then 1.
  float Progress() const;
  // Stops the transfer at its next progress tick; it then ends as Cancelled.
  void Abort();
  bool IsAbortRequested() const { return _abort.load(std::memory_order_relaxed); }

  // Valid only when IsDone().
  const HttpResponse& Response() const { return _response; }
  // The server answered with a status outside 200..299.
  bool IsHttpError() const { return IsDone() && _response.error == HttpError::None && !_response.Ok(); }
  // No complete answer arrived (refused, time-out, cancelled, too large, ...).
  bool IsNetworkError() const { return IsDone() && _response.error != HttpError::None; }

 private:
  friend class HttpWorker;
  friend struct HttpWorkerCallbacks;
  std::string _url;
  HttpRequest _request;
  std::atomic<bool> _done{false};
  std::atomic<bool> _abort{false};
  std::atomic<uint64_t> _downloaded{0};
  std::atomic<uint64_t> _expected{0};
  HttpResponse _response;  // written by the worker before _done is set
  bool _tooLarge = false;  // worker only
  void* _easy = nullptr;   // worker only
  void* _headerList = nullptr;
};

class HttpWorker {
 public:
  HttpWorker();
  // Aborts every transfer still running and joins the thread.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  // Any thread. The request's cancel flag is ignored here: use HttpTransfer::Abort.
  std::shared_ptr<HttpTransfer> Start(HttpRequest request);

  // Transfers started and not done yet.
  size_t ActiveCount() const;
  std::vector<std::shared_ptr<HttpTransfer>> ActiveTransfers() const;
  // Blocks until some transfer ends or the timeout passes; false on timeout (tests and tools).
  bool WaitForCompletion(uint64_t seenCompletions, double timeoutSeconds) const;
  uint64_t CompletionCount() const;

  // The game's shared worker, made on first use.
  static HttpWorker& Shared();

 private:
  void Run();
  void Begin(const std::shared_ptr<HttpTransfer>& transfer);
  void Finish(HttpTransfer& transfer, int code);

  void* _multi = nullptr;
  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::deque<std::shared_ptr<HttpTransfer>> _incoming;          // guarded by _mutex
  std::vector<std::shared_ptr<HttpTransfer>> _running;          // worker only
  std::vector<std::shared_ptr<HttpTransfer>> _activeSnapshot;   // guarded by _mutex
  uint64_t _completions = 0;                                    // guarded by _mutex
  bool _stopping = false;                                       // guarded by _mutex
  std::thread _thread;
};

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT" and the older forms) as Unix seconds; none when
// it does not read.
std::optional<int64_t> ParseHttpDate(std::string_view text);

}  // namespace engine
