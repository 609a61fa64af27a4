// Ad impressions: the per-impression event, the stored sums and their remote thresholds.
#include <thread>

#include "AnalyticsFixture.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadDispatcher.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

using C = AnalyticsController;

namespace {

// Remote values are put in place before Start, and after the base constructor has reset
// RemoteConfigManager, so that reset cannot undo Configure. CompleteInit then begins the session;
// without it the events would be held back and the backend would stay empty.
struct RevenueEnv : AnalyticsEnv {
  RevenueEnv(std::string enable, std::string impressions, std::string revenue) {
    remote.SetActiveValue("CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE", std::move(enable));
    remote.SetActiveValue("CUSTOM_EVENT_ON_AD_IMPRESSION_THRESHOLD", std::move(impressions));
    remote.SetActiveValue("CUSTOM_EVENT_ON_AD_REVENUE_THRESHOLD", std::move(revenue));
    RemoteConfigManager::Configure({&remote});
    Start();
    social.CompleteInit();
  }
  void Impression(std::optional<double> revenue, std::string unitName = "banner") {
    ImpressionRecord r;
    r.publisherRevenue = revenue;
    r.adUnitName = std::move(unitName);
    C::ImpressionTracked(r);
    // The sums are updated a frame after the report, so a few frames run before a test reads them.
    RunFrames(3);
  }
  float Float(const sdk::RecordingBackendAnalytics::Call& call, const std::string& name) const {
    for (const auto& p : call.parameters) {
      // The backend's copy holds a float as a double, and std::get throws if the parameter has
      // another type. A missing name gives -1, which no expected revenue equals.
      if (p.name == name) return static_cast<float>(std::get<double>(p.value));
    }
    return -1.0f;
  }
  sdk::FakeRemoteConfigService remote;
};

}  // namespace

TEST(AnalyticsAdRevenue, ImpressionThresholdSendsTheSumOfItsImpressions) {
  struct Row {
    const char* enable;
    int optimizedEvents;
    // With the event enabled, the third impression sends 0.25 + 0 + 0.5 = 0.75 and restarts the
    // counter. Disabled, nothing is sent and both the count of 3 and the sum of 0.75 stay.
    int counterAfter;
  } rows[] = {{"1", 1, 0}, {"0", 0, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.enable);
    // The revenue limit of 1000 is out of reach, so only the impression limit can act; the tests
    // of the revenue limit use 999 impressions in the same way.
    RevenueEnv env(row.enable, "3", "1000");
    env.Impression(0.25);
    env.Impression(std::nullopt);  // counts as an impression without revenue
    EXPECT_TRUE(env.Backend("ads_optimized_purchase").empty());
    env.Impression(0.5);
    const auto sent = env.Backend("ads_optimized_purchase");
    ASSERT_EQ(static_cast<int>(sent.size()), row.optimizedEvents);
    if (!sent.empty()) {
      EXPECT_FLOAT_EQ(env.Float(sent[0], "valueToSum"), 0.75f);
    }
    EXPECT_EQ(C::ImpressionCounter(), row.counterAfter);
    EXPECT_FLOAT_EQ(C::ImpressionCounterSum(), row.counterAfter == 0 ? 0.0f : 0.75f);
    EXPECT_EQ(env.Backend("ads_impression_shown").size(), 3u);
    for (const auto& e : env.attribution.sent) {
      EXPECT_NE(e.name, "ads_impression_shown") << "backend only";
    }
  }
}

TEST(AnalyticsAdRevenue, RevenueThresholdReachedExactlyRestartsAtZero) {
  // 0.5, 0.75 and 1.25 are exact in binary, so the first pair really meets the limit of 1 and
  // shows that reaching it is enough.
  RevenueEnv env("1", "999", "1");
  env.Impression(0.5);
  env.Impression(0.5);
  auto sent = env.Backend("CUSTOM_EVENT_ON_AD_REVENUE");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FLOAT_EQ(env.Float(sent[0], "threshold"), 1.0f);
  EXPECT_FLOAT_EQ(env.Float(sent[0], "revenue_in_usd"), 1.0f);
  EXPECT_FLOAT_EQ(C::ImpressionRevenueSum(), 0.0f);

  env.Impression(0.75);
  env.Impression(0.5);  // 1.25: sent, and the 0.25 above the threshold is not carried over
  sent = env.Backend("CUSTOM_EVENT_ON_AD_REVENUE");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FLOAT_EQ(env.Float(sent[1], "revenue_in_usd"), 1.25f);
  EXPECT_FLOAT_EQ(C::ImpressionRevenueSum(), 0.0f);
  bool toAttribution = false;
  for (const auto& e : env.attribution.sent) toAttribution |= e.name == "CUSTOM_EVENT_ON_AD_REVENUE";
  EXPECT_TRUE(toAttribution);
}

TEST(AnalyticsAdRevenue, SumsAreCountedAFrameAfterTheReportAndKeptAcrossRuns) {
  RevenueEnv env("1", "999", "1000");
  ImpressionRecord r;
  r.publisherRevenue = 0.125;
  // Called directly, not through Impression, because that helper runs frames and would hide the
  // delay. The event itself goes out at once; only the counting waits.
  C::ImpressionTracked(r);
  EXPECT_EQ(env.Backend("ads_impression_shown").size(), 1u);
  EXPECT_EQ(C::ImpressionCounter(), 0);
  env.RunFrames(1);
  EXPECT_EQ(C::ImpressionCounter(), 1);
  EXPECT_FLOAT_EQ(C::ImpressionRevenueSum(), 0.125f);

  // Destroying the controller but keeping the environment leaves the settings store in place, so
  // the counts 1 and 0.125 are still there for the next controller to build on.
  env.controller.reset();  // the next run reads the stored sums
  env.Start();
  env.Impression(0.125);
  EXPECT_EQ(C::ImpressionCounter(), 2);
  EXPECT_FLOAT_EQ(C::ImpressionRevenueSum(), 0.25f);
}

TEST(AnalyticsAdRevenue, PlacementFollowsTheAdUnit) {
  struct Row {
    const char* unit;
    const char* placement;
  } rows[] = {{"inter", "level_end"}, {"rewarded", "shop_video"}, {"banner", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.unit);
    RevenueEnv env("1", "999", "1000");
    env.controller->SetInterstitialPlacement("level_end");
    env.controller->SetRewardPlacement("shop_video");
    env.Impression(0.1, row.unit);
    const auto sent = env.Backend("ads_impression_shown");
    ASSERT_EQ(sent.size(), 1u);
    // Index 15 is the last of the event's sixteen own parameters. It is present even for a banner,
    // with empty text.
    EXPECT_EQ(sent[0].parameters.at(15), (sdk::BackendParameter{"placement", std::string(row.placement)}));
  }
}

TEST(AnalyticsAdRevenue, ImpressionFromTheSdkThreadIsHandledOnTheMainThread) {
  // The test's thread has to be marked first, so that the report from the other thread can be
  // recognised as foreign and queued.
  engine::MarkMainThread();
  engine::MainThreadDispatcher dispatcher;
  RevenueEnv env("1", "999", "1000");
  std::thread sdkThread([] {
    ImpressionRecord r;
    r.publisherRevenue = 0.5;
    r.adUnitName = "inter";
    C::ImpressionTracked(r);
  });
  sdkThread.join();
  EXPECT_TRUE(env.Backend("ads_impression_shown").empty());
  // Drain runs the queued report on this thread, and the frames after it let the counting finish.
  // Before the drain the backend has nothing, even though the reporting thread has already ended.
  dispatcher.Drain();
  env.RunFrames(2);
  EXPECT_EQ(env.Backend("ads_impression_shown").size(), 1u);
  EXPECT_EQ(C::ImpressionCounter(), 1);
}
