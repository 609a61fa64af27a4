#pragma once
// One analytics controller over recording services, an in-memory settings store, a manual
// monotonic clock with a frame loop for the ad-revenue routine, and a manual wall clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/analytics/RecordingAnalytics.h"

struct AnalyticsEnv {
  AnalyticsEnv();
  ~AnalyticsEnv();

  // Builds the controller (not yet initialised). The engine's analytics forwards every event of
  // the catalogue when allowEngine is set, so its flag can be observed.
  AnalyticsController& Make(bool allowEngine = false);
  // Initialize, with the attribution session answered; the social SDK still starting.
  AnalyticsController& Start(bool allowEngine = false);
  void RunFrames(int n);
  void Pause() { bus.Fire<ApplicationPause>(); }
  void Unpause() { bus.Fire<ApplicationUnpause>(); }

  std::vector<std::string> BackendNames() const;
  // The backend's events of this name.
  std::vector<sdk::RecordingBackendAnalytics::Call> Backend(const std::string& name) const;

  engine::ScopedManualNow now{engine::DateTime(2026, 3, 10, 9, 0, 0, 0, engine::DateTimeKind::Utc)};
  engine::ScopedPrefsStore prefs;
  engine::SignalBus bus;
  engine::ManualClockSource clock{1000.0};
  engine::FrameLoop loop{clock};
  engine::RoutineHost host{loop};
  sdk::RecordingSocialAppEvents social;
  sdk::RecordingBackendAnalytics backend;
  sdk::RecordingAttributionService attribution;
  sdk::RecordingEngineAnalytics engineAnalytics;
  AnalyticsHooks hooks;
  std::unique_ptr<AnalyticsController> controller;
};

// Sample levels of the event tests: the 25th regular level (index 24, so chapter 2) and a weekly
// level (new or resumed), with a wallet.
AnalyticsLevelInfo SampleRegularLevel();
AnalyticsLevelInfo SampleWeeklyLevel(bool isNew);
inline const AnalyticsWallet SampleWallet{100, 1, 2, 3, 4, 0.5f, 2};

// The session id of the events as the backend got them ("" when none).
std::string SessionIdOf(const sdk::RecordingBackendAnalytics::Call& call);
