// The policy's start-up switches, consent, the interstitial request points, the placement rule
// queries, the banner flags and the analytics hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shop/ads/AdsFixture.h"

namespace {

using Result = AdsManager::RewardResult;

class AdsPolicyTest : public AdsFixture {
 protected:
  // For requests that are answered before WatchVideo returns, such as refusals. The separate flag
  // is needed because the starting value of the result is itself a possible answer.
  Result Watch() {
    Result got = Result::Finished;
    bool answered = false;
    manager->WatchVideo(
        [&](Result r) {
          got = r;
          answered = true;
        },
        [] {}, Placement::get_extra_life, nullptr);
    EXPECT_TRUE(answered);
    return got;
  }
};

TEST_F(AdsPolicyTest, WithEveryAdSwitchOffNothingStarts) {
  // The switches are set before Start, which decides from them whether to create the wrapper at
  // all. One left on would be enough to bring the SDK up, as the next test shows.
  for (const char* key :
       {"ads_on_banners", "ads_on_inter", "ads_on_rewarded_buttons", "ads_on_rewarded_shop"})
    env.Remote(key, "0");
  Start();
  EXPECT_FALSE(AdsManager::IsInited());
  EXPECT_EQ(MopubWrapperPackage::MopubWrapper::Instance(), nullptr);
  EXPECT_TRUE(ads.configs.empty());
  EXPECT_FALSE(manager->ReadyVideo());
  EXPECT_EQ(Watch(), Result::DisabledVideo);
  EXPECT_TRUE(RequestedStatuses().empty());
}

// The banner switch keeps its default here. The SDK is configured once, yet a request to watch a
// video is refused just as if no SDK were there.
TEST_F(AdsPolicyTest, OnlyTheBannerSwitchOnStartsTheSdkButOffersNoVideo) {
  env.Remote("ads_on_rewarded_buttons", "0");
  env.Remote("ads_on_rewarded_shop", "0");
  env.Remote("ads_on_inter", "0");
  Start();
  EXPECT_TRUE(AdsManager::IsInited());
  EXPECT_EQ(ads.configs.size(), 1u);
  EXPECT_FALSE(AdsManager::IsRewardEnabled());
  EXPECT_EQ(Watch(), Result::DisabledVideo);
  EXPECT_EQ(ads.Count("request:" + Unit()), 0);               // rewarded videos are not requested
  EXPECT_EQ(analytics->RewardPlacement(), "get_extra_life");  // the placement is noted first
}

TEST_F(AdsPolicyTest, TheRewardSwitchesAreReadAgainOnEveryRemoteSaveAndResume) {
  Start();
  EXPECT_TRUE(AdsManager::IsRewardEnabled());
  // Changing the stored values is not enough: the policy keeps the answer it has until a signal
  // makes it read them again.
  env.Remote("ads_on_rewarded_buttons", "0");
  env.Remote("ads_on_rewarded_shop", "0");
  EXPECT_TRUE(AdsManager::IsRewardEnabled());
  // Coming back from the background is one such moment, and activating new remote values below is
  // the other.
  bus.Fire<ApplicationUnpause>();
  EXPECT_FALSE(AdsManager::IsRewardEnabled());
  // One of the two reward switches is enough; the button switch is still off.
  env.Activate({{"ads_on_rewarded_shop", "1"}});
  EXPECT_TRUE(AdsManager::IsRewardEnabled());
}

TEST_F(AdsPolicyTest, ConsentReachesTheSdkOnlyOnceThePlayerAccepted) {
  consent.accepted = false;
  Start();
  // Three times as long as the wait after consent below, so the missing request is not a matter of
  // time.
  Run(3.0);
  EXPECT_EQ(ads.Count("consent:grant"), 0);
  EXPECT_EQ(ads.Count("request:" + Unit()), 0);  // the settings wait for consent
  // The policy registers once, and the answer given later goes through this callback.
  ASSERT_EQ(consent.callbacks.size(), 1u);
  consent.Accept();
  Run(1.0);
  EXPECT_EQ(ads.Count("consent:grant"), 1);
  EXPECT_EQ(ads.Count("request:" + Unit()), 1);
}

// The caller's callback has to run exactly once on either path: at once when no offer opens, or
// when the offer closes. The table gives, for each placement, whether an offer is due, whether it
// should open, and how often the counters should move.
TEST_F(AdsPolicyTest, AnInterstitialPointOpensTheOfferWhenDueButNeverForMiniGames) {
  Start();
  const struct {
    Placement placement;
    bool due;
    bool opens;
    int counted;
  } cases[] = {
      {Placement::memo, true, false, 0},  // the mini games leave the counters alone
      {Placement::wheel, true, false, 0},       {Placement::lottery, true, false, 0},
      {Placement::memo_start, true, true, 1},   {Placement::win, true, true, 1},
      {Placement::game_start, false, false, 1},
  };
  for (const auto& c : cases) {
    const std::string name(ToString(c.placement));
    SCOPED_TRACE(name);
    offers = FakeOffers{};
    offers.due = c.due;
    int closed = 0;
    manager->ShowInterstitial(c.placement, [&] { ++closed; });
    EXPECT_EQ(offers.asked, c.counted);
    EXPECT_EQ(offers.shown, c.opens ? std::vector<std::string>{name} : std::vector<std::string>{});
    // With an offer open the caller is still waiting. Otherwise it has already been told to go on.
    EXPECT_EQ(closed, c.opens ? 0 : 1);
    if (c.opens) {
      offers.onClose(false);
      EXPECT_EQ(closed, 1);  // the caller goes on when the offer closes
    }
  }
  // No callback and nothing due: nothing happens, and an offer without a callback closes cleanly.
  offers = FakeOffers{};
  manager->ShowInterstitial(Placement::pause_home, nullptr);
  offers.due = true;
  manager->ShowInterstitial(Placement::pause_home, nullptr);
  // Calling an empty function would throw, so the test stops here if no offer was opened.
  ASSERT_TRUE(offers.onClose);
  offers.onClose(true);
}

TEST_F(AdsPolicyTest, TheBuiltInRulesAnswerThePlacementQueries) {
  // The placement timers run on this date and time, which moves by now.Advance and not by the
  // fixture's Run.
  engine::ScopedManualNow now(engine::DateTime(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc));
  Start();
  EXPECT_FALSE(manager->IsPlacementInterActive(Placement::game_stop));
  // The largest 32-bit int, so for an inactive placement the delay is in effect endless.
  EXPECT_EQ(manager->GetPlacementDelay(Placement::game_stop), 2147483647);
  EXPECT_TRUE(manager->IsPlacementInterActive(Placement::win));
  EXPECT_EQ(manager->GetPlacementDelay(Placement::win), 35);

  // The comparison is strict: with a start level of 4, four completed levels are too few and five
  // are enough.
  completedLevels = 4;
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::win, false));  // not more than ad_inter_start
  completedLevels = 5;
  EXPECT_TRUE(manager->IsPlacementInterReady(Placement::win, false));  // the main timer starts expired
  // The second argument also asks for a loaded interstitial, which turns the same placement from
  // ready to not ready.
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::win, true));  // no interstitial is ever loaded
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::game_stop, false));

  // An offer bought in an interstitial's place restarts that placement's timer.
  offers.due = true;
  manager->ShowInterstitial(Placement::win, nullptr);
  offers.onClose(true);
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::win, false));
  // The placement is ready again at exactly 35 s, the delay read above, so the end of the timer
  // counts as expired.
  now.Advance(engine::TimeSpan::FromSeconds(35));
  EXPECT_TRUE(manager->IsPlacementInterReady(Placement::win, false));
}

// On a shared timeline: both timers start at 0 s, the new rules arrive at 60 s without "a" and
// with a new "c", and "b" has to end at 100 s as if nothing had happened.
TEST_F(AdsPolicyTest, ARulesUpdateKeepsRunningTimersAndADroppedTimerFallsBackToTheMainTimer) {
  engine::ScopedManualNow now(engine::DateTime(2026, 5, 4, 10, 0, 0, 0, engine::DateTimeKind::Utc));
  env.Remote("ads_inter_placements",
             R"({"timers":{"a":{"delay":100,"start_type":1},"b":{"delay":100,"start_type":1}},)"
             R"("placements":{"win":{"timer":"a"},"levels":{"timer":"b"}}})");
  // Well above the start level, so from here on the answers depend on the timers alone.
  completedLevels = 10;
  Start();
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::win, false));
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::levels, false));
  EXPECT_EQ(manager->GetPlacementDelay(Placement::win), 100);

  now.Advance(engine::TimeSpan::FromSeconds(60));
  env.Activate({{"ads_inter_placements",
                 R"({"timers":{"b":{"delay":100,"start_type":1},"c":{"delay":500,"start_type":1}},)"
                 R"("placements":{"win":{"timer":"a"},"levels":{"timer":"b"},)"
                 R"("main":{"timer":"c"}}})"}});
  // The delay changes along with the timer, from 100 to the 35 of the main one.
  EXPECT_TRUE(manager->IsPlacementInterReady(Placement::win, false));  // "a" is gone: the main timer
  EXPECT_EQ(manager->GetPlacementDelay(Placement::win), 35);
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::main, false));  // a new timer starts as it says
  // 60 + 39 = 99 s, one second short. Had the update restarted "b", it would run until 160 s and
  // the last check would fail.
  now.Advance(engine::TimeSpan::FromSeconds(39));
  EXPECT_FALSE(manager->IsPlacementInterReady(Placement::levels, false));
  now.Advance(engine::TimeSpan::FromSeconds(1));
  EXPECT_TRUE(
      manager->IsPlacementInterReady(Placement::levels, false));  // "b" kept its end: 100 s from the start
}

// The hooks take placement names as text and ask the policy that exists at the time of the call,
// so they can be installed before it and outlive it.
TEST_F(AdsPolicyTest, TheAnalyticsHooksFollowThePolicy) {
  Start();
  AnalyticsHooks hooks;
  AdsManager::InstallAnalyticsHooks(hooks);
  EXPECT_FALSE(hooks.isPlacementInterActive("game_stop"));
  EXPECT_TRUE(hooks.isPlacementInterActive("win"));
  EXPECT_FALSE(hooks.hideApplicationByAds());
  // The video has to be loaded before it can be watched. Once it is on, the hook reports that an
  // ad is what hides the application.
  ads.FireLoaded(Unit());
  manager->WatchVideo([](Result) {}, [] {}, Placement::get_extra_cell, nullptr);
  EXPECT_TRUE(hooks.hideApplicationByAds());

  // Analytics asks the hook before it reports a potential interstitial.
  backend.events.clear();
  // The same report is sent for both placements, but the inactive one is dropped, which leaves a
  // single event.
  analytics->SetInterstitialPlacement("game_stop");
  analytics->SendInterstitialPotential("no_fill");
  analytics->SetInterstitialPlacement("win");
  analytics->SendInterstitialPotential("no_fill");
  EXPECT_EQ(BackendNames(), std::vector<std::string>{"ads_interstitial_potential"});
  // The hooks stay callable without a policy and answer no, even for a placement that was active a
  // moment ago.
  manager.reset();
  EXPECT_FALSE(hooks.isPlacementInterActive("win"));
}

// The banner flag is accepted and can be read back, but it leads to no show call, and the wrapper
// keeps the banner hidden.
TEST_F(AdsPolicyTest, NoBannerIsEverShown) {
  Start();
  manager->SetBannerActive(true);
  manager->SetWindowsHidden(true);
  AdsManager::SetBannerActiveStatic(true);
  EXPECT_TRUE(manager->IsBannerActive());
  EXPECT_TRUE(MopubWrapperPackage::MopubWrapper::Instance()->IsBannerHidden());
  // Goes through all recorded SDK calls, so a banner shown at any point since Start would be
  // found.
  for (const std::string& call : ads.calls)
    EXPECT_EQ(call.rfind("banner:show", 0), std::string::npos) << call;
  // No space is set aside either, with or without a height passed in.
  EXPECT_EQ(AdsManager::BannerHeight(), 0.0f);
  EXPECT_EQ(AdsManager::BannerHeight(2340.0f), 0.0f);
  EXPECT_FALSE(AdsManager::IsBannerEnabled());
  EXPECT_FALSE(AdsManager::IsInterEnabled());
}

}  // namespace
