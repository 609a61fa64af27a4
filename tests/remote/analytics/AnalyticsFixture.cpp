/*
 * Sets up and drives one analytics controller for the tests, with recorders standing in for its
 * four services. The constructor clears static state left by an earlier test, Make wires the
 * controller to the recorders, and Start initialises it and answers the attribution session. The
 * first session still waits until a test completes the social SDK's start. RunFrames then moves
 * the clock and the frame loop together, and the helpers pick events out of the backend's record.
 */
#include "AnalyticsFixture.h"

#include "remote/analytics/AnalyticsCatalogue.h"

AnalyticsEnv::AnalyticsEnv() {
  RemoteConfigManager::ResetForTests();
  AnalyticsController::StartSessionFromNotification = false;
}

AnalyticsEnv::~AnalyticsEnv() {
  // The controller goes first, then its routines are stopped while the loop, bus and recorders
  // they may use still exist.
  controller.reset();
  host.StopAll();
  RemoteConfigManager::ResetForTests();
}

AnalyticsController& AnalyticsEnv::Make(bool allowEngine) {
  AnalyticsServices services{&social, &backend, &attribution, &engineAnalytics, {}};
  // With no names in the set the engine's analytics gets nothing, so an event for all providers
  // would show mask 7 instead of 15.
  if (allowEngine) {
    for (const AnalyticsEventSpec& spec : AnalyticsCatalogue::All())
      services.engineAvailableEvents.insert(spec.name);
  }
  // A hook that a test has already set is kept.
  if (!hooks.openThemesApply) hooks.openThemesApply = [] {};
  // The new controller is constructed before the assignment destroys an old one, so a test that
  // restarts resets the pointer first to avoid having two on the same bus.
  controller = std::make_unique<AnalyticsController>(bus, std::move(services), clock, &host, hooks);
  return *controller;
}

AnalyticsController& AnalyticsEnv::Start(bool allowEngine) {
  Make(allowEngine).Initialize();
  attribution.AnswerSession();
  return *controller;
}

void AnalyticsEnv::RunFrames(int n) {
  for (int i = 0; i < n; ++i) {
    // The clock moves before the frame runs, so each frame sees a step of 1/60 s. The wall clock
    // does not move.
    clock.Advance(1.0 / 60.0);
    loop.RunFrame();
  }
}

std::vector<std::string> AnalyticsEnv::BackendNames() const {
  std::vector<std::string> names;
  for (const auto& e : backend.events) names.push_back(e.name);
  return names;
}

// Returns copies, so a result stays valid when later events make the record grow.
std::vector<sdk::RecordingBackendAnalytics::Call> AnalyticsEnv::Backend(const std::string& name) const {
  std::vector<sdk::RecordingBackendAnalytics::Call> calls;
  for (const auto& e : backend.events) {
    if (e.name == name) calls.push_back(e);
  }
  return calls;
}

std::string SessionIdOf(const sdk::RecordingBackendAnalytics::Call& call) {
  for (const auto& p : call.parameters) {
    if (p.name == "session_id") return std::get<std::string>(p.value);
  }
  return "";
}

AnalyticsLevelInfo SampleRegularLevel() {
  AnalyticsLevelInfo info;
  info.GameMode = AnalyticsGameMode::Simple;
  info.Level = 24;
  info.LevelID = 1001;
  info.TryForAnalytics = 2;
  info.Placement = "level_start";
  info.TimerAnalytics = 12.5f;
  return info;
}

AnalyticsLevelInfo SampleWeeklyLevel(bool isNew) {
  AnalyticsLevelInfo info;
  info.GameMode = AnalyticsGameMode::Weekly;
  info.Level = 3;
  info.LevelID = 2003;
  info.TryForAnalytics = 1;
  info.Placement = "challenge";
  info.Day = "Monday";
  info.IsNewGame = isNew;
  return info;
}
