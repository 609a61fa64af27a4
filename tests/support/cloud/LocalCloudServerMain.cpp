// A local cloud host for running the game against: sign-in, tokens and every cloud function of
// the game, state in memory for as long as it runs; prints each request.
//
//   zendalo_local_cloud_server [--port=8480]
//   zendalo --cloud-url=http://127.0.0.1:8480
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/cloud/LocalCloudServer.h"

namespace {
std::atomic<bool> g_stop{false};
}

int main(int argc, char** argv) {
  int port = 8480;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--port=", 0) == 0) port = std::atoi(arg.c_str() + 7);
  }
  if (port <= 0 || port > 65535) {
    std::fprintf(stderr, "zendalo_local_cloud_server: --port must be 1 to 65535\n");
    return 2;
  }
  std::signal(SIGINT, [](int) { g_stop = true; });
  std::signal(SIGTERM, [](int) { g_stop = true; });
  test_support::LocalCloudServer server(port);
  server.SetPrinter([](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  try {
    server.Start();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zendalo_local_cloud_server: %s\n", e.what());
    return 1;
  }
  std::printf("cloud on %s (start the game with --cloud-url=%s)\n", server.Url().c_str(),
              server.Url().c_str());
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  server.Stop();
  return 0;
}
