#pragma once
// Shared set-up for remote configuration tests: an in-memory settings store, the scriptable
// service, a recording crash reporter, recording hooks and a fresh static facade per test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

struct RecordingAnalytics : IRemoteConfigAnalytics {
  std::vector<std::pair<std::string, std::string>> abTests;
  std::vector<std::string> predictions;
  bool submitted = false;
  engine::DateTime lastShown = engine::DateTime::MinValue();
  void ABTest(std::string_view t, std::string_view g) override { abTests.emplace_back(t, g); }
  void SendPrediction(std::string_view p) override { predictions.emplace_back(p); }
  bool RateUsSubmitted() const override { return submitted; }
  engine::DateTime RateUsLastShownDateTime() const override { return lastShown; }
};

struct RecordingUserProperties : IBackendUserProperties {
  std::vector<std::pair<std::string, std::string>> set;
  void SetUserProperty(std::string_view name, std::string_view value) override { set.emplace_back(name, value); }
};

class RemoteConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Wires the fakes without starting anything.
  void Wire();
  // Bootstrap answers Available, remote configuration starts and the service confirms the
  // defaults: the state in which the container is built, with the fetch running.
  void StartToFetch();
  // StartToFetch, then a successful fetch of these values and a completed activation.
  void StartAndActivate(sdk::ConfigMap values);

  int ErrorLines(const std::string& text) const;

  engine::ScopedPrefsStore prefs;
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  sdk::RecordingCrashReporter crash;
  RecordingUserProperties userProperties;
  RecordingAnalytics analytics;
  std::vector<std::string> calls;  // hooks and listeners, in the order they ran
  int levelsCompleted = 0;
  std::vector<std::string> logLines;
};
