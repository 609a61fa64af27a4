// Impressions arrive on the SDK's worker threads; analytics reports them on the main thread.
#include <gtest/gtest.h>

#include <string>

#include "tests/shop/ads/AdsFixture.h"

namespace {

// Fires four ad impressions from worker threads while a rewarded video is up and runs the main
// loop until the analytics backend has them. Each event must still carry the placement of the
// request that put the video on screen.
class ImpressionThreads : public AdsFixture {};

TEST_F(ImpressionThreads, ImpressionsFromWorkersReachAnalyticsOnTheMainThread) {
  Start();
  ads.FireLoaded(Unit());
  manager->WatchVideo([](AdsManager::RewardResult) {}, [] {}, Placement::get_extra_hint, nullptr);
  ads.FireShown(Info());
  for (int i = 0; i < 4; ++i) {
    sdk::AdImpressionData data;
    data.adUnitId = Unit();
    data.adUnitName = "rewarded";
    data.publisherRevenue = 0.001 * (i + 1);
    data.jsonRepresentation = "{\"n\":" + std::to_string(i) + "}";
    ads.FireImpressionOnWorker(Unit(), data);
  }
  ads.JoinWorkers();
  int reported = 0;
  for (int frame = 0; frame < 20 && reported < 4; ++frame) {
    Run(0.1);
    // The backend keeps earlier events, so each frame counts the list again from zero.
    reported = 0;
    for (const auto& e : backend.events) reported += e.name == "ads_impression_shown" ? 1 : 0;
  }
  EXPECT_EQ(reported, 4);
  for (const auto& e : backend.events) {
    if (e.name == "ads_impression_shown") {
      EXPECT_EQ(Param(e, "placement"), "get_extra_hint");
    }
  }
}

}  // namespace
