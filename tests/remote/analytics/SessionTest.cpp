// Sessions: the first start once every provider is ready (or after the time-out), resumes after
// more than 60 s away, the session id, the install version.
#include "AnalyticsFixture.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"

using C = AnalyticsController;

TEST(AnalyticsSession, FreshInstallStartsSessionOneAfterTheHeldEvents) {
  AnalyticsEnv env;
  int newSessions = 0;
  C& c = env.Start();
  // Subscribing before CompleteInit is what lets the counter see the first session. The
  // subscription is kept in a local so that it lasts to the end of the test.
  engine::Subscription s = c.OnNewSession().Subscribe([&] { ++newSessions; });
  c.SendPauseShown();
  EXPECT_FALSE(c.SessionStarted());
  EXPECT_TRUE(env.backend.events.empty());

  env.social.CompleteInit();

  EXPECT_TRUE(engine::PlayerPrefs::HasKey("first_open_time"));
  // The default of -1 would show a key that was never written, which a default of 0 could hide.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("launch_version_key", -1), 7);
  EXPECT_EQ(C::InstallVersion(), 7);
  EXPECT_FALSE(C::OldUser());
  EXPECT_EQ(C::SessionNumber(), 1);
  EXPECT_EQ(newSessions, 1);
  EXPECT_EQ(env.BackendNames(),
            (std::vector<std::string>{"app_pause_shown", "app_session", "app_open", "ads_session_1"}));
  // The pause event was logged before there was an id, yet it carries the same one as the
  // session's own events.
  for (const auto& e : env.backend.events) EXPECT_EQ(SessionIdOf(e), *c.SessionID()) << e.name;
  const auto session = env.Backend("app_session").at(0).parameters;
  // The checks go by position: open_by comes first and the session count second.
  EXPECT_EQ(session[0], (sdk::BackendParameter{"open_by", std::string("launch")}));
  EXPECT_EQ(session[1], (sdk::BackendParameter{"count", int64_t{1}}));
}

TEST(AnalyticsSession, ResumeStartsANewSessionOnlyAfterMoreThanSixtySeconds) {
  struct Row {
    double away;
    bool hiddenByAds;
    // The limit is strict: exactly 60 s away continues the old session, and 60.001 s starts a new
    // one. An absence caused by an ad does not count, even at 61 s.
    bool newSession;
  } rows[] = {{60.0, false, false},
              {60.001, false, true},
              {3600.0, false, true},
              {61.0, true, false},
              {5.0, false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.away);
    AnalyticsEnv env;
    bool hidden = false;
    // The hook reads the local by reference, so changing it later in the loop changes what the
    // controller is told.
    env.hooks.hideApplicationByAds = [&] { return hidden; };
    C& c = env.Start();
    env.social.CompleteInit();
    int newSessions = 0;
    // Subscribed after the first session has begun, so the counter sees only a session started by
    // the resume.
    engine::Subscription s = c.OnNewSession().Subscribe([&] { ++newSessions; });
    const std::string firstId = *c.SessionID();

    env.Pause();
    env.clock.Advance(row.away);
    // Set before Unpause because the resume is where the answer matters.
    hidden = row.hiddenByAds;
    env.Unpause();

    EXPECT_EQ(newSessions, row.newSession ? 1 : 0);
    EXPECT_EQ(C::SessionNumber(), row.newSession ? 2 : 1);
    EXPECT_EQ(*c.SessionID() != firstId, row.newSession);
    EXPECT_EQ(env.Backend("app_session").size(), row.newSession ? 2u : 1u);
  }
}

TEST(AnalyticsSession, AResumeAfterAnAdKeepsThePauseTime) {
  AnalyticsEnv env;
  bool hidden = true;
  env.hooks.hideApplicationByAds = [&] { return hidden; };
  C& c = env.Start();
  env.social.CompleteInit();
  env.Pause();
  // Neither 40 s nor the following 21 s would pass the limit alone. The new session proves that
  // the time is still measured from the original pause, and that the ignored return did not reset
  // it.
  env.clock.Advance(40.0);
  env.Unpause();  // the ad's own return: ignored
  hidden = false;
  env.clock.Advance(21.0);
  env.Unpause();  // 61 s after the pause
  EXPECT_EQ(C::SessionNumber(), 2);
  EXPECT_TRUE(c.SessionStarted());
}

TEST(AnalyticsSession, APauseDuringStartUpCountsTheFirstSessionOnce) {
  AnalyticsEnv env;
  C& c = env.Start();
  env.Pause();
  // Two minutes is well past the resume limit, so a session would start here if the resume did not
  // first check that one had already been started.
  env.clock.Advance(120.0);
  env.Unpause();
  EXPECT_FALSE(c.SessionStarted()) << "the first start waits for the providers";
  EXPECT_EQ(env.social.initCalls, 2) << "the social SDK is started again at the resume";

  env.social.CompleteInit();
  // The long absence is not added as a second session when the first one finally begins.
  EXPECT_EQ(C::SessionNumber(), 1);
  EXPECT_EQ(env.Backend("app_session").size(), 1u);
}

TEST(AnalyticsSession, FirstSessionStartsAfterTheTimeOutAndOnlyOnce) {
  AnalyticsEnv env;
  C& c = env.Start();
  c.SendPauseShown();
  c.SendPauseAction("exit");

  // The controller looks at the clock in Tick, so moving the time does nothing until Tick is
  // called. Just below the limit nothing starts, and reaching it exactly is enough.
  env.clock.Advance(C::FirstSessionTimeoutSeconds - 0.1);
  c.Tick();
  EXPECT_FALSE(c.SessionStarted());
  env.clock.Advance(0.1);
  c.Tick();
  ASSERT_TRUE(c.SessionStarted());
  // The time-out takes the same path as a normal start: the held events first, then the session's
  // own.
  EXPECT_EQ(env.BackendNames(), (std::vector<std::string>{"app_pause_shown", "app_pause_action",
                                                          "app_session", "app_open", "ads_session_1"}));
  EXPECT_TRUE(env.social.events.empty()) << "a provider that is not ready misses the events";

  // The session has already started, so neither the late answer nor another Tick may start it
  // again.
  env.social.CompleteInit();  // late: no second first session
  c.Tick();
  EXPECT_EQ(C::SessionNumber(), 1);
  EXPECT_EQ(env.Backend("app_session").size(), 1u);
}

TEST(AnalyticsSession, SessionIdCarriesTheSessionNumber) {
  // A fixed seed makes the ids the same in every run.
  std::mt19937_64 random(7);
  struct Row {
    int n;
    const char* prefix;
  } rows[] = {{1, "0001"}, {255, "00ff"}, {256, "0100"}, {65537, "0001"}};
  for (const Row& row : rows) {
    const std::string id = C::GenerateSessionID(row.n, random);
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id.substr(0, 4), row.prefix);
    for (size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[dash], '-');
    EXPECT_EQ(id[14], '4') << "version 4";
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
  }
  // The number is the same but the generator has moved on, so the remaining digits differ.
  EXPECT_NE(C::GenerateSessionID(1, random), C::GenerateSessionID(1, random));
}

TEST(AnalyticsSession, OldInstallWithoutLaunchVersionIsVersionOne) {
  AnalyticsEnv env;
  // A stored session count without a launch version marks an install from before that key existed.
  // It must be set before Start, which decides the install version and runs the themes hook
  // without waiting for the providers.
  C::SetSessionNumber(3);
  int themesApplied = 0;
  env.hooks.openThemesApply = [&] { ++themesApplied; };
  env.Start();
  EXPECT_EQ(C::InstallVersion(), 1);
  EXPECT_TRUE(C::OldUser());
  EXPECT_EQ(themesApplied, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("launch_version_key"), 1);
}

TEST(AnalyticsSession, SecondDaySessionSendsItsEventOnce) {
  struct Row {
    int daysSinceInstall;
    int sessionsBefore;
    bool sent;
  } rows[] = {{0, 1, false}, {1, 1, true}, {1, 0, false}, {2, 1, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.daysSinceInstall);
    AnalyticsEnv env;
    C::SetSessionNumber(row.sessionsBefore);
    // Moves the recorded first opening back by the row's number of days, before Start can write
    // its own.
    Tools::PlayerPrefsExtensions::SetDate("first_open_time",
                                          engine::DateTime::Now().AddDays(-row.daysSinceInstall));
    C& c = env.Start();
    env.social.CompleteInit();
    EXPECT_EQ(env.Backend("ads_session_1_2").size(), row.sent ? 1u : 0u);
    if (row.sent) {
      env.Pause();
      env.clock.Advance(100.0);
      env.Unpause();
      EXPECT_EQ(env.Backend("ads_session_1_2").size(), 1u) << "once per install";
      // The start and the resume each add one session, so a stored 1 ends at 3.
      EXPECT_EQ(C::SessionNumber(), row.sessionsBefore + 2);
    }
    (void)c;
  }
}

TEST(AnalyticsSession, OpenedFromANotificationOnce) {
  AnalyticsEnv env;
  // The flag is static and is set before the start. The first session uses it up, so the one after
  // the resume reports "launch" again.
  C::StartSessionFromNotification = true;
  env.Start();
  env.social.CompleteInit();
  env.Pause();
  env.clock.Advance(61.0);
  env.Unpause();
  const auto sessions = env.Backend("app_session");
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(std::get<std::string>(sessions[0].parameters[0].value), "push");
  EXPECT_EQ(std::get<std::string>(sessions[1].parameters[0].value), "launch");
}

TEST(AnalyticsSession, DisposeStopsListeningToPauses) {
  AnalyticsEnv env;
  C& c = env.Start();
  env.social.CompleteInit();
  // The 100 s absence that follows would otherwise begin a second session.
  c.Dispose();
  env.Pause();
  env.clock.Advance(100.0);
  env.Unpause();
  EXPECT_EQ(C::SessionNumber(), 1);
}
