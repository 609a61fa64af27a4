// The desktop layers as a run of the game uses them: readable JSON-lines files in the data folder
// with session ids, held events first.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AnalyticsFixture.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadDispatcher.h"
#include "remote/analytics/AnalyticsDesktopServices.h"

namespace {

// Deletes what an earlier run left, so line counts start from nothing. Each test needs its own
// name, or one would remove another's files. The folder is only named here, not created.
std::string TestFolder(const std::string& name) {
  const char* root = std::getenv("ZENDALO_TEST_DATA_DIR");
  std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / ("analytics_" + name);
  std::filesystem::remove_all(folder);
  return folder.string();
}

// Parses each line on its own and throws on one that is not complete JSON, so reading a file also
// checks that its records are whole. A file that cannot be opened gives an empty list.
std::vector<nlohmann::json> Lines(const std::string& path) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

// Skips records without an "event" key, such as the provider's "sdk" lines.
std::vector<std::string> Events(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> names;
  for (const auto& l : lines) {
    if (l.contains("event")) names.push_back(l["event"]);
  }
  return names;
}

}  // namespace

TEST(AnalyticsDesktop, ARunWritesReadableEventFilesHeldEventsFirst) {
  engine::MarkMainThread();
  engine::MainThreadDispatcher dispatcher;
  AnalyticsEnv env;
  const std::string folder = TestFolder("run");
  AnalyticsDesktopServices desktop(folder);
  AnalyticsController c(env.bus, desktop.Services(), env.clock, &env.host);
  int newSessions = 0;
  // Subscribed before Initialize so that the first session is counted too, which makes the
  // expected total 2.
  engine::Subscription s = c.OnNewSession().Subscribe([&] { ++newSessions; });

  c.Initialize();
  c.SendPauseShown();  // before the providers are ready: held
  EXPECT_FALSE(c.SessionStarted());
  dispatcher.Drain();  // the SDKs finish starting
  ASSERT_TRUE(c.SessionStarted());
  // Copied as a string, because the id is replaced when the second session starts.
  const std::string first = *c.SessionID();
  c.SendPauseAction("exit");

  env.Pause();
  // A pause of 61 seconds is long enough for the return to open a new session.
  env.clock.Advance(61.0);
  env.Unpause();
  dispatcher.Drain();
  EXPECT_EQ(newSessions, 2);
  const std::string second = *c.SessionID();
  EXPECT_NE(first, second);

  const auto backend = Lines(folder + "/analytics_backend.jsonl");
  EXPECT_EQ(Events(backend),
            (std::vector<std::string>{"app_pause_shown", "app_session", "app_open", "ads_session_1",
                                      "app_pause_action", "app_session", "app_open"}));
  // Indexes 0 to 4 belong to the first session and 5 and 6 to the second. Index 0 was sent before
  // any session existed, yet carries the first session's id.
  for (size_t i = 0; i < backend.size(); ++i) {
    EXPECT_EQ(backend[i]["params"]["session_id"], i < 5 ? first : second) << i;
    EXPECT_TRUE(backend[i].contains("time"));
  }
  EXPECT_EQ(backend[1]["params"]["count"], 1);
  EXPECT_EQ(backend[5]["params"]["count"], 2);

  const auto social = Lines(folder + "/analytics_social.jsonl");
  // Guards the three fixed indexes read next.
  ASSERT_GE(social.size(), 3u);
  EXPECT_EQ(social[0]["sdk"], "init");
  EXPECT_EQ(social[1]["sdk"], "init_completed");
  EXPECT_EQ(social[2]["sdk"], "activate_app");
  EXPECT_EQ(Events(social).front(), "app_pause_shown");

  // The attribution session answered after the first session had started: what came before
  // waited and went out behind the next event.
  const auto attribution = Events(Lines(folder + "/analytics_attribution.jsonl"));
  EXPECT_EQ(attribution, (std::vector<std::string>{"app_pause_action", "app_pause_shown", "app_session",
                                                   "app_open", "ads_session_1", "app_session", "app_open"}));
  EXPECT_TRUE(Events(Lines(folder + "/analytics_engine.jsonl")).empty())
      << "the catalogue is not on its list";
}

TEST(AnalyticsDesktop, EventFileIsCappedAndKeepsWholeLines) {
  const std::string folder = TestFolder("cap");
  sdk::AnalyticsEventFile file(folder + "/f.jsonl", 200);
  // The params text alone takes 22 bytes, so twenty records need over 440 and cannot fit into 200.
  // The two-byte character makes bytes and characters differ.
  for (int i = 0; i < 20; ++i)
    file.Append("event", "e" + std::to_string(i), "\"params\":{\"text\":\"\xC3\xA9\"}");
  const auto lines = Lines(folder + "/f.jsonl");
  EXPECT_GT(lines.size(), 0u);
  EXPECT_LT(lines.size(), 20u);
  EXPECT_LE(std::filesystem::file_size(folder + "/f.jsonl"), 200u);
  // The oldest record survives: at the cap, new lines are dropped, not early ones.
  EXPECT_EQ(lines[0]["event"], "e0");
}

// No controller is involved: setting a property writes one record of its own kind, with no event
// name.
TEST(AnalyticsDesktop, UserPropertiesReachTheBackendFile) {
  const std::string folder = TestFolder("props");
  AnalyticsDesktopServices desktop(folder);
  desktop.UserProperties().SetUserProperty("ab_test_name", "colors");
  const auto lines = Lines(folder + "/analytics_backend.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["user_property"], "ab_test_name");
  EXPECT_EQ(lines[0]["value"], "colors");
}
