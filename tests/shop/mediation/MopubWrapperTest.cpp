// The ad wrapper over the scriptable SDK, on a manual clock: start-up and consent, the rewarded
// video's requests and retries, readiness, showing with its callbacks, and the SDK's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "foundation/logging/DDebug.h"
#include "sdk/ads/FakeAdMediation.h"
#include "sdk/connectivity/IConnectivity.h"
#include "shop/mediation/MopubWrapper.h"

namespace {

using MopubWrapperPackage::AdState;
using MopubWrapperPackage::MopubWrapper;

// Drives the static ad wrapper through a fake SDK, a fake connectivity source and a frame loop on
// a manual clock. The tests bring the wrapper to a known state with Start or Ready, fire SDK
// events by hand and move time with Run, so retry delays pass without real waiting. Results are
// read from the calls the fake recorded, the wrapper's own state and the captured log lines. As
// the wrapper and the log sink are global, the fixture shuts down and resets them around each
// test.
class WrapperTest : public ::testing::Test {
 protected:
  WrapperTest() {
    // The wrapper is static, so an instance left by an earlier test must go before this fixture's
    // fakes are configured.
    MopubWrapper::Shutdown();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    // The sink holds a pointer to this fixture, so the destructor has to remove it before the log
    // vector is destroyed.
    DDebug::SetSink(
        [this](DDebug::LogLevel, std::string_view, std::string_view text) { log.emplace_back(text); });
    MopubWrapper::Configure({&ads, &connectivity, &loop, ZENDALO_RESOURCES_DIR});
    loop.RunFrame();
  }
  ~WrapperTest() override {
    // The wrapper goes first, while the sink and the fakes it was configured with still exist.
    MopubWrapper::Shutdown();
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
  }

  MopubWrapper& Start() {
    // With false the wrapper looks for TestMopubSettings, as the missing-settings test shows by
    // its log line.
    MopubWrapper::Init(false);
    return *MopubWrapper::Instance();
  }
  // Started, initialised by the SDK and granted consent: the first request is out (when online).
  MopubWrapper& Ready() {
    MopubWrapper& w = Start();
    // The SDK is reported ready before consent is granted, so the grant is not held back and the
    // request goes out without running a frame.
    ads.FireInitialized(w.Settings()->BannerKey());
    w.GrantConsent();
    return w;
  }
  // Reads the unit from the live instance, so it can be used only after Init has created one with
  // settings.
  const std::string& Unit() { return MopubWrapper::Instance()->Settings()->RewardedKey(); }
  int Requests() { return ads.Count("request:" + Unit()); }
  void Run(double seconds) {
    // Quarter seconds are exact in binary, so times add up without drift: Run(4.5) is 18 frames
    // and ends exactly at 4.5. The small tolerance guards the loop's end against an extra frame.
    for (double t = 0; t < seconds - 1e-9; t += 0.25) {
      clock.Advance(0.25);
      loop.RunFrame();
    }
  }
  int Lines(const std::string& text) const {
    // Counts lines that contain the text anywhere, so a short text may also match longer messages.
    return static_cast<int>(std::count_if(
        log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
  }
  sdk::AdEventInfo Info() { return {Unit(), "TestAdapter", "ad-7"}; }

  engine::ManualClockSource clock{0.0};
  engine::FrameLoop loop{clock};
  sdk::FakeAdMediation ads;
  sdk::FakeConnectivity connectivity{true};
  std::vector<std::string> log;
};

TEST_F(WrapperTest, InitStartsTheSdkOnceWithTheSettingsNetworksAndNoConsent) {
  MopubWrapper& w = Start();
  // The second Init must change nothing: the instance stays the same and only one configuration
  // reaches the SDK.
  MopubWrapper::Init(false);
  EXPECT_EQ(MopubWrapper::Instance(), &w);
  ASSERT_EQ(ads.configs.size(), 1u);
  const sdk::AdMediationConfig& config = ads.configs[0];
  EXPECT_EQ(config.adUnitId, w.Settings()->BannerKey());
  EXPECT_EQ(config.logLevel, sdk::AdLogLevel::Debug);
  EXPECT_EQ(config.networks.size(), 12u);
  // Compares the whole call list, so order matters and any extra call fails. Consent is revoked
  // explicitly at start-up instead of being left unset.
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"init:" + w.Settings()->BannerKey(), "plugin:" + Unit(),
                                                 "consent:revoke"}));
  EXPECT_TRUE(w.IsBannerHidden());  // the settings' first state
  EXPECT_FALSE(w.IsInitialized());
  EXPECT_EQ(w.RewardedState(), "unknown");
  EXPECT_EQ(Lines("Version: 1.6.1"), 1);
}

TEST_F(WrapperTest, WithoutSettingsTheSdkNeverStartsAndNothingIsEverRequested) {
  MopubWrapper::Configure({&ads, &connectivity, &loop, "/nonexistent"});
  MopubWrapper::Init(false);
  MopubWrapper* w = MopubWrapper::Instance();
  ASSERT_NE(w, nullptr);
  // The instance still exists without settings, so callers can use it without a null check; the
  // log line is the only sign of the problem.
  EXPECT_EQ(Lines("TestMopubSettings not found"), 1);
  EXPECT_FALSE(w->CanShowReward());
  EXPECT_FALSE(w->CanShowReward());
  w->GrantConsent();
  // Consent, the SDK's event, passing time and a direct request are each tried, because any of
  // them could otherwise lead to an SDK call.
  ads.FireInitialized("any");
  Run(3);
  w->RequestReward();
  EXPECT_TRUE(ads.calls.empty());
  EXPECT_EQ(w->CanShowRewardInternal(), AdState::no_fill);
}

TEST_F(WrapperTest, RequestsWaitForTheSdkAndTheGrantedConsent) {
  MopubWrapper& w = Start();
  w.GrantConsent();  // before the SDK is up: held
  w.ChangeAdsPermissions(false, false, true);
  // Two seconds pass to show that the grant is really held, not merely delayed by a frame.
  Run(2);
  EXPECT_EQ(ads.Count("consent:grant"), 0);
  EXPECT_EQ(Requests(), 0);
  ads.FireInitialized(w.Settings()->BannerKey());
  EXPECT_EQ(Requests(), 0);  // initialised, but consent is still revoked
  // The held grant is delivered in the frames after initialisation, and the first request follows
  // it.
  Run(1);
  EXPECT_EQ(ads.Count("consent:grant"), 1);
  EXPECT_EQ(Requests(), 1);
  EXPECT_EQ(ads.Count("banner:destroy:" + w.Settings()->BannerKey()), 1);  // banners off: the unit goes
  EXPECT_TRUE(w.IsRewardRequested());
}

TEST_F(WrapperTest, FailedLoadsRetryAfter5Then15Then45SecondsAndALoadResetsTheDelay) {
  MopubWrapper& w = Ready();
  ASSERT_EQ(Requests(), 1);
  int expected = 1;
  // The delay grows with each failure and stays at 45 seconds from the third one on, hence the
  // repeated last value.
  for (int delay : {5, 15, 45, 45}) {
    SCOPED_TRACE(delay);
    ads.FireFailed(Unit(), "no fill " + std::to_string(delay));
    EXPECT_EQ(w.RewardedState(), "no fill " + std::to_string(delay));
    // Stops half a second early to prove the retry is not sent too soon. For the first delay that
    // is 4.5 seconds, and the next half second reaches 5.
    Run(delay - 0.5);
    EXPECT_EQ(Requests(), expected);
    Run(0.5);
    EXPECT_EQ(Requests(), ++expected);
  }
  ads.FireLoaded(Unit());
  EXPECT_EQ(w.RewardRequestAttempts(), 0);
  EXPECT_EQ(w.RewardedState(), "success");
  ads.FireFailed(Unit(), "gone");
  // Five seconds are enough only because the load reset the count; otherwise the wait would still
  // be 45.
  Run(5);
  EXPECT_EQ(Requests(), ++expected);
}

TEST_F(WrapperTest, OfflineRequestsAreRescheduledUntilTheDeviceIsBack) {
  connectivity.Set(false);
  Ready();
  auto offlineTries = [&] { return Lines("RequestRewardedVideo IsConnected: False"); };
  EXPECT_EQ(offlineTries(), 1);
  // Running sums of the same delays: 5, then 5 + 15 = 20, 20 + 45 = 65 and 65 + 45 = 110.
  const double expectedAt[] = {5, 20, 65, 110};
  double now = 0;
  for (int i = 0; i < 4; ++i) {
    Run(expectedAt[i] - now - 0.5);
    // The attempt made at time 0 is already counted, so there are i + 1 lines just before a retry
    // and i + 2 just after it.
    EXPECT_EQ(offlineTries(), i + 1) << expectedAt[i];
    Run(0.5);
    now = expectedAt[i];
    EXPECT_EQ(offlineTries(), i + 2) << expectedAt[i];
  }
  EXPECT_EQ(Requests(), 0);
  connectivity.Set(true);
  // Coming online sends nothing by itself. The next attempt is due at 110 + 45 = 155 seconds,
  // which this wait reaches.
  Run(45);
  EXPECT_EQ(Requests(), 1);  // the next scheduled attempt goes out
}

TEST_F(WrapperTest, ReadinessChecksWhileOfflineKeepOneRetry) {
  connectivity.Set(false);
  MopubWrapper& w = Ready();
  // Each check finds no video and could schedule a retry of its own. If they piled up, several
  // attempts would be logged after the connection returns.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(w.CanShowReward());
  EXPECT_TRUE(w.IsRetryPending());
  connectivity.Set(true);
  // Longer than the largest delay of 45 seconds, so a pending retry must have run whatever its
  // step.
  Run(50);
  EXPECT_EQ(Lines("RequestRewardedVideo IsConnected: True"), 1);
  EXPECT_EQ(Requests(), 1);
}

TEST_F(WrapperTest, ACheckWhileARequestIsOutstandingSendsNoSecondOne) {
  MopubWrapper& w = Ready();
  ASSERT_EQ(Requests(), 1);
  EXPECT_EQ(w.CanShowRewardInternal(), AdState::no_fill);
  EXPECT_FALSE(w.CanShowReward());
  EXPECT_EQ(Requests(), 1);
  // One line for each of the two checks above: neither sends a request, but both report that no
  // video is ready.
  EXPECT_EQ(Lines("No rewards"), 2);
  w.RequestReward();
  EXPECT_EQ(Lines("has already requested"), 1);
}

TEST_F(WrapperTest, AVideoLoadedWhileOfflineIsNotOffered) {
  MopubWrapper& w = Ready();
  ads.FireLoaded(Unit());
  EXPECT_TRUE(w.CanShowReward());
  connectivity.Set(false);
  // Being offline takes priority over a loaded video, and is reported as its own state rather than
  // as no_fill.
  EXPECT_EQ(w.CanShowRewardInternal(), AdState::no_internet);
  EXPECT_EQ(Lines("No internet connection"), 1);
  int closes = 0;
  w.ShowRewarded(nullptr, [&] { ++closes; });
  EXPECT_EQ(ads.Count("show:" + Unit()), 0);
  // A refused showing must not keep the callbacks, or a later video's events could call them.
  EXPECT_FALSE(w.HasCallbacks());
}

TEST_F(WrapperTest, AShownVideoRewardsOnItsRewardEventClosesOnceAndIsRequestedAgain) {
  MopubWrapper& w = Ready();
  ads.FireLoaded(Unit());
  std::vector<std::string> seen;
  engine::SubscriptionBag subs;
  subs +=
      w.RewardedVideoShown.Subscribe([&](const std::string& u, const std::string& c, const std::string& id) {
        seen.push_back("shown " + u + " " + c + " " + id);
      });
  subs += w.RewardedVideoClosed.Subscribe(
      [&](const std::string&, const std::string&, const std::string&) { seen.push_back("closed event"); });
  w.ShowRewarded([&] { seen.push_back("reward"); }, [&] { seen.push_back("close"); });
  EXPECT_EQ(ads.Count("show:" + Unit()), 1);
  ads.FireShown(Info());
  ads.FireReward(Unit());
  // The reward event alone asks for no new video; that waits for the close.
  EXPECT_EQ(Requests(), 1);
  ads.FireClosed(Info());
  // The order is fixed: the requester's own close callback runs before the public closed event.
  EXPECT_EQ(seen, (std::vector<std::string>{"shown " + Unit() + " TestAdapter ad-7", "reward", "close",
                                            "closed event"}));
  EXPECT_EQ(Requests(), 2);  // the next video is asked for right after the close
  EXPECT_FALSE(w.HasCallbacks());

  // A repeated close, a late failure to play or reward: the shown video's callbacks are gone.
  ads.FireClosed(Info());
  ads.FireFailedToPlay(Unit(), "late");
  ads.FireReward(Unit());
  // Compares whole entries, so the text of the closed event is not counted as a close.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "close"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "reward"), 1);
}

TEST_F(WrapperTest, AVideoThatFailsToPlayClosesItsRequesterBeforeReportingTheFailure) {
  MopubWrapper& w = Ready();
  ads.FireLoaded(Unit());
  std::vector<std::string> seen;
  engine::Subscription s =
      w.RewardedVideoFailed.Subscribe([&](const std::string& e) { seen.push_back("failed " + e); });
  w.ShowRewarded([&] { seen.push_back("reward"); }, [&] { seen.push_back("close"); });
  ads.FireFailedToPlay(Unit(), "codec");
  // The requester is released first, so it is no longer waiting when listeners hear of the
  // failure. No reward is given.
  EXPECT_EQ(seen, (std::vector<std::string>{"close", "failed codec"}));
  EXPECT_EQ(w.RewardedState(), "codec");
  EXPECT_EQ(Requests(), 2);
  EXPECT_EQ(Lines("OnRewardedVideoFailedToPlayEvent: codec"), 1);
}

TEST_F(WrapperTest, AnExpiredVideoIsRequestedAgain) {
  MopubWrapper& w = Ready();
  ads.FireLoaded(Unit());
  int expired = 0;
  engine::Subscription s = w.RewardedVideoExpired.Subscribe([&] { ++expired; });
  ads.FireExpired(Unit());
  EXPECT_EQ(expired, 1);
  EXPECT_EQ(w.RewardedState(), "expired");
  EXPECT_FALSE(w.IsRewardLoaded());
  // The replacement is requested at once, with no retry delay, since no time passes in this test.
  EXPECT_EQ(Requests(), 2);
}

TEST_F(WrapperTest, AnImpressionWithoutItsRecordTextIsNotPassedOn) {
  MopubWrapper& w = Ready();
  int passed = 0;
  auto token = w.ImpressionTracked.Subscribe([&](const sdk::AdImpressionData&) { ++passed; });
  sdk::AdImpressionData data;
  data.adUnitId = Unit();
  ads.FireImpression(Unit(), data);
  // The unit id alone is not enough: while jsonRepresentation is empty the impression is logged
  // and dropped.
  EXPECT_EQ(passed, 0);
  EXPECT_EQ(Lines("ImpressionData is null!"), 1);
  data.jsonRepresentation = "{}";
  ads.FireImpression(Unit(), data);
  EXPECT_EQ(passed, 1);
  // After the release the same valid data is fired again, so an unchanged count can only mean that
  // the subscription ended.
  token.Release();
  ads.FireImpression(Unit(), data);
  EXPECT_EQ(passed, 1);
}

TEST_F(WrapperTest, HidingTheBannerMarksItHidden) {
  MopubWrapper& w = Start();
  w.HideBanner();
  EXPECT_TRUE(w.IsBannerHidden());
  // The banner is already hidden after Init, so the recorded SDK call is what shows that
  // HideBanner did something.
  EXPECT_EQ(ads.Count("banner:hide:" + w.Settings()->BannerKey()), 1);
}

}  // namespace
