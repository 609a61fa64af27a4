// Rewarded videos through the policy and the real wrapper over the scriptable SDK, on a manual
// clock: every way a request can end, as one table, then the wait lengths over a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/shop/ads/AdsFixture.h"

namespace {

using Result = AdsManager::RewardResult;

// Drives rewarded video requests through the ad policy and its wrapper, with a fake SDK that
// reports load, show, reward, failure and close when a test says so. The fixture's Request records
// each answer with its time and the state of the hidden flag at that moment, and counts rewards
// apart from answers, since either can come without the other. Tests that check times set
// requestedAt just before Request, then move the clock with Run and compare the records.
const char* Name(Result r) {
  switch (r) {
    case Result::Finished:
      return "Finished";
    case Result::DisabledVideo:
      return "DisabledVideo";
    case Result::Canceled:
      return "Canceled";
    case Result::NotReady:
      return "NotReady";
    case Result::NoInternet:
      return "NoInternet";
  }
  return "?";
}

class WatchVideoTest : public AdsFixture {
 public:
  struct Step {
    double at;  // seconds after the request
    std::function<void(WatchVideoTest&)> act;
  };
  struct Case {
    const char* name;
    std::function<void(WatchVideoTest&)> before;  // before the request
    std::vector<Step> steps;
    const char* result;
    double resultAt;  // seconds after the request
    int rewards;
    std::vector<std::string> statuses;  // of "ads_rewarded_requested"
    bool shown;
  };

  void Request() {
    manager->WatchVideo(
        [this](Result r) {
          // An answer can arrive inside WatchVideo itself, as when offline, so requestedAt has to
          // be set before the call.
          results.push_back(Name(r));
          resultTimes.push_back(Now() - requestedAt);
          resultWhileHidden.push_back(AdsManager::HideApplicationByAds());
        },
        [this] { ++rewards; }, Placement::get_extra_hint, &waiter);
  }

  std::vector<std::string> results;
  std::vector<double> resultTimes;
  std::vector<bool> resultWhileHidden;
  std::vector<bool> focus;
  int rewards = 0;
  double requestedAt = 0;
  FakeWaiter waiter;
};

// The policy looks at a waiting request in steps: a cancel or a lost connection at 2.5 s is
// answered at 3.0 s. When the close never comes, the game's focus returning at 6.0 s starts a 5 s
// wait, which gives the answer at 11.0 s; the close at 20.0 s then adds nothing. A video that
// fails to play still answers Finished but pays no reward, while a request that finds no video in
// time pays one.
TEST_F(WatchVideoTest, EveryWayARequestEnds) {
  auto loaded = [](WatchVideoTest& t) { t.ads.FireLoaded(t.Unit()); };
  auto reward = [](WatchVideoTest& t) { t.ads.FireReward(t.Unit()); };
  auto close = [](WatchVideoTest& t) { t.ads.FireClosed(t.Info()); };
  const Case cases[] = {
      {"a video loaded now", loaded, {{0.5, reward}, {0.6, close}}, "Finished", 0.6, 1, {"success"}, true},
      {"none arrives", nullptr, {}, "NotReady", 7.0, 1, {"unknown"}, false},
      {"ready at 3 s",
       nullptr,
       {{2.5, loaded}, {4.0, reward}, {4.5, close}},
       "Finished",
       4.5,
       1,
       {"success"},
       true},
      {"the requester cancels",
       nullptr,
       {{2.5, [](WatchVideoTest& t) { t.waiter.cancel(); }}},
       "Canceled",
       3.0,
       0,
       {},
       false},
      {"offline at the start",
       [](WatchVideoTest& t) { t.connectivity.Set(false); },
       {},
       "NoInternet",
       0,
       0,
       {"no_internet"},
       false},
      {"offline during the wait",
       nullptr,
       {{2.5, [](WatchVideoTest& t) { t.connectivity.Set(false); }}},
       "NoInternet",
       3.0,
       0,
       {"no_internet"},
       false},
      {"videos switched off",
       [](WatchVideoTest& t) {
         t.env.Activate({{"ads_on_rewarded_buttons", "0"}, {"ads_on_rewarded_shop", "0"}});
       },
       {},
       "DisabledVideo",
       0,
       0,
       {},
       false},
      {"the close never comes",
       loaded,
       {{5.2, reward}, {6.0, [](WatchVideoTest& t) { t.bus.Fire(ApplicationFocus{true}); }}, {20.0, close}},
       "Finished",
       11.0,
       1,
       {"success"},
       true},
      {"a duplicated reward",
       loaded,
       {{1.0, reward}, {1.1, reward}, {1.2, close}, {1.3, reward}},
       "Finished",
       1.2,
       1,
       {"success"},
       true},
      {"the video fails to play",
       loaded,
       {{0.5, [](WatchVideoTest& t) { t.ads.FireFailedToPlay(t.Unit(), "codec"); }}, {0.6, reward}},
       "Finished",
       0.5,
       0,
       {"success"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // The subscription lives for one pass of the loop, so a case's focus list holds no signal
    // twice.
    engine::Subscription f =
        bus.Subscribe<ApplicationFocus>([this](const ApplicationFocus& s) { focus.push_back(s.hasFocus); });
    if (c.before) c.before(*this);
    backend.events.clear();
    requestedAt = Now();
    Request();
    for (const Step& step : c.steps) {
      // Step times count from the request, so the part already passed is taken off: after a step
      // at 2.5 s, one at 4.0 s runs 1.5 s more. Steps must stand in rising order.
      Run(step.at - (Now() - requestedAt));
      step.act(*this);
    }
    // The latest step is at 20 s; running on to 25 s lets a late second answer show up in the size
    // check.
    Run(25.0 - (Now() - requestedAt));

    ASSERT_EQ(results.size(), 1u) << "one answer per request";
    EXPECT_EQ(results[0], c.result);
    EXPECT_NEAR(resultTimes[0], c.resultAt, 0.15);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(RequestedStatuses(), c.statuses);
    EXPECT_EQ(ads.Count("show:" + Unit()) > 0, c.shown);
    // Input and the hidden flag are back; a shown video took the game's focus and gave it back.
    EXPECT_EQ(screen.locks, 0);
    EXPECT_EQ(screen.maxLocks, c.shown ? 1 : 0);
    EXPECT_FALSE(AdsManager::HideApplicationByAds());
    if (c.shown) {
      EXPECT_TRUE(resultWhileHidden[0]) << "the callback runs before the flag clears";
      EXPECT_EQ(focus.front(), false);
      EXPECT_EQ(focus.back(), true);
    }

    // All cases share one fixture, so what a case can change is put back here. The policy goes
    // before the wrapper it works through, and the next Start makes both again.
    manager.reset();
    MopubWrapperPackage::MopubWrapper::Shutdown();
    ads.calls.clear();
    ads.hasVideo = false;
    connectivity.Set(true);
    results.clear();
    resultTimes.clear();
    resultWhileHidden.clear();
    focus.clear();
    rewards = 0;
    screen = CountingLock{};
    env.Remote("ads_on_rewarded_buttons", "1");
    env.Remote("ads_on_rewarded_shop", "1");
  }
}

TEST_F(WatchVideoTest, AfterATimeOutTheWaitIs15SecondsUntilANewSession) {
  Start();
  // The first time-out raises the wait from 7 s to 15 s, where it stays until the new session
  // before the last request brings 7 s back. That request times out too, so the limit is 15 again
  // at the end.
  const double expected[] = {7.0, 15.0, 15.0, 7.0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    if (i == 3) analytics->OnNewSession().Invoke();
    requestedAt = Now();
    Request();
    Run(20.0);
    ASSERT_EQ(results.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(results[i], "NotReady");
    EXPECT_NEAR(resultTimes[i], expected[i], 0.15);
  }
  EXPECT_EQ(rewards, 4);
  EXPECT_EQ(manager->RewardWaitTimeout(), 15);
}

TEST_F(WatchVideoTest, AVideoThatTimedOutReportsTheWrappersLastState) {
  Start();
  ads.FireFailed(Unit(), "network timeout");
  backend.events.clear();
  Request();
  Run(8.0);
  // Without the failure above, the status would be "unknown", as in the table's row where none
  // arrives.
  EXPECT_EQ(RequestedStatuses(), std::vector<std::string>{"network timeout"});
}

TEST_F(WatchVideoTest, TheWrappersEventsReachAnalyticsWithThePlacementAndTheFailureComesFirst) {
  Start();
  ads.FireLoaded(Unit());
  backend.events.clear();
  bool failureReportedFirst = false;
  Request();
  ads.FireShown(Info());
  ads.FireClicked(Info());
  ads.FireReward(Unit());
  ads.FireClosed(Info());
  Run(0.5);
  ads.FireLoaded(Unit());
  std::vector<Result> second;
  manager->WatchVideo([&](Result r) { second.push_back(r); }, [] {}, Placement::unlock_challenge, nullptr);
  // A failure while the video is up: analytics hears of it before the policy gives the game back.
  engine::Subscription s = bus.Subscribe<ApplicationFocus>([&](const ApplicationFocus& f) {
    // The policy fires the focus signal itself on giving the game back, so the newest event at
    // this moment tells which of the two came first.
    if (f.hasFocus)
      failureReportedFirst = !backend.events.empty() && backend.events.back().name == "ads_rewarded_failed";
  });
  ads.FireFailed(Unit(), "lost");
  EXPECT_TRUE(failureReportedFirst);
  EXPECT_EQ(screen.locks, 0);
  // Longer than the 5 s after which a returned focus answers for a missing close.
  Run(6.0);
  EXPECT_TRUE(second.empty());  // no answer from a failure, and the policy's own focus signal is no return
  ads.FireClosed(Info());       // a close that still comes answers, without unlocking twice
  EXPECT_EQ(second, std::vector<Result>{Result::Finished});
  EXPECT_EQ(screen.locks, 0);
  // The second video has no "shown" entry because the test never fires FireShown for it; a reward
  // adds no entry of its own.
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{
                            "ads_rewarded_requested:get_extra_hint:success",
                            "ads_rewarded_shown:get_extra_hint",
                            "ads_rewarded_clicked:get_extra_hint",
                            "ads_rewarded_closed:get_extra_hint",
                            "ads_rewarded_requested:unlock_challenge:success",
                            "ads_rewarded_failed:unlock_challenge:lost",
                            "ads_rewarded_closed:unlock_challenge",
                        }));
  const auto shown = std::find_if(backend.events.begin(), backend.events.end(),
                                  [](const auto& e) { return e.name == "ads_rewarded_shown"; });
  ASSERT_NE(shown, backend.events.end());
  EXPECT_EQ(Param(*shown, "ad_unit_id"), Unit());
  EXPECT_EQ(Param(*shown, "class_name"), "TestAdapter");
  EXPECT_EQ(Param(*shown, "third_party_id"), "ad-1");
  EXPECT_FALSE(AdsManager::HideApplicationByAds());
}

TEST_F(WatchVideoTest, WithoutTheSdkTheVideoIsSimulatedForThreeSeconds) {
  Start(false, true);
  EXPECT_EQ(MopubWrapperPackage::MopubWrapper::Instance(), nullptr);  // no SDK is started
  EXPECT_TRUE(manager->ReadyVideo());
  requestedAt = Now();
  Request();
  EXPECT_TRUE(AdsManager::HideApplicationByAds());
  EXPECT_EQ(screen.locks, 1);
  // 2.9 s and then 3.1 s in total lie on both sides of the simulated length.
  Run(2.9);
  EXPECT_TRUE(results.empty());
  Run(0.2);
  EXPECT_EQ(results, std::vector<std::string>{"Finished"});
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(screen.locks, 0);
  EXPECT_FALSE(AdsManager::HideApplicationByAds());
}

TEST_F(WatchVideoTest, AfterThePolicyIsGoneALateCloseTouchesNothing) {
  Start();
  ads.FireLoaded(Unit());
  Request();
  // The video is up and its request unanswered here. The SDK goes on sending events, and none may
  // reach the callbacks given to the destroyed policy.
  manager.reset();
  ads.FireReward(Unit());
  ads.FireClosed(Info());
  Run(10.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(results.empty());
}

}  // namespace
