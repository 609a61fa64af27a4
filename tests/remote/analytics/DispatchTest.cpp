// The queue before the first session, masks, long texts, send-once, the list form and the
// watchdog's report from its own thread.
#include <thread>

#include "AnalyticsFixture.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadDispatcher.h"
#include "foundation/logging/DDebug.h"

using C = AnalyticsController;

// The backend is ready from the start while the social SDK is not, so the session waits for
// CompleteInit. Until then LogEvent queues its events, whereas a direct event skips the queue and
// arrives first.
TEST(AnalyticsDispatch, HeldEventsGoFirstInOrderThenLiveOnes) {
  AnalyticsEnv env;
  C& c = env.Start();
  c.LogEvent("a_first", {});
  c.LogEvent("a_second", {});
  c.SendAdditionalCellClick(1, 2);  // direct: at once, without a session id
  ASSERT_EQ(env.BackendNames(), std::vector<std::string>{"app_eighth_tile_tap"});
  EXPECT_EQ(SessionIdOf(env.backend.events[0]), "");
  EXPECT_EQ(c.HeldEventCount(), 2u);

  // The last provider becoming ready starts the first session. The queue is emptied ahead of the
  // session's own three events, and a_third then goes straight out because nothing is held any
  // more.
  env.social.CompleteInit();
  c.LogEvent("a_third", {});
  EXPECT_EQ(env.BackendNames(),
            (std::vector<std::string>{"app_eighth_tile_tap", "a_first", "a_second", "app_session", "app_open",
                                      "ads_session_1", "a_third"}));
  EXPECT_EQ(c.HeldEventCount(), 0u);
  // Counting starts at 1 because event 0 left before a session existed. The held events get the id
  // when they are sent, not when they are logged.
  for (size_t i = 1; i < env.backend.events.size(); ++i)
    EXPECT_EQ(SessionIdOf(env.backend.events[i]), *c.SessionID());
}

TEST(AnalyticsDispatch, TheQueueBeforeTheFirstSessionIsBounded) {
  AnalyticsEnv env;
  C& c = env.Start();
  // Five events more than the queue can take, each carrying its index, so the survivors show which
  // end was dropped.
  for (size_t i = 0; i < C::MaxHeldEvents + 5; ++i) c.LogEvent("held", {"i", int32_t(i)});
  EXPECT_EQ(c.HeldEventCount(), C::MaxHeldEvents);
  env.social.CompleteInit();
  const auto held = env.Backend("held");
  ASSERT_EQ(held.size(), C::MaxHeldEvents);
  // Indices 0 to 4 were pushed out, which leaves 5 at the front and MaxHeldEvents + 4 at the back.
  // The int32 values reach the backend as int64.
  EXPECT_EQ(held.front().parameters[0], (sdk::BackendParameter{"i", int64_t{5}})) << "the oldest went first";
  EXPECT_EQ(held.back().parameters[0], (sdk::BackendParameter{"i", int64_t(C::MaxHeldEvents + 4)}));
}

TEST(AnalyticsDispatch, MaskSelectsTheProviders) {
  struct Row {
    // One bit per provider: 1 social, 2 backend, 4 attribution, 8 engine. For example 11 is 8 + 2
    // + 1, which leaves out attribution alone.
    int mask;
    bool social, backend, attribution, engine;
  } rows[] = {{1, true, false, false, false}, {2, false, true, false, false}, {4, false, false, true, false},
              {8, false, false, false, true}, {6, false, true, true, false},  {11, true, true, false, true},
              {15, true, true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mask);
    AnalyticsEnv env;
    C& c = env.Start(/*allowEngine=*/true);
    env.social.CompleteInit();
    // Starting the session has already sent events to the providers. They are cleared so that the
    // counts below cover just the one masked event.
    env.social.events.clear();
    env.backend.events.clear();
    env.attribution.sent.clear();
    env.engineAnalytics.events.clear();
    // Any name the engine's allow-list holds will do.
    c.LogEvent("app_pause_shown", EventParameters{}, static_cast<Analytics>(row.mask));
    EXPECT_EQ(env.social.events.size(), row.social ? 1u : 0u);
    EXPECT_EQ(env.backend.events.size(), row.backend ? 1u : 0u);
    EXPECT_EQ(env.attribution.sent.size(), row.attribution ? 1u : 0u);
    EXPECT_EQ(env.engineAnalytics.events.size(), row.engine ? 1u : 0u);
  }
}

// A piece holds at most 95 UTF-16 units, not bytes: 95 euro signs take 285 bytes and still go
// whole. With 94 letters and an emoji the text has 96 units, and a cut at 95 would divide the
// surrogate pair, so the first piece stops at 94.
TEST(AnalyticsDispatch, LongTextsSplitIntoNumberedPiecesOnCharacterBoundaries) {
  const std::string e_acute = "\xC3\xA9";        // one 16-bit unit, two bytes
  const std::string euro = "\xE2\x82\xAC";       // one unit, three bytes
  const std::string emoji = "\xF0\x9F\x98\x80";  // two units (a surrogate pair), four bytes
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  struct Row {
    std::string text;
    std::vector<std::string> pieces;  // empty: sent whole
  } rows[] = {
      {std::string(95, 'a'), {}},
      {std::string(96, 'a'), {std::string(95, 'a'), "a"}},
      {std::string(190, 'a'), {std::string(95, 'a'), std::string(95, 'a')}},
      {std::string(285, 'a'), {std::string(95, 'a'), std::string(95, 'a'), std::string(95, 'a')}},
      {repeat(euro, 95), {}},
      {std::string(94, 'a') + e_acute, {}},
      {std::string(94, 'a') + emoji, {std::string(94, 'a'), emoji}},
      {repeat(euro, 96), {repeat(euro, 95), euro}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.size());
    // Neighbours on both sides show that the pieces take the place of the long text and leave the
    // order of the other parameters alone.
    EventParameters p{{"before", int32_t{1}}, {"text", row.text}, {"after", std::string("x")}};
    // The list is changed in place, so the names are read back from the same object.
    C::FixParameters(p);
    std::vector<std::string> names;
    for (const auto& [n, v] : p) names.push_back(n);
    if (row.pieces.empty()) {
      EXPECT_EQ(names, (std::vector<std::string>{"before", "text", "after"}));
      continue;
    }
    std::vector<std::string> expected{"before"};
    // Numbering starts at 0, and the plain name "text" is gone once the value has been split.
    for (size_t k = 0; k < row.pieces.size(); ++k) expected.push_back("text_" + std::to_string(k));
    expected.push_back("after");
    EXPECT_EQ(names, expected);
    for (size_t k = 0; k < row.pieces.size(); ++k) {
      EXPECT_EQ(std::get<std::string>(*p.Find("text_" + std::to_string(k))), row.pieces[k]);
    }
  }
}

TEST(AnalyticsDispatch, SentEventsCarryTheirPiecesAndTheSessionId) {
  AnalyticsEnv env;
  C& c = env.Start();
  env.social.CompleteInit();
  // The 100 letters become pieces of 95 and 5. The caller's own session_id must not survive, so
  // the event ends with three parameters: two pieces and a single session_id holding the
  // controller's value.
  c.LogEvent("long", {"msg", std::string(100, 'z'), "session_id", std::string("caller's")});
  const auto sent = env.Backend("long").at(0).parameters;
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].name, "msg_0");
  EXPECT_EQ(sent[1].name, "msg_1");
  EXPECT_EQ(sent[2], (sdk::BackendParameter{"session_id", *c.SessionID()}));
}

TEST(AnalyticsDispatch, OddParameterListIsRefused) {
  AnalyticsEnv env;
  std::vector<std::string> errors;
  // The level must let errors through, or the sink below would receive nothing to check.
  DDebug::SetLogLevelType(DDebug::LogLevel::Error);
  DDebug::SetSink(
      [&](DDebug::LogLevel, std::string_view, std::string_view text) { errors.emplace_back(text); });
  C& c = env.Start();
  env.social.CompleteInit();
  // Names and values alternate in this form, so three items leave "b" without a value and the
  // whole event is dropped.
  c.LogEvent("odd", {std::string("a"), int32_t{1}, std::string("b")});
  // Logging is global and the sink refers to the local errors vector, so both settings are put
  // back before an assertion can leave the test.
  DDebug::SetSink(nullptr);
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  EXPECT_TRUE(env.Backend("odd").empty());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("LogEvent: parameters.Length is Odd"), std::string::npos);
}

TEST(AnalyticsDispatch, SendOnceHoldsAcrossRestarts) {
  AnalyticsEnv env;
  {
    C& c = env.Start();
    env.social.CompleteInit();
    EXPECT_TRUE(c.SendOnce("once_key", "once_event"));
    EXPECT_FALSE(c.SendOnce("once_key", "once_event"));
    // Destroying the controller ends the first run and leaves c dangling, hence the inner scope.
    // The stored settings stay, and so do the backend's recorded events.
    env.controller.reset();
  }
  // The next run, on the same stored settings.
  env.social.events.clear();
  C& next = env.Start();
  env.social.CompleteInit();
  EXPECT_FALSE(next.SendOnce("once_key", "once_event"));
  next.SendTutorialCompletedFirst();
  next.SendTutorialCompletedFirst();
  // The backend list was not cleared between the runs, so a size of 1 covers both of them.
  EXPECT_EQ(env.Backend("once_event").size(), 1u);
  EXPECT_EQ(env.Backend("app_tutorial_completed_first").size(), 1u);
  // The key passed to SendOnce is itself the stored flag, and it is set to 1.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("once_key"), 1);
}

TEST(AnalyticsDispatch, AProviderNotReadyMissesTheEventForGood) {
  AnalyticsEnv env;
  C& c = env.Start();
  // Direct events are not queued, so a provider that is still starting gets no second chance,
  // while the ready backend receives the event at once.
  c.SendOfferPackShown("menu");  // direct, while the social SDK is still starting
  env.social.CompleteInit();
  for (const auto& e : env.social.events) EXPECT_NE(e.name, "app_offer_offer_pack_shown");
  EXPECT_EQ(env.Backend("app_offer_offer_pack_shown").size(), 1u);
}

TEST(AnalyticsDispatch, WatchdogReportFromItsThreadArrivesThroughTheMainThread) {
  // This thread is named as the main one before the watchdog thread exists, so the call from there
  // can be told apart.
  engine::MarkMainThread();
  engine::MainThreadDispatcher dispatcher;
  AnalyticsEnv env;
  C& c = env.Start();
  env.social.CompleteInit();
  std::thread watchdog([&] { c.LogAnr(); });
  // Joining first makes sure LogAnr has returned, so the empty result below is not a matter of
  // timing.
  watchdog.join();
  EXPECT_TRUE(env.Backend("app_anr").empty()) << "nothing touched the queue from the watchdog's thread";
  // Draining runs the waiting work on this thread, and only then does the event reach the backend.
  dispatcher.Drain();
  EXPECT_EQ(env.Backend("app_anr").size(), 1u);
}
