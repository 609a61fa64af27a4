// The desktop remote-configuration service against a local HTTP server.
#include "sdk/remote_config/DesktopRemoteConfigService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/files/FileIO.h"
#include "tests/support/http/LocalHttpServer.h"

namespace {

using sdk::DesktopRemoteConfigService;
using sdk::FetchFailureReason;
using sdk::LastFetchStatus;
using sdk::TaskStatus;

// Falls back to /tmp when the variable is not set, so the tests also run outside the usual test
// setup.
std::string TestFile(const std::string& name) {
  const char* dir = std::getenv("ZENDALO_TEST_DATA_DIR");
  return engine::FileIO::Join(dir ? dir : "/tmp", "remote_service_test/" + name);
}

// Gives each test a local server with one route per kind of answer. Handlers run on the server's
// threads while the service is polled from the test's thread, so what both sides touch, the body
// and the gate, has its own mutex.
class DesktopService : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.Server();
    s.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(bodyMutex);
      res.set_content(body, "application/json");
    });
    s.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "120");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(gateMutex);
      // Holds the answer back until TearDown opens the gate, so a client of this route sees a
      // connection that never replies.
      gate.wait(lock, [this] { return released; });
      res.set_content("{}", "application/json");
    });
    server.Start();
    // Named after the running test so that no two tests share an activated file. For a table test
    // the name contains a slash: "FailedFetchKeepsTheActiveValues/BadJson" becomes a folder with
    // BadJson.json in it.
    filePath = TestFile(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
    (void)engine::FileIO::Delete(filePath);
  }
  void TearDown() override {
    {
      // The gate opens before the server stops, or a handler still waiting in /stall would hold up
      // the stop. Setting the flag under the mutex means a handler cannot miss it between its
      // check and its wait.
      std::lock_guard lock(gateMutex);
      released = true;
    }
    gate.notify_all();
    server.Stop();
  }

  // An empty path leaves the URL empty, which means no host. Services made within one test share
  // filePath, so making a second one stands for a restart of the game.
  std::unique_ptr<DesktopRemoteConfigService> Make(const std::string& path, long timeoutMs = 5000) {
    sdk::DesktopRemoteConfigSettings settings;
    settings.url = path.empty() ? std::string() : server.Url(path);
    settings.totalTimeoutMs = timeoutMs;
    settings.activatedFilePath = filePath;
    return std::make_unique<DesktopRemoteConfigService>(settings);
  }
  void SetBody(std::string text) {
    std::lock_guard lock(bodyMutex);
    body = std::move(text);
  }
  // Polls, as the frame loop would, until the callback ran (bounded by wall time).
  static void PollUntil(DesktopRemoteConfigService& s, const bool& flag) {
    // Callbacks run inside Poll, on this thread, which is why a plain bool is enough as the flag.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
      s.Poll();
      std::this_thread::yield();
    }
  }
  TaskStatus FetchNow(DesktopRemoteConfigService& s) {
    bool done = false;
    // Starts as a status no test here expects, so a callback that never comes cannot pass for a
    // result.
    TaskStatus status = TaskStatus::Canceled;
    s.Fetch(engine::TimeSpan(0), [&](TaskStatus t) {
      status = t;
      done = true;
    });
    PollUntil(s, done);
    EXPECT_TRUE(done);
    return status;
  }
  // Activation must complete even when there is nothing new to activate; the returned bool tells
  // only whether the active values changed.
  bool ActivateNow(DesktopRemoteConfigService& s) {
    bool done = false;
    bool changed = false;
    s.Activate([&](TaskStatus t, bool c) {
      EXPECT_EQ(t, TaskStatus::Completed);
      changed = c;
      done = true;
    });
    PollUntil(s, done);
    return changed;
  }

  test_support::LocalHttpServer server;
  std::mutex bodyMutex;
  // One value for each JSON kind the service has to turn into text: a string, a number, a bool, an
  // array and a null.
  std::string body = R"({"price_delta":"55","stars_type":2,"flag":true,"list":[1,2],"gone":null})";
  std::mutex gateMutex;
  std::condition_variable gate;
  bool released = false;
  std::string filePath;
};

TEST_F(DesktopService, DefaultsAnswerUntilFetchedValuesAreActivated) {
  auto s = Make("/config");
  bool confirmed = false;
  s->SetDefaults({{"price_delta", "100"}, {"themes", "1-0"}}, [&](TaskStatus) { confirmed = true; });
  EXPECT_FALSE(confirmed);  // asynchronous: at the next poll
  s->Poll();
  EXPECT_TRUE(confirmed);

  EXPECT_EQ(FetchNow(*s), TaskStatus::Completed);
  EXPECT_EQ(s->GetLastFetchStatus(), LastFetchStatus::Success);
  EXPECT_EQ(s->GetValue("price_delta").StringValue(), "100");  // fetched, not active yet

  EXPECT_TRUE(ActivateNow(*s));
  EXPECT_EQ(s->GetValue("price_delta").StringValue(), "55");
  EXPECT_EQ(s->GetValue("price_delta").Source(), sdk::ValueSource::Remote);
  EXPECT_EQ(s->GetValue("stars_type").LongValue(), 2);
  // Values that are not strings are kept as their JSON text, the array without spaces. A null is
  // left out, so "gone" answers like a key nobody has set.
  EXPECT_EQ(s->GetValue("flag").StringValue(), "true");
  EXPECT_EQ(s->GetValue("list").StringValue(), "[1,2]");
  EXPECT_EQ(s->GetValue("gone").Source(), sdk::ValueSource::Static);
  // Absent from the fetched body, so activation must leave its default in place rather than
  // replace the whole set.
  EXPECT_EQ(s->GetValue("themes").Source(), sdk::ValueSource::Default);
  EXPECT_EQ(s->GetValue("nothing").StringValue(), "");
}

TEST_F(DesktopService, ActivatedValuesSurviveARestartAndAnUnchangedActivationSaysSo) {
  {
    auto s = Make("/config");
    FetchNow(*s);
    ActivateNow(*s);
  }
  // Saving must leave only the final file, with no temporary one beside it.
  EXPECT_FALSE(engine::FileIO::Exists(engine::FileIO::TempPathFor(filePath)));
  auto again = Make("");  // no host this time
  EXPECT_EQ(again->GetValue("price_delta").StringValue(), "55");

  auto third = Make("/config");
  FetchNow(*third);
  // This service starts with the saved values and fetches the same body again, so there is no
  // difference to report.
  EXPECT_FALSE(ActivateNow(*third));
}

// A null body leaves the fixture's body as it is; an empty path means no host.
struct FailureCase {
  const char* path;
  const char* body;
  FetchFailureReason reason;
};

// Names are picked by row position, so they must keep the order of the table below: row 3 is
// "/broken" and gets "Http500". A new row needs a name at the same index.
std::string FailureName(const ::testing::TestParamInfo<FailureCase>& p) {
  static const char* const names[] = {"BadJson", "NotAnObject", "EmptyBody", "Http500", "Http404", "NoHost"};
  return names[p.index];
}

class DesktopServiceFailures : public DesktopService, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DesktopServiceFailures, FailedFetchKeepsTheActiveValues) {
  // Tests for null and not for emptiness, because the row with "" has to make the server send an
  // empty body.
  if (GetParam().body) SetBody(GetParam().body);
  auto s = Make(GetParam().path);
  EXPECT_EQ(FetchNow(*s), TaskStatus::Faulted);
  EXPECT_EQ(s->GetLastFetchStatus(), LastFetchStatus::Failure);
  EXPECT_EQ(s->GetLastFetchFailureReason(), GetParam().reason);
  // After a failed fetch there is nothing to activate, so the values stay as they were and no file
  // is written.
  EXPECT_FALSE(ActivateNow(*s));
  EXPECT_EQ(s->GetValue("price_delta").Source(), sdk::ValueSource::Static);
  EXPECT_FALSE(engine::FileIO::Exists(filePath));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesktopServiceFailures,
    ::testing::Values(FailureCase{"/config", "{\"a\":", FetchFailureReason::Error},          // bad JSON
                      FailureCase{"/config", "[1,2,3]", FetchFailureReason::Error},          // not an object
                      FailureCase{"/config", "", FetchFailureReason::Error},                 // empty body
                      FailureCase{"/broken", nullptr, FetchFailureReason::Error},            // HTTP 500
                      FailureCase{"/missing", nullptr, FetchFailureReason::Error},           // HTTP 404
                      FailureCase{"", nullptr, FetchFailureReason::Error}),                  // no host
    FailureName);

TEST_F(DesktopService, DeeplyNestedBodyIsRefused) {
  // The brackets balance, so this is valid JSON and only its depth of 200 arrays can be the reason
  // to refuse it.
  SetBody("{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}");
  auto s = Make("/config");
  EXPECT_EQ(FetchNow(*s), TaskStatus::Faulted);
}

TEST_F(DesktopService, TooManyRequestsIsAThrottleWithItsEndTime) {
  // The clock is held still so the end time can be compared exactly: the Retry-After of 120
  // seconds gives 00:02:00.
  engine::ScopedManualNow now(engine::DateTime(2026, 1, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  auto s = Make("/busy");
  EXPECT_EQ(FetchNow(*s), TaskStatus::Faulted);
  EXPECT_EQ(s->GetLastFetchFailureReason(), FetchFailureReason::Throttled);
  EXPECT_EQ(s->GetThrottledEndTime(), now.UtcNow().AddSeconds(120));
}

TEST_F(DesktopService, StalledServerEndsInATimeout) {
  // The route stays silent until TearDown, so only the 300 ms limit can end this fetch, well
  // inside the 20 seconds PollUntil allows. A timeout counts as a plain error, not as throttling.
  auto s = Make("/stall", 300);
  EXPECT_EQ(FetchNow(*s), TaskStatus::Faulted);
  EXPECT_EQ(s->GetLastFetchFailureReason(), FetchFailureReason::Error);
}

TEST_F(DesktopService, ServerDownIsAFailedFetch) {
  sdk::DesktopRemoteConfigSettings settings;
  // Settings are built by hand because Make would point at the running server; a port nobody
  // listens on refuses the connection.
  settings.url = "http://127.0.0.1:" + std::to_string(test_support::LocalHttpServer::UnusedPort()) + "/config";
  DesktopRemoteConfigService s(settings);
  EXPECT_EQ(FetchNow(s), TaskStatus::Faulted);
  EXPECT_EQ(s.GetLastFetchStatus(), LastFetchStatus::Failure);
}

TEST_F(DesktopService, DestroyingDuringAFetchCancelsIt) {
  auto s = Make("/stall");
  bool called = false;
  s->Fetch(engine::TimeSpan(0), [&](TaskStatus) { called = true; });
  // Fetch sets the status itself, before any Poll.
  EXPECT_EQ(s->GetLastFetchStatus(), LastFetchStatus::Pending);
  s.reset();  // joins the worker after cancelling; must not hang or call back
  EXPECT_FALSE(called);
}

TEST_F(DesktopService, BrokenActivatedFileIsIgnored) {
  ASSERT_TRUE(engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(filePath)));
  // The text is cut off after the colon. A source of Static shows that no part of the broken file
  // was taken over.
  ASSERT_TRUE(engine::FileIO::WriteAllTextAtomic(filePath, "{\"price_delta\": "));
  auto s = Make("");
  EXPECT_EQ(s->GetValue("price_delta").Source(), sdk::ValueSource::Static);
}

// Environment variables belong to the whole process, so the URL is cleared first, in case one was
// set outside, and again at the end for the tests that follow.
TEST(DesktopServiceSettings, FlagWinsOverTheEnvironmentAndNoneMeansNoHost) {
  ::unsetenv(sdk::DesktopRemoteConfigSettings::UrlVariable);
  EXPECT_TRUE(sdk::DesktopRemoteConfigSettings::FromEnvironment().url.empty());
  ::setenv(sdk::DesktopRemoteConfigSettings::UrlVariable, "http://127.0.0.1:1/env.json", 1);
  EXPECT_EQ(sdk::DesktopRemoteConfigSettings::FromEnvironment().url, "http://127.0.0.1:1/env.json");
  char arg0[] = "zendalo";
  char arg1[] = "--remote-config-url=http://127.0.0.1:2/flag.json";
  char* argv[] = {arg0, arg1, nullptr};
  const auto s = sdk::DesktopRemoteConfigSettings::FromEnvironment(2, argv);
  EXPECT_EQ(s.url, "http://127.0.0.1:2/flag.json");
  EXPECT_NE(s.activatedFilePath.find("remote_config.json"), std::string::npos);
  ::unsetenv(sdk::DesktopRemoteConfigSettings::UrlVariable);
}

TEST(DesktopServiceParse, ValuesAreBoundedInCount) {
  // One value over the limit refuses the whole document instead of keeping the first two; exactly
  // two still fit.
  EXPECT_FALSE(DesktopRemoteConfigService::ParseValues(R"({"a":"1","b":"2","c":"3"})", 2).has_value());
  EXPECT_TRUE(DesktopRemoteConfigService::ParseValues(R"({"a":"1","b":"2"})", 2).has_value());
}

}  // namespace
