/*
 * One thread drives the transfers through a curl multi handle, while other threads start, abort
 * and watch them. Start queues a transfer under the mutex and wakes the thread; Run takes the
 * queue, Begin attaches a curl handle, the callbacks fill the response, and Finish frees the
 * handle and publishes the result. Storing _done after the response is complete lets readers use
 * it without a lock. Shutdown sets _stopping, wakes and joins the thread, and then frees the multi
 * handle.
 */
#include "engine/http/HttpWorker.h"

#include "engine/http/CurlOptions.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace engine {
namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Trim(std::string_view s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

// Friend access for the curl callbacks.
struct HttpWorkerCallbacks {
  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    if (t->_response.body.size() + n > t->_request.maxBodyBytes) {
      // curl will report a plain write error, so this flag is what lets Finish answer TooLarge.
      t->_tooLarge = true;
      return 0;  // a write error ends the transfer
    }
    t->_response.body.append(data, n);
    // Other threads may not read the body before the transfer is done, so its size is mirrored in
    // an atomic for progress displays.
    t->_downloaded.store(t->_response.body.size(), std::memory_order_relaxed);
    return n;
  }
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {  // a new header block (redirect, 100-continue)
      t->_response.headers.clear();
      return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && t->_response.headers.size() < 256) {
      t->_response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return n;
  }
  static int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<HttpTransfer*>(user);
    // curl passes 0 while the length is unknown, and Progress reads an _expected of 0 as no
    // length.
    if (total > 0) t->_expected.store(static_cast<uint64_t>(total), std::memory_order_relaxed);
    return t->_abort.load(std::memory_order_relaxed) ? 1 : 0;
  }
};

// With 50 of 200 bytes received this gives 0.25. The cap at 1 covers a body that turns out longer
// than the announced length.
float HttpTransfer::Progress() const {
  if (IsDone()) return 1.0f;
  const uint64_t expected = _expected.load(std::memory_order_relaxed);
  if (expected == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(DownloadedBytes()) / static_cast<float>(expected));
}

// Just sets a flag that the worker acts on later. A transfer that is already done keeps its
// response.
void HttpTransfer::Abort() { _abort.store(true, std::memory_order_relaxed); }

HttpWorker::HttpWorker() {
  GlobalInitOnce();
  // Made before the thread starts, because Run reads _multi at once.
  _multi = curl_multi_init();
  _thread = std::thread([this] { Run(); });
}

// The order matters: the flag is set before the wake-up so that Run sees it, and the join comes
// before the cleanup because Run uses the multi handle until it returns.
HttpWorker::~HttpWorker() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  if (_multi) curl_multi_wakeup(static_cast<CURLM*>(_multi));
  if (_thread.joinable()) _thread.join();
  if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpWorker& HttpWorker::Shared() {
  static HttpWorker worker;
  return worker;
}

std::shared_ptr<HttpTransfer> HttpWorker::Start(HttpRequest request) {
  auto transfer = std::make_shared<HttpTransfer>();
  // Copied before the request is moved from on the next line.
  transfer->_url = request.url;
  transfer->_request = std::move(request);
  // The transfer outlives this call, and the caller's flag might not, so the pointer is not kept.
  transfer->_request.cancel = nullptr;
  {
    // Run swaps the queue and reads _stopping under this same lock. A transfer is therefore either
    // in a batch that Run will still handle or refused here, and none is left waiting for ever.
    std::lock_guard lock(_mutex);
    if (_stopping || !_multi) {
      transfer->_response.error = HttpError::Cancelled;
      transfer->_response.errorText = "http worker stopped";
      // A refused transfer is already done on return. It does not enter the active list or raise
      // the completion count, so WaitForCompletion does not wake for it.
      transfer->_done.store(true, std::memory_order_release);
      return transfer;
    }
    _incoming.push_back(transfer);
    // Listed from this point, so ActiveCount includes transfers the worker has not picked up yet.
    _activeSnapshot.push_back(transfer);
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
  return transfer;
}

size_t HttpWorker::ActiveCount() const {
  std::lock_guard lock(_mutex);
  return _activeSnapshot.size();
}

std::vector<std::shared_ptr<HttpTransfer>> HttpWorker::ActiveTransfers() const {
  std::lock_guard lock(_mutex);
  return _activeSnapshot;
}

uint64_t HttpWorker::CompletionCount() const {
  std::lock_guard lock(_mutex);
  return _completions;
}

// Take CompletionCount before starting the work and pass it here. If it was 3 and the transfer
// ends before this call, the count is 4 and the wait returns true at once.
bool HttpWorker::WaitForCompletion(uint64_t seenCompletions, double timeoutSeconds) const {
  std::unique_lock lock(_mutex);
  return _changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                           [&] { return _completions > seenCompletions; });
}

// Runs on the worker thread. Both failure paths go through Finish, so the transfer still becomes
// done and its waiters are told.
void HttpWorker::Begin(const std::shared_ptr<HttpTransfer>& transfer) {
  HttpTransfer& t = *transfer;
  CURL* c = curl_easy_init();
  if (!c) {
    t._response.errorText = "curl_easy_init failed";
    Finish(t, CURLE_FAILED_INIT);
    return;
  }
  t._easy = c;
  curl_slist* list = curl_options::BuildHeaderList(t._request);
  t._headerList = list;
  curl_options::Apply(c, t._request);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpWorkerCallbacks::OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &HttpWorkerCallbacks::OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpWorkerCallbacks::OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  // Lets Run get from a finished curl handle back to its transfer.
  curl_easy_setopt(c, CURLOPT_PRIVATE, &t);
  if (list) curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
  if (curl_multi_add_handle(static_cast<CURLM*>(_multi), c) != CURLM_OK) {
    t._response.errorText = "curl_multi_add_handle failed";
    Finish(t, CURLE_FAILED_INIT);
    return;
  }
  // curl holds raw pointers to the transfer, so this shared reference keeps it alive even if the
  // caller drops its own.
  _running.push_back(transfer);
}

// Takes _mutex itself, so it must be called without it. The caller must also hold a shared
// reference throughout, because the active list's reference is dropped here.
void HttpWorker::Finish(HttpTransfer& t, int codeValue) {
  const auto code = static_cast<CURLcode>(codeValue);
  if (t._easy) {
    CURL* c = static_cast<CURL*>(t._easy);
    // The status must be read before the cleanup, and the handle must leave the multi handle
    // before it is destroyed.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t._response.status);
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), c);
    curl_easy_cleanup(c);
    t._easy = nullptr;
  }
  // Freed after the easy handle, which still pointed at the list.
  if (t._headerList) {
    curl_slist_free_all(static_cast<curl_slist*>(t._headerList));
    t._headerList = nullptr;
  }
  if (code == CURLE_OK) {
    t._response.error = HttpError::None;
  } else {
    // Keeps a more exact text that Begin may have set.
    if (t._response.errorText.empty()) t._response.errorText = curl_easy_strerror(code);
    t._response.body.clear();
    // Tested first, so an aborted transfer that fails in another way still ends as Cancelled. An
    // abort that comes after a complete answer leaves it a success.
    if (t._abort.load(std::memory_order_relaxed) || code == CURLE_ABORTED_BY_CALLBACK) {
      t._response.error = HttpError::Cancelled;
    } else if (t._tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      t._response.error = HttpError::TooLarge;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      t._response.error = HttpError::Timeout;
    } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
               code == CURLE_COULDNT_RESOLVE_PROXY) {
      t._response.error = HttpError::Connect;
    } else {
      t._response.error = HttpError::Other;
    }
  }
  // Pairs with the acquire load in IsDone, so writes to the response must stay above this line.
  t._done.store(true, std::memory_order_release);
  {
    std::lock_guard lock(_mutex);
    std::erase_if(_activeSnapshot, [&](const std::shared_ptr<HttpTransfer>& p) { return p.get() == &t; });
    // Counted after _done is set, so a thread woken by the count finds the transfer done.
    ++_completions;
  }
  _changed.notify_all();
}

void HttpWorker::Run() {
  auto* multi = static_cast<CURLM*>(_multi);
  for (;;) {
    std::deque<std::shared_ptr<HttpTransfer>> incoming;
    bool stopping = false;
    {
      std::lock_guard lock(_mutex);
      // Swapping keeps the lock short and leaves it free for Finish, which is called below.
      incoming.swap(_incoming);
      stopping = _stopping;
    }
    if (stopping) {
      // Transfers that were queued but not begun join the running ones, so they too end as
      // Cancelled and nobody waits on them for ever.
      for (auto& t : incoming) _running.push_back(t);
      for (auto& t : _running) {
        t->Abort();
        if (t->_easy || !t->IsDone()) Finish(*t, CURLE_ABORTED_BY_CALLBACK);
      }
      _running.clear();
      return;
    }
    for (auto& t : incoming) {
      // Aborted while still queued: it ends without opening a connection.
      if (t->IsAbortRequested()) {
        Finish(*t, CURLE_ABORTED_BY_CALLBACK);
      } else {
        Begin(t);
      }
    }
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpTransfer* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      // Copied now because the message is no longer valid once Finish removes the handle.
      const CURLcode result = msg->data.result;
      auto it = std::find_if(_running.begin(), _running.end(),
                             [&](const std::shared_ptr<HttpTransfer>& p) { return p.get() == raw; });
      if (it == _running.end()) continue;
      // Holds the transfer through Finish after its entry in _running is erased.
      std::shared_ptr<HttpTransfer> keep = *it;
      _running.erase(it);
      Finish(*keep, result);
    }
    // Short polls so an abort is noticed promptly even while a server sends nothing.
    curl_multi_poll(multi, nullptr, 0, _running.empty() ? 1000 : 100, nullptr);
  }
}

// "Thu, 01 Jan 1970 00:01:00 GMT" gives 60. Empty text and text over 128 characters are refused
// before parsing.
std::optional<int64_t> ParseHttpDate(std::string_view text) {
  if (text.empty() || text.size() > 128) return std::nullopt;
  // curl_getdate needs a terminating zero, which a string_view does not promise.
  const std::string copy(text);
  const time_t t = curl_getdate(copy.c_str(), nullptr);
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(t);
}

}  // namespace engine
