// The adapters' conversions, the attribution waiting list, and the shared level builders.
#include <cstdio>

#include "AnalyticsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "remote/analytics/SendFirstActionInGameButton.h"
#include "sdk/analytics/SystemTool.h"

// The adapter reports itself ready as soon as Initialize is called, before the attribution session
// has answered. Events logged in between go to its waiting list, and the controller is not held up
// by a slow answer.
TEST(AnalyticsProviders, AttributionHoldsEventsUntilItsSessionAnswers) {
  sdk::RecordingAttributionService sdk;
  BranchAnalytics branch(sdk);
  bool ready = false;
  branch.Initialize([&] { ready = true; });
  EXPECT_TRUE(ready);
  EXPECT_TRUE(branch.IsInitialized());
  EXPECT_EQ(sdk.trackingDisabled, std::optional<bool>(false));
  EXPECT_TRUE(sdk.delayedForSearchAds);

  branch.LogEvent("first", {});
  branch.LogEvent("second", {});
  EXPECT_TRUE(sdk.sent.empty());
  sdk.AnswerSession("timeout");  // an error still opens the adapter
  EXPECT_TRUE(sdk.sent.empty()) << "held until the next event";

  branch.LogEvent("third", {});
  std::vector<std::string> names;
  for (const auto& e : sdk.sent) names.push_back(e.name);
  // The event that triggers the flush is sent first, and the waiting ones follow in the order they
  // were logged.
  EXPECT_EQ(names, (std::vector<std::string>{"third", "first", "second"}));
  EXPECT_TRUE(branch.WaitingList().empty());
}

TEST(AnalyticsProviders, AttributionDataIsTextAndSkipsAbsentValues) {
  sdk::RecordingAttributionService sdk;
  BranchAnalytics branch(sdk);
  // An empty callback is accepted here, as the adapter can be started without anyone waiting for
  // it.
  branch.Initialize({});
  sdk.AnswerSession();
  branch.LogEvent(
      "e",
      EventParameters{
          {"n", int32_t{5}}, {"gone", std::monostate{}}, {"f", 0.5f}, {"b", true}, {"t", std::string("x")}});
  ASSERT_EQ(sdk.sent.size(), 1u);
  using Data = std::vector<std::pair<std::string, std::string>>;
  // Each value becomes text: a bool is written "True" with a capital, and 0.5f gives "0.5". The
  // absent value loses its whole entry instead of being sent as empty text, and the order of the
  // rest is kept.
  EXPECT_EQ(sdk.sent[0].customData, (Data{{"n", "5"}, {"f", "0.5"}, {"b", "True"}, {"t", "x"}}));
}

TEST(AnalyticsProviders, AttributionSendErrorsLoseOnlyThatEvent) {
  sdk::RecordingAttributionService sdk;
  BranchAnalytics branch(sdk);
  branch.Initialize({});
  branch.LogEvent("held_1", {});
  branch.LogEvent("held_2", {});
  sdk.AnswerSession();
  // Names in this list are refused by the recording service. One is a new event and the other is
  // already waiting, which covers both places where a send can fail.
  sdk.failingNames = {"fails", "held_1"};
  branch.LogEvent("fails", {});
  EXPECT_TRUE(sdk.sent.empty());
  // The waiting list is flushed only after the new event has gone out, so "fails" stops the call
  // before held_1 and held_2 are tried.
  EXPECT_EQ(branch.WaitingList().size(), 2u) << "a failed send leaves the waiting list alone";
  // Here "next" goes out and the flush begins: held_1 is refused and dropped, held_2 is sent, and
  // the list ends empty.
  branch.LogEvent("next", {});
  std::vector<std::string> names;
  for (const auto& e : sdk.sent) names.push_back(e.name);
  // "fails" is lost; a waiting event that cannot go does not hold back the next one.
  EXPECT_EQ(names, (std::vector<std::string>{"next", "held_2"}));
  EXPECT_TRUE(branch.WaitingList().empty());
}

// An impression with no revenue is still sent as a purchase of 0.0, and is_revenue_null tells it
// apart from one that really earned nothing.
TEST(AnalyticsProviders, AdImpressionWithoutRevenueReachesAttribution) {
  AnalyticsEnv env;
  AnalyticsController& c = env.Start();
  env.social.CompleteInit();
  ImpressionRecord record;
  record.adUnitName = "banner";
  record.jsonRepresentation = "{\"a\":1}";
  // The session's start-up events are removed so that index 0 below is the impression.
  env.attribution.sent.clear();
  // The call is static, yet it reaches the controller started above, so that controller has to be
  // alive at this point.
  AnalyticsController::ImpressionTracked(record);
  ASSERT_FALSE(env.attribution.sent.empty());
  const sdk::AttributionEvent& e = env.attribution.sent[0];
  EXPECT_TRUE(e.isStandardPurchase);
  EXPECT_EQ(e.revenue, std::optional<double>(0.0));
  // A key that is not there yields "<missing>", which keeps it distinct from a key sent with empty
  // text, as adgroup_priority and placement are.
  auto value = [&](const std::string& key) {
    for (const auto& [k, v] : e.customData) {
      if (k == key) return v;
    }
    return std::string("<missing>");
  };
  EXPECT_EQ(value("is_revenue_null"), "1");
  // Absent fields do not all look alike: adgroup_id is sent as the word "null", adgroup_priority
  // as empty text.
  EXPECT_EQ(value("adgroup_id"), "null");
  EXPECT_EQ(value("adgroup_priority"), "");
  // Base64 of the record's JSON text. Its seven bytes make two full groups and one single byte,
  // hence the two padding signs.
  EXPECT_EQ(value("mopub_ad_information"), "eyJhIjoxfQ==");
  EXPECT_EQ(value("placement"), "");
  EXPECT_EQ(e.customData.back().first, "placement");
  (void)c;
}

TEST(AnalyticsProviders, BackendConvertsTypesAndLogsBareNames) {
  // One value of each kind. The shift by 40 gives a number that does not fit in 32 bits, so a
  // narrowing conversion would show.
  const EventParameters p{{"i", int32_t{-3}}, {"l", int64_t{1} << 40},   {"f", 0.25f},
                          {"d", 1.5},         {"t", std::string("x")},   {"yes", true},
                          {"no", false},      {"gone", std::monostate{}}};
  using BP = sdk::BackendParameter;
  // Eight entries become seven because the absent one is dropped. Integers widen to int64, floats
  // to double, and bools turn into 1 or 0 since they are sent as numbers.
  EXPECT_EQ(FirebaseAnalytics::ConvertDictionary(p), (std::vector<BP>{{"i", int64_t{-3}},
                                                                      {"l", int64_t{1} << 40},
                                                                      {"f", 0.25},
                                                                      {"d", 1.5},
                                                                      {"t", std::string("x")},
                                                                      {"yes", int64_t{1}},
                                                                      {"no", int64_t{0}}}));

  sdk::RecordingBackendAnalytics sdk;
  FirebaseAnalytics backend(sdk);
  // The sole parameter is absent, so nothing is left after conversion and the call that takes just
  // a name is used.
  backend.LogEvent("bare", EventParameters{{"gone", std::monostate{}}});
  ASSERT_EQ(sdk.events.size(), 1u);
  EXPECT_TRUE(sdk.events[0].nameOnly);
}

TEST(AnalyticsProviders, EngineForwardsOnlyItsAllowList) {
  sdk::RecordingEngineAnalytics sdk;
  // The allowed names are given to the constructor. Any other event is dropped without an error,
  // even a regular game event such as app_game_started.
  EngineAnalytics engine(sdk, {"allowed"});
  engine.Initialize({});
  engine.LogEvent("allowed", {});
  engine.LogEvent("app_game_started", {});
  ASSERT_EQ(sdk.events.size(), 1u);
  EXPECT_EQ(sdk.events[0].first, "allowed");
}

TEST(AnalyticsProviders, SocialNetworkRestartsAtResumeUntilReady) {
  sdk::RecordingSocialAppEvents sdk;
  FacebookAnalytics facebook(sdk);
  int ready = 0;
  facebook.Initialize([&] { ++ready; });
  EXPECT_FALSE(facebook.IsInitialized());
  // A resume before the SDK has answered calls its initialisation a second time, in case the first
  // call was lost while the app was away.
  facebook.OnUnpause();
  EXPECT_EQ(sdk.initCalls, 2);
  sdk.CompleteInit();
  // Two initialisation calls and one completion still give a single ready callback.
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(sdk.activations, 1);
  facebook.OnUnpause();  // initialised: only a new activation
  EXPECT_EQ(sdk.initCalls, 2);
  EXPECT_EQ(sdk.activations, 2);
  facebook.LogViewedContent();
  ASSERT_EQ(sdk.events.size(), 1u);
  EXPECT_EQ(sdk.events[0].name, "fb_mobile_content_view");
}

TEST(AnalyticsTools, LevelBuilders) {
  struct Row {
    AnalyticsGameMode mode;
    int level;
    float seconds;
    std::optional<int> chapter;
    std::optional<int> levelNumber;
    int timeSpend;
  } rows[] = {
      {AnalyticsGameMode::Simple, 19, 12.5f, 1, 20, 12},
      {AnalyticsGameMode::Simple, 20, 13.5f, 2, 21, 14},
      {AnalyticsGameMode::Weekly, 20, 0.4f, 0, std::nullopt, 0},
      {AnalyticsGameMode::TwoPlayers, 5, 2.6f, std::nullopt, std::nullopt, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    AnalyticsLevelInfo info;
    info.GameMode = row.mode;
    info.Level = row.level;
    info.TimerAnalytics = row.seconds;
    EventParameters p;
    // LevelInfoAddChapter returns the list it was given, so the calls can be nested, and p itself
    // holds the result.
    AnalyticsTools::LevelInfoAddLevel(AnalyticsTools::LevelInfoAddChapter(p, info), info);
    AnalyticsTools::LevelInfoAddTimeSpend(p, info);
    auto chapter = p.Find("chapter");
    // A missing key becomes nullopt, so a row can demand that the parameter is absent and not
    // merely zero.
    EXPECT_EQ(chapter ? std::optional<int>(std::get<int32_t>(*chapter)) : std::nullopt, row.chapter);
    auto level = p.Find("level");
    EXPECT_EQ(level ? std::optional<int>(std::get<int32_t>(*level)) : std::nullopt, row.levelNumber);
    EXPECT_EQ(std::get<int32_t>(*p.Find("time_spend")), row.timeSpend);
  }
}

TEST(AnalyticsTools, RewardTextsAndDate) {
  // Two parallel lists joined by commas, with the same position meaning the same reward. Coins are
  // reported under the name "ticket".
  const auto [prize, count] =
      AnalyticsTools::RewardTexts({{CurrencyType::Coin, 50}, {CurrencyType::Hint, 1}});
  EXPECT_EQ(prize, "ticket,hint");
  EXPECT_EQ(count, "50,1");
  const engine::DateTime utc(2026, 1, 2, 3, 4, 0, 0, engine::DateTimeKind::Utc);
  engine::ScopedManualNow now(utc);
  // The expected text is built from the local time, so the test passes in whatever time zone the
  // machine uses.
  const engine::DateTime local = utc.ToLocalTime();
  char expected[32];
  std::snprintf(expected, sizeof expected, "%04d.%02d.%02d %02d:%02d", local.Year(), local.Month(),
                local.Day(), local.Hour(), local.Minute());
  EventParameters p;
  AnalyticsTools::LevelInfoAddTimeNow(p);
  EXPECT_EQ(std::get<std::string>(*p.Find("date")), expected);
}

TEST(AnalyticsTools, SystemToolIdFollowsTheDeviceProfile) {
  // The id depends on the profile alone: asking twice for the phone gives the same text, and the
  // tablet gives another.
  const std::string phone = sdk::SystemTool::GetInstanceId(engine::DeviceProfile::Phone());
  EXPECT_EQ(phone, sdk::SystemTool::GetInstanceId(engine::DeviceProfile::Phone()));
  EXPECT_NE(phone, sdk::SystemTool::GetInstanceId(engine::DeviceProfile::Tablet()));
  ASSERT_EQ(phone.size(), 36u);
  EXPECT_EQ(phone.find_first_not_of("0123456789abcdef-"), std::string::npos);
}

TEST(AnalyticsTools, FirstActionButtonReportsOncePerInstall) {
  AnalyticsEnv env;
  AnalyticsController& c = env.Start();
  env.social.CompleteInit();
  engine::UiSystem ui;
  engine::Node* node = ui.CreateRoot("undo");
  auto* button = node->AddComponent<engine::Button>();
  auto* reporter = node->AddComponent<SendFirstActionInGameButton>();
  AnalyticsLevelInfo info;
  info.LevelID = 7;
  int clicks = 0;
  // Both clicks reach this callback, so the component does not filter them. Sending just once is
  // the work of SendFirstActionInGame.
  reporter->Inject([&] {
    ++clicks;
    c.SendFirstActionInGame(info);
  });
  // The component's Start runs in this first update, so the clicks have to come after it.
  ui.Update(0.0f);  // Start
  button->OnClick.Invoke();
  button->OnClick.Invoke();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(env.Backend("app_game_screen_action_first").size(), 1u);
}
