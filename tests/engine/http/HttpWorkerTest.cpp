/*
 * Runs a real worker against an HTTP server on this machine and checks how each transfer ends: a
 * body, an HTTP error, a network error or a cancel. The fixture gives the server its routes before
 * starting it, then a test starts transfers and polls them through WaitDone. The mutex, cv and
 * open form a gate that holds the /stall route, so a test can keep a transfer unanswered as long
 * as it needs. The last test checks the HTTP date parser alone, without a server.
 */
#include "engine/http/HttpWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/support/http/LocalHttpServer.h"

namespace {

using engine::HttpError;
using engine::HttpRequest;
using engine::HttpTransfer;
using engine::HttpWorker;

class HttpWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.Server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    // Blocks its server thread until TearDown sets open, so a request here cannot finish by itself
    // during a test.
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex);
      cv.wait(lock, [&] { return open; });
      res.set_content("late", "text/plain");
    });
    server.Start();
  }
  // The gate opens first, since a /stall handler still waiting on cv would otherwise never return.
  // The worker goes before the server its transfers talk to.
  void TearDown() override {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    cv.notify_all();
    worker.reset();
    server.Stop();
  }
  HttpRequest Request(const std::string& path) {
    HttpRequest r;
    r.url = server.Url(path);
    r.connectTimeoutMs = 2000;
    r.totalTimeoutMs = 10000;
    return r;
  }
  // Waits (bounded) for the transfer to end.
  bool WaitDone(const HttpTransfer& t) {
    // At most 400 short waits. A completion that lands between the IsDone check and the reading of
    // the count costs one timeout, because the loop then checks again.
    for (int i = 0; i < 400 && !t.IsDone(); ++i) worker->WaitForCompletion(worker->CompletionCount(), 0.025);
    return t.IsDone();
  }

  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  test_support::LocalHttpServer server;
  std::unique_ptr<HttpWorker> worker = std::make_unique<HttpWorker>();
};

TEST_F(HttpWorkerTest, TransfersRunSideBySideAndReportTheirOutcome) {
  auto ok = worker->Start(Request("/ok"));
  auto missing = worker->Start(Request("/missing"));
  HttpRequest capped = Request("/big");
  // The route sends 65536 bytes, far over this cap. The transfer then counts as a network error
  // and keeps no part of the body.
  capped.maxBodyBytes = 1000;
  auto big = worker->Start(capped);
  ASSERT_TRUE(WaitDone(*ok) && WaitDone(*missing) && WaitDone(*big));
  EXPECT_TRUE(ok->Response().Ok());
  EXPECT_EQ(ok->Response().body, "hello");
  EXPECT_EQ(ok->DownloadedBytes(), 5u);
  EXPECT_FLOAT_EQ(ok->Progress(), 1.0f);
  EXPECT_FALSE(ok->IsHttpError() || ok->IsNetworkError());
  EXPECT_TRUE(missing->IsHttpError());
  EXPECT_FALSE(missing->IsNetworkError());
  EXPECT_TRUE(big->IsNetworkError());
  EXPECT_EQ(big->Response().error, HttpError::TooLarge);
  EXPECT_TRUE(big->Response().body.empty());
  EXPECT_EQ(worker->ActiveCount(), 0u);
}

TEST_F(HttpWorkerTest, AbortEndsATransferThatGetsNoAnswer) {
  auto stalled = worker->Start(Request("/stall"));
  // No race here: the route cannot answer while the gate is closed.
  EXPECT_FALSE(stalled->IsDone());
  EXPECT_EQ(worker->ActiveCount(), 1u);
  stalled->Abort();
  ASSERT_TRUE(WaitDone(*stalled));
  EXPECT_EQ(stalled->Response().error, HttpError::Cancelled);
  EXPECT_TRUE(stalled->IsNetworkError());
}

TEST_F(HttpWorkerTest, StoppingTheWorkerEndsWhatStillRuns) {
  auto stalled = worker->Start(Request("/stall"));
  // Destroys the worker in mid-transfer. There is no WaitDone afterwards, so the cancelled result
  // must already be readable through the test's own handle when reset returns.
  worker.reset();
  EXPECT_TRUE(stalled->IsDone());
  EXPECT_EQ(stalled->Response().error, HttpError::Cancelled);
  worker = std::make_unique<HttpWorker>();
}

TEST_F(HttpWorkerTest, RefusedConnectionIsANetworkError) {
  HttpRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(test_support::LocalHttpServer::UnusedPort()) + "/";
  auto refused = worker->Start(r);
  ASSERT_TRUE(WaitDone(*refused));
  EXPECT_EQ(refused->Response().error, HttpError::Connect);
}

TEST(HttpDate, ReadsTheHttpForms) {
  // Both lines name the same second; the second form has a two-digit year, and 94 must read as
  // 1994.
  EXPECT_EQ(engine::ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  EXPECT_EQ(engine::ParseHttpDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777);
  EXPECT_FALSE(engine::ParseHttpDate("").has_value());
  EXPECT_FALSE(engine::ParseHttpDate("not a date").has_value());
}

}  // namespace
