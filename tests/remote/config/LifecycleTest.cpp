// Start-up against the scripted service: bootstrap, defaults, fetch, activation, listeners,
// pins and the one flush.
#include <gtest/gtest.h>

#include "tests/remote/config/RemoteConfigFixture.h"

namespace {

// The scripted service moves only when a test tells it to. The order is Wire, the two Initialize
// calls, the dependency answer, CompleteSetDefaults, CompleteFetch and CompleteActivate.
// StartToFetch covers the part up to a pending fetch, and calls records the effects in the order
// they happen.
class RemoteLifecycle : public RemoteConfigFixture {};

TEST_F(RemoteLifecycle, WaitsForTheBootstrapThenHandsOverDefaultsThenFetchesWithZeroExpiry) {
  Wire();
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();
  // Both managers have been initialised, but the dependency check is unanswered, so remote
  // configuration may not touch the service yet.
  EXPECT_EQ(service.SetDefaultsCalls(), 0);
  EXPECT_FALSE(RemoteConfigManager::IsInitialized());

  dependencies.Answer(sdk::DependencyStatus::Available);
  EXPECT_TRUE(FirebaseManager::IsInitialized());
  EXPECT_EQ(service.SetDefaultsCalls(), 1);
  EXPECT_FALSE(RemoteConfigManager::IsInitialized());  // not before the service confirms
  EXPECT_EQ(service.FetchCalls(), 0);

  service.CompleteSetDefaults();
  EXPECT_TRUE(RemoteConfigManager::IsInitialized());
  // This flag belongs to a successful activation, not to the defaults, so it stays false although
  // the manager is already initialised.
  EXPECT_FALSE(RemoteConfigManager::SavedDefaultConfig());
  EXPECT_EQ(service.FetchCalls(), 1);
  // With an expiry of zero, Firebase does not settle for values cached by an earlier fetch.
  EXPECT_EQ(service.LastCacheExpiration()->Ticks(), 0);
  // AfterInit ran on the defaults: 1 + the largest unlock level (autoswitch_lvl 10).
  EXPECT_EQ(calls, (std::vector<std::string>{"vibro=1", "tutorial=11"}));
}

// The reverse order of the previous test: the bootstrap is over before remote configuration asks
// for it, so there is no later answer to wait for and the defaults must go out straight from
// Initialize.
TEST_F(RemoteLifecycle, InitializeAfterTheBootstrapStartsAtOnce) {
  Wire();
  FirebaseManager::Initialize();
  dependencies.Answer(sdk::DependencyStatus::Available);
  RemoteConfigManager::Initialize();
  EXPECT_EQ(service.SetDefaultsCalls(), 1);
  RemoteConfigManager::Initialize();  // once per run
  EXPECT_EQ(service.SetDefaultsCalls(), 1);
}

// One way a fetch can end, passed on unchanged to CompleteFetch. The outcome is spread over the
// task and the status, and both have to report success before anything is activated.
struct FailedFetch {
  sdk::TaskStatus task;
  sdk::LastFetchStatus status;
  sdk::FetchFailureReason reason;
};

class RemoteFailedFetch : public RemoteConfigFixture, public ::testing::WithParamInterface<FailedFetch> {};

TEST_P(RemoteFailedFetch, KeepsTheDefaultsRaisesNothingAndPinsNothing) {
  StartToFetch();
  // StartToFetch has already logged the settings applied on the defaults, so the log is emptied to
  // leave only what the fetch causes.
  calls.clear();
  int raised = 0;
  auto sub = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] { ++raised; });
  // The failed fetch still carries price_delta 7. Reading 100 at the end shows that this value did
  // not get through.
  service.CompleteFetch(GetParam().task, GetParam().status, GetParam().reason, {{"price_delta", "7"}});
  EXPECT_EQ(service.ActivateCalls(), 0);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(RemoteConfigManager::SavedDefaultConfig());
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::booster_undo_lvl));
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::sound_default));
  EXPECT_TRUE(calls.empty());  // no flush, no settings applied
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
}

// The last case has a completed task whose status is still Pending, so task completion alone must
// not count as success.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RemoteFailedFetch,
    ::testing::Values(
        FailedFetch{sdk::TaskStatus::Faulted, sdk::LastFetchStatus::Failure, sdk::FetchFailureReason::Error},
        FailedFetch{sdk::TaskStatus::Faulted, sdk::LastFetchStatus::Failure, sdk::FetchFailureReason::Throttled},
        FailedFetch{sdk::TaskStatus::Canceled, sdk::LastFetchStatus::Failure, sdk::FetchFailureReason::Invalid},
        FailedFetch{sdk::TaskStatus::Completed, sdk::LastFetchStatus::Pending, sdk::FetchFailureReason::Error}),
    [](const ::testing::TestParamInfo<FailedFetch>& p) {
      // gtest needs a distinct name for each case. The first two differ only in their reason, so
      // all three parts go into the name.
      return std::string(sdk::ToString(p.param.task)) + sdk::ToString(p.param.status) +
             sdk::ToString(p.param.reason);
    });

TEST_F(RemoteLifecycle, SuccessfulFetchActivatesRaisesInOrderPinsAndFlushesOnce) {
  // Subscribed before remote configuration even started: our own listener still runs first.
  auto early = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] {
    // Both flags are read while the event is being raised, so the entry shows what a listener can
    // already rely on at that moment.
    calls.push_back(std::string("early saved=") + (RemoteConfigManager::SavedDefaultConfig() ? "1" : "0") +
                    " pinned=" + (RemoteConfigManager::HasLocalKey(RemoteKey::booster_undo_lvl) ? "1" : "0"));
  });
  StartToFetch();
  auto late = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] { calls.push_back("late"); });
  calls.clear();
  // Both pins are written before the fetch completes, so pinning has to find and respect them.
  prefs.Store().SetInt("remote_music_default", 0);  // the player switched music off earlier
  prefs.Store().SetInt("remote_mgame_icons", 2);

  // The reason is Error even though the status is Success, so it must be ignored on success.
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"booster_undo_lvl", "9"}, {"mgame_icons", "6"}, {"vibro_default", "0"}});
  EXPECT_EQ(service.ActivateCalls(), 1);
  EXPECT_TRUE(calls.empty());  // nothing before the activation completes
  service.CompleteActivate();

  // Vibration is 0 from the fetched value, sound is 1 from its default, and music is 0 from the
  // player's pin. Listeners run next, then the single flush, and finally the same two start-up
  // calls as on the defaults, now with the fetched vibration value.
  EXPECT_EQ(calls, (std::vector<std::string>{"vibro_settings=0", "sound=1", "music=0", "early saved=1 pinned=1",
                                             "late", "flush", "vibro=0", "tutorial=11"}));
  // The fallback of -1 separates a missing pin from a stored 0.
  EXPECT_EQ(prefs.Store().GetInt("remote_booster_undo_lvl", -1), 9);
  EXPECT_EQ(prefs.Store().GetInt("remote_mgame_icons", -1), 2);  // an existing pin stays
  // The service sent nothing for this key, so the default is what gets pinned.
  EXPECT_EQ(prefs.Store().GetInt("remote_mgame_wheel_show", -1), 7);
  EXPECT_EQ(prefs.Store().GetInt("remote_vibro_default", -1), 0);
  EXPECT_EQ(prefs.Store().GetInt("remote_sound_default", -1), 1);
  EXPECT_EQ(prefs.Store().GetInt("remote_music_default", -1), 0);
  EXPECT_EQ(prefs.Store().GetInt("remote_zoomtiles", -1), 1);
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::booster_undo_count));  // the wallet pins its own
}

TEST_F(RemoteLifecycle, ActivationWithoutChangesStillAnnounces) {
  // Set before start-up, so the fetched 70 equals the active value and the activation changes
  // nothing. Listeners must still be told, because they wait for the end of start-up and not for a
  // difference.
  service.SetActiveValue("price_delta", "70");  // activated in an earlier run
  StartToFetch();
  int raised = 0;
  auto sub = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] { ++raised; });
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"price_delta", "70"}});
  service.CompleteActivate();
  EXPECT_EQ(raised, 1);
}

TEST_F(RemoteLifecycle, FaultedActivationAnnouncesNothing) {
  StartToFetch();
  calls.clear();
  int raised = 0;
  auto sub = RemoteConfigManager::SaveDefaultConfig.Subscribe([&] { ++raised; });
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        {{"price_delta", "70"}});
  // The fetch succeeded, so 70 has arrived, but it never becomes active and reads stay at the
  // default of 100.
  service.CompleteActivate(sdk::TaskStatus::Faulted);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(RemoteConfigManager::SavedDefaultConfig());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
}

TEST_F(RemoteLifecycle, UnavailableBackendStillStartsOnTheBuiltInDefaults) {
  Wire();
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();
  dependencies.Answer(sdk::DependencyStatus::UnavailableUpdateRequired);
  EXPECT_FALSE(FirebaseManager::IsInitialized());
  // Checked means that the bootstrap has an answer, initialised that the answer was good. Remote
  // configuration waits only for the first, so the game does not hang on a device without the
  // backend.
  EXPECT_TRUE(FirebaseManager::IsChecked());
  EXPECT_TRUE(RemoteConfigManager::IsInitialized());
  EXPECT_EQ(service.SetDefaultsCalls(), 0);
  EXPECT_EQ(service.FetchCalls(), 0);
  service.SetActiveValue("price_delta", "5");  // the service is not asked
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::price_delta), 100);
  EXPECT_EQ(crash.Count(), 0u);
  EXPECT_EQ(ErrorLines("Could not resolve all Firebase dependencies: UnavailableUpdateRequired"), 1);
}

TEST_F(RemoteLifecycle, InstallDateIsSetOnlyBeforeTheFirstSession) {
  // A fixed clock makes the expected install date exactly 1800000000.
  engine::ScopedManualNow now(engine::DateTime::FromUnixSeconds(1'800'000'000));
  Wire();
  FirebaseManager::Initialize();
  dependencies.Answer(sdk::DependencyStatus::Available);
  // ASSERT, because the next line reads element 0.
  ASSERT_EQ(userProperties.set.size(), 1u);
  EXPECT_EQ(userProperties.set[0], std::make_pair(std::string("custom_install_date"), std::string("1800000000")));

  // The second half plays a later run in the same process: the manager is reset and configured
  // again, and the stored session id must be in place before Initialize.
  FirebaseManager::ResetForTests();
  userProperties.set.clear();
  prefs.Store().SetInt("session_id_key", 3);
  FirebaseManager::Configure(&dependencies, &userProperties);
  FirebaseManager::Initialize();
  dependencies.Answer(sdk::DependencyStatus::Available);
  EXPECT_TRUE(userProperties.set.empty());
}

TEST_F(RemoteLifecycle, PollDeliversTheServicesWork) {
  struct CountingService : sdk::FakeRemoteConfigService {
    int polls = 0;
    void Poll() override { ++polls; }
  } counting;
  // Replaces the fixture's service with the counting one, so the single poll has to be passed on
  // to it exactly once.
  RemoteConfigManager::Configure(RemoteConfigServices{&counting, &crash, nullptr, {}});
  RemoteConfigManager::Poll();
  EXPECT_EQ(counting.polls, 1);
}

}  // namespace
