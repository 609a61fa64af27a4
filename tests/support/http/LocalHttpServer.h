#pragma once
// A local HTTP server for tests: binds 127.0.0.1 on a free port chosen by the system and serves
// on its own thread until destroyed. Handlers are cpp-httplib's.
#include <httplib.h>

#include <string>
#include <thread>

namespace test_support {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // Register handlers before Start.
  httplib::Server& Server() { return _server; }
  // Binds, starts serving and returns once the accept loop runs.
  void Start();
  void Stop();

  int Port() const { return _port; }
  // "http://127.0.0.1:<port>" followed by path.
  std::string Url(const std::string& path = "") const;

  // A port on 127.0.0.1 that nobody listens on (bound and closed again), for "server down" cases.
  static int UnusedPort();

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = -1;
};

}  // namespace test_support
