/*
 * Checks the HTTP client against a local server running in the same process, and against addresses
 * that give no response at all. The fixture registers its routes, starts the server and builds
 * requests with short time limits. Transport problems are reported in the error field, while any
 * status the server sends counts as a response. A gate holds one route open so that timeout and
 * cancellation can be tested.
 */
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/support/http/LocalHttpServer.h"

namespace {

using engine::HttpClient;
using engine::HttpError;
using engine::HttpRequest;

// Keeps a handler blocked until the test releases it, without sleeping.
struct Gate {
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  // The predicate covers both a gate opened before the call and a spurious wake-up.
  void Wait() {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return open; });
  }
  void Open() {
    {
      std::lock_guard lock(m);
      open = true;
    }
    cv.notify_all();
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.Server();
    s.Get("/ok", [](const httplib::Request& req, httplib::Response& res) {
      // Sends the request's token back in another header, so one call checks headers in both
      // directions.
      res.set_header("X-Echo", req.get_header_value("X-Token"));
      res.set_content("hello", "text/plain");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    // Blocks a server thread until TearDown, so a client calling this route gets no response
    // before its limit or cancel flag ends the call.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      gate.Wait();
      res.set_content("late", "text/plain");
    });
    server.Start();
  }
  void TearDown() override {
    // Opened before Stop because nothing else releases a handler that is still blocked in the
    // stall route.
    gate.Open();
    server.Stop();
  }
  HttpRequest Request(const std::string& path) {
    HttpRequest r;
    r.url = server.Url(path);
    r.connectTimeoutMs = 2000;
    r.totalTimeoutMs = 5000;
    return r;
  }

  // Declared before the server and therefore destroyed after it, as the stall handler uses the
  // gate.
  Gate gate;
  test_support::LocalHttpServer server;
};

TEST_F(HttpClientTest, ReturnsStatusHeadersAndBody) {
  HttpRequest r = Request("/ok");
  r.headers.emplace_back("X-Token", "abc");
  const auto res = HttpClient::Get(r);
  EXPECT_EQ(res.error, HttpError::None) << res.errorText;
  EXPECT_TRUE(res.Ok());
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.body, "hello");
  EXPECT_EQ(res.Header("x-echo"), "abc");  // header names compare without case
  EXPECT_EQ(res.Header("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, ErrorStatusIsAResponseNotATransportFailure) {
  const auto res = HttpClient::Get(Request("/missing"));
  // A 404 leaves the error at None; Ok is false because of the status, so callers can tell a
  // refusal from a failed connection.
  EXPECT_EQ(res.error, HttpError::None);
  EXPECT_EQ(res.status, 404);
  EXPECT_FALSE(res.Ok());
}

TEST_F(HttpClientTest, BodyOverTheCapIsRefusedAndDropped) {
  HttpRequest r = Request("/big");
  // The route sends 64 * 1024 = 65536 bytes, far above this cap, and the part already received
  // must not be handed back.
  r.maxBodyBytes = 1000;
  const auto res = HttpClient::Get(r);
  EXPECT_EQ(res.error, HttpError::TooLarge);
  EXPECT_TRUE(res.body.empty());
}

TEST_F(HttpClientTest, StalledServerEndsInTimeout) {
  HttpRequest r = Request("/stall");
  // Replaces the 5000 ms default. The connection itself succeeds, so it is the total limit that
  // ends the call.
  r.totalTimeoutMs = 300;
  const auto res = HttpClient::Get(r);
  EXPECT_EQ(res.error, HttpError::Timeout) << res.errorText;
}

TEST_F(HttpClientTest, CancelFlagStopsATransferFromAnotherThread) {
  std::atomic<bool> cancel{false};
  HttpRequest r = Request("/stall");
  r.cancel = &cancel;
  // The flag may be set before or during the transfer, and both must end as Cancelled. If it were
  // ignored, the call would end in Timeout after 5000 ms.
  std::thread canceller([&] { cancel = true; });
  const auto res = HttpClient::Get(r);
  canceller.join();
  EXPECT_EQ(res.error, HttpError::Cancelled) << res.errorText;
}

TEST(HttpClientNoServer, RefusedConnectionIsAConnectError) {
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(test_support::LocalHttpServer::UnusedPort()) + "/";
  r.connectTimeoutMs = 2000;
  const auto res = HttpClient::Get(r);
  EXPECT_EQ(res.error, HttpError::Connect) << res.errorText;
  // No response arrived, so the status stays 0.
  EXPECT_EQ(res.status, 0);
}

TEST(HttpClientNoServer, UnsupportedSchemeIsRefused) {
  HttpRequest r;
  // A client that accepted this scheme would read a local file. The test leaves the exact error
  // open but requires one, along with an empty body.
  r.url = "file:///etc/passwd";
  const auto res = HttpClient::Get(r);
  EXPECT_NE(res.error, HttpError::None);
  EXPECT_TRUE(res.body.empty());
}

}  // namespace
