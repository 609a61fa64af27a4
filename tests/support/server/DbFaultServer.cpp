#include "tests/support/server/DbFaultServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/support/http/LocalHttpServer.h"

namespace test_support {

// The fault, stamp and latency are guarded by _mutex. The port is set once in the constructor, so
// Host reads it without the lock. The server and thread are handled outside the lock, so Start,
// Stop and SetFault must not run at the same time.
struct DbFaultServer::HostState {
  int index = 0;
  int port = 0;
  DbFault fault = DbFault::None;
  int64_t stamp = 0;
  double latency = 0;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
};

DbFaultServer::DbFaultServer(int hostCount) {
  for (int i = 0; i < hostCount; ++i) {
    auto host = std::make_unique<HostState>();
    host->index = i;
    // Picked once, so a host keeps its URL before Start and across Refused periods.
    host->port = LocalHttpServer::UnusedPort();
    _hosts.push_back(std::move(host));
  }
}

DbFaultServer::~DbFaultServer() {
  Stop();
}

std::string DbFaultServer::Host(int i) const {
  return "http://127.0.0.1:" + std::to_string(_hosts.at(static_cast<size_t>(i))->port);
}

void DbFaultServer::Start() {
  {
    std::lock_guard lock(_mutex);
    _stopping = false;
  }
  for (auto& host : _hosts) {
    if (Fault(host->index) != DbFault::Refused) Listen(*host);
  }
}

void DbFaultServer::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  // With _stopping set, a request that reaches Hold after this release returns at once and cannot
  // block the joins below.
  ReleaseHeld();
  for (auto& host : _hosts) Unlisten(*host);
}

void DbFaultServer::Listen(HostState& host) {
  if (host.server) return;
  host.server = std::make_unique<httplib::Server>();
  const int index = host.index;
  // One request per connection: a host switched to Refused must stop at once, not after the
  // clients' kept-alive connections time out.
  host.server->set_keep_alive_max_count(1);
  host.server->Get(
      ".*", [this, index](const httplib::Request& req, httplib::Response& res) { Serve(index, &req, &res); });
  // The port was free when chosen; binding it again right after a stop may need a few tries.
  bool bound = false;
  for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
    bound = host.server->bind_to_port("127.0.0.1", host.port);
    if (!bound) std::this_thread::yield();
  }
  if (!bound) throw std::runtime_error("DbFaultServer: cannot bind port " + std::to_string(host.port));
  httplib::Server* server = host.server.get();
  host.thread = std::thread([server] { server->listen_after_bind(); });
  while (!server->is_running()) std::this_thread::yield();
}

void DbFaultServer::Unlisten(HostState& host) {
  if (!host.server) return;
  host.server->stop();
  // The loop uses a raw pointer to the server, so its thread must end before the reset.
  if (host.thread.joinable()) host.thread.join();
  host.server.reset();
}

void DbFaultServer::SetDocument(const std::string& name, std::string json) {
  std::lock_guard lock(_mutex);
  _documents[name] = std::move(json);
}

void DbFaultServer::RemoveDocument(const std::string& name) {
  std::lock_guard lock(_mutex);
  _documents.erase(name);
}

void DbFaultServer::SetFile(const std::string& name, std::string bytes, std::string lastModified) {
  std::lock_guard lock(_mutex);
  _files[name] = File{std::move(bytes), std::move(lastModified)};
}

void DbFaultServer::SetLatency(int index, double seconds) {
  std::lock_guard lock(_mutex);
  _hosts.at(static_cast<size_t>(index))->latency = seconds;
}

// The fault is stored before held requests are freed, so a client that retries at once meets the
// new one. The listener changes only when Refused is entered or left: None to Refused closes it,
// None to BadJson leaves it running. After Stop the fault is just stored, and Start acts on it.
void DbFaultServer::SetFault(int index, DbFault fault, int64_t stamp) {
  HostState& host = *_hosts.at(static_cast<size_t>(index));
  DbFault before;
  {
    std::lock_guard lock(_mutex);
    before = host.fault;
    host.fault = fault;
    host.stamp = stamp;
  }
  ReleaseHeld();
  bool stopping;
  {
    std::lock_guard lock(_mutex);
    stopping = _stopping;
  }
  if (fault == DbFault::Refused && before != DbFault::Refused) Unlisten(host);
  if (fault != DbFault::Refused && before == DbFault::Refused && !stopping) Listen(host);
}

DbFault DbFaultServer::Fault(int index) const {
  std::lock_guard lock(_mutex);
  return _hosts.at(static_cast<size_t>(index))->fault;
}

std::vector<DbFaultServer::LogEntry> DbFaultServer::Log() const {
  std::lock_guard lock(_mutex);
  return _log;
}

void DbFaultServer::ClearLog() {
  std::lock_guard lock(_mutex);
  _log.clear();
}

std::vector<std::string> DbFaultServer::PathsOf(int host) const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> paths;
  for (const auto& e : _log) {
    if (e.host == host) paths.push_back(e.path);
  }
  return paths;
}

std::vector<std::string> DbFaultServer::HeldUrls() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> urls;
  for (const Held& h : _held) urls.push_back(h.url);
  return urls;
}

// Raises the generation and waits until no older request is held. If it goes from 4 to 5, requests
// held at 4 must leave, while one arriving now is held at 5 and does not prolong the wait. After
// 10 seconds it returns regardless.
void DbFaultServer::ReleaseHeld() {
  std::unique_lock lock(_mutex);
  const uint64_t generation = ++_releaseGeneration;
  _release.notify_all();
  _released.wait_for(lock, std::chrono::seconds(10), [&] {
    return std::none_of(_held.begin(), _held.end(), [&](const Held& h) { return h.generation < generation; });
  });
}

// The caller passes _mutex locked; the wait gives it up and takes it back. Two requests for one
// URL in one generation have equal entries, so each may erase either.
void DbFaultServer::Hold(std::unique_lock<std::mutex>& lock, const std::string& url) {
  const uint64_t generation = _releaseGeneration;
  _held.push_back(Held{url, generation});
  _release.wait(lock, [&] { return _stopping || _releaseGeneration != generation; });
  _held.erase(std::find_if(_held.begin(), _held.end(),
                           [&](const Held& h) { return h.url == url && h.generation == generation; }));
  _released.notify_all();
}

namespace {
// The name after the first path segment: "/db_x/chapters/chapters/3" -> "chapters/chapters/3".
std::string NameOf(const std::string& path) {
  if (path.size() < 2 || path[0] != '/') return {};
  const size_t slash = path.find('/', 1);
  return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

// Creates "meta" when absent: {"a":1} with stamp 7 becomes {"a":1,"meta":{"lastupdate":7}}. Text
// that does not parse, or whose "meta" cannot hold a key, comes back unchanged.
std::string WithStamp(const std::string& json, int64_t stamp) {
  try {
    auto doc = nlohmann::json::parse(json);
    if (!doc.is_object()) return json;
    doc["meta"]["lastupdate"] = stamp;
    return doc.dump();
  } catch (const std::exception&) {
    return json;
  }
}
}  // namespace

void DbFaultServer::Serve(int index, const void* rawRequest, void* rawResponse) {
  const auto& req = *static_cast<const httplib::Request*>(rawRequest);
  auto& res = *static_cast<httplib::Response*>(rawResponse);
  const HostState& host = *_hosts.at(static_cast<size_t>(index));
  const std::string url = Host(index) + req.path;

  std::unique_lock lock(_mutex);
  if (host.latency > 0) {
    const auto wait = std::chrono::duration<double>(host.latency);
    // Sleeping without the lock keeps other hosts and the test's calls running. The fault is read
    // afterwards, so a change made during the delay counts.
    lock.unlock();
    std::this_thread::sleep_for(wait);
    lock.lock();
  }
  const DbFault fault = host.fault;
  const int64_t stamp = host.stamp;
  LogEntry entry{index, req.path, fault, 200};

  const std::string name = NameOf(req.path);
  std::string body;
  std::string lastModified;
  bool found = false;
  // A document hides a file of the same name.
  if (auto it = _documents.find(name); it != _documents.end()) {
    body = it->second;
    found = true;
  } else if (auto f = _files.find(name); f != _files.end()) {
    body = f->second.bytes;
    lastModified = f->second.lastModified;
    found = true;
  }

  switch (fault) {
    case DbFault::Status500:
      entry.status = 500;
      res.status = 500;
      res.set_content("server error", "text/plain");
      break;
    case DbFault::Status404:
      entry.status = 404;
      res.status = 404;
      res.set_content("not found", "text/plain");
      break;
    case DbFault::NoFirstByte:
      entry.status = 0;
      // Logged before the hold, so a test can see the request while it is still waiting.
      _log.push_back(entry);
      Hold(lock, url);
      res.status = 503;
      return;
    case DbFault::StalledBody: {
      entry.status = 200;
      _log.push_back(entry);
      // The provider below runs after Serve has returned and takes the lock itself.
      lock.unlock();
      const std::string half = body.substr(0, body.size() / 2);
      // One byte more than the body, so the announced length is never reached. A body of 10 bytes
      // announces 11, sends 5 and then holds; an empty one announces 1 and holds at once.
      const size_t total = body.size() + 1;
      res.set_content_provider(total, "application/json",
                               [this, half, url](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && !half.empty()) {
                                   sink.write(half.data(), half.size());
                                   return true;
                                 }
                                 std::unique_lock held(_mutex);
                                 Hold(held, url);
                                 return false;  // the connection ends short of the announced length
                               });
      return;
    }
    case DbFault::Empty200:
      res.status = 200;
      res.set_content("", "application/json");
      break;
    case DbFault::BadJson:
      res.status = 200;
      res.set_content("{\"meta\": {\"lastupdate\": 99", "application/json");
      break;
    case DbFault::Oversized:
      res.status = 200;
      res.set_content(std::string(_oversizedBytes, ' '), "application/json");
      break;
    case DbFault::Stamp:
    case DbFault::None:
    // A request already accepted can still get here while the listener is closing, and is answered
    // as with None.
    case DbFault::Refused:
      if (!found) {
        entry.status = 404;
        res.status = 404;
        res.set_content("no such entry", "text/plain");
        break;
      }
      res.status = 200;
      if (!lastModified.empty()) res.set_header("Last-Modified", lastModified);
      res.set_content(fault == DbFault::Stamp ? WithStamp(body, stamp) : body, "application/json");
      break;
  }
  _log.push_back(entry);
}

}  // namespace test_support
