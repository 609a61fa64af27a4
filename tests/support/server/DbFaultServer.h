#pragma once
// A local stand-in for the game's database hosts: several hosts on their own ports of 127.0.0.1,
// all serving the same documents ("/<prefix><postfix>/<name>") and files ("/<prefix>/<name>"),
// each with a fault that a test switches on and off, and a log of every request.
//
// Faults that hold a request (no first byte, a stalled body) keep it until the fault changes or
// the server stops; HeldUrls() tells a test which requests are being held, so it can step its
// clock only once every other transfer has settled.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace test_support {

enum class DbFault {
  None,
  Status500,
  Status404,
  Refused,      // nobody listens on the port
  NoFirstByte,  // the request is held before any byte goes out
  StalledBody,  // headers and half the body, then nothing
  Empty200,     // 200 with an empty body
  BadJson,      // 200 with text that is no JSON
  Stamp,        // documents served with "meta.lastupdate" replaced by the fault's stamp
  Oversized,    // 200 with a body of OversizedBytes
};

class DbFaultServer {
 public:
  struct LogEntry {
    int host = 0;
    std::string path;
    DbFault fault = DbFault::None;
    int status = 0;
  };

  explicit DbFaultServer(int hostCount);
  ~DbFaultServer();
  DbFaultServer(const DbFaultServer&) = delete;
  DbFaultServer& operator=(const DbFaultServer&) = delete;

  void Start();
  void Stop();

  int HostCount() const { return static_cast<int>(_hosts.size()); }
  // "http://127.0.0.1:<port>" of host i.
  std::string Host(int i) const;

  // A database document, served at "/<prefix><postfix>/<name>" for any prefix and postfix.
  void SetDocument(const std::string& name, std::string json);
  void RemoveDocument(const std::string& name);
  // A file, served at "/<prefix>/<name>"; lastModified (may be empty) goes out as "Last-Modified".
  void SetFile(const std::string& name, std::string bytes, std::string lastModified = {});

  // Switching the fault releases the requests the host holds.
  void SetFault(int host, DbFault fault, int64_t stamp = 0);
  DbFault Fault(int host) const;
  // Every answer of the host waits this long first (a far-away host; benchmarks).
  void SetLatency(int host, double seconds);
  void SetOversizedBytes(size_t bytes) { _oversizedBytes = bytes; }

  std::vector<LogEntry> Log() const;
  void ClearLog();
  // Requests of one host in the log, by path.
  std::vector<std::string> PathsOf(int host) const;
  // Full URLs of the requests being held right now (one entry per held request).
  std::vector<std::string> HeldUrls() const;
  // Wakes every held request (they then end without an answer); returns once none of them is
  // listed as held any more, so a test that stepped past a release sees the answers coming.
  void ReleaseHeld();

 private:
  struct HostState;
  void Serve(int host, const void* request, void* response);
  void Listen(HostState& host);
  void Unlisten(HostState& host);

  std::vector<std::unique_ptr<HostState>> _hosts;
  mutable std::mutex _mutex;
  std::condition_variable _release;
  std::condition_variable _released;
  uint64_t _releaseGeneration = 0;
  bool _stopping = false;
  std::map<std::string, std::string> _documents;
  struct File {
    std::string bytes;
    std::string lastModified;
  };
  std::map<std::string, File> _files;
  std::vector<LogEntry> _log;
  struct Held {
    std::string url;
    uint64_t generation;  // the release generation it waits to see pass
  };
  std::vector<Held> _held;
  // Holds the caller (with _mutex locked through lock) until the next release or the stop.
  void Hold(std::unique_lock<std::mutex>& lock, const std::string& url);
  size_t _oversizedBytes = 5u * 1024u * 1024u;
};

}  // namespace test_support
