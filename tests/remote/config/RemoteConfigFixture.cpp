/*
 * Puts the static managers into a known state around each test and drives them, against fakes
 * owned by the fixture, to the stage a test needs. Wire hands over the fakes and hooks that record
 * into calls; StartToFetch builds on it and stops with a fetch pending, and StartAndActivate
 * carries on from there. The managers and the log sink hold references into the fixture, so
 * TearDown has to clear them before its members go.
 */
#include "tests/remote/config/RemoteConfigFixture.h"

#include <algorithm>

void RemoteConfigFixture::SetUp() {
  RemoteConfigManager::ResetForTests();
  FirebaseManager::ResetForTests();
  DDebug::SetLogLevelType(DDebug::LogLevel::Error);
  DDebug::SetSink([this](DDebug::LogLevel, std::string_view, std::string_view text) { logLines.emplace_back(text); });
}

void RemoteConfigFixture::TearDown() {
  RemoteConfigManager::ResetForTests();
  FirebaseManager::ResetForTests();
  DDebug::SetSink(nullptr);
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
}

void RemoteConfigFixture::Wire() {
  RemoteConfigHooks hooks;
  hooks.setVibrationEnabledSettings = [this](bool on) { calls.push_back(std::string("vibro_settings=") + (on ? "1" : "0")); };
  hooks.setVibrationEnabled = [this](bool on) { calls.push_back(std::string("vibro=") + (on ? "1" : "0")); };
  hooks.setSoundsEnabled = [this](bool on) { calls.push_back(std::string("sound=") + (on ? "1" : "0")); };
  hooks.setMusicEnabled = [this](bool on) { calls.push_back(std::string("music=") + (on ? "1" : "0")); };
  hooks.setTutorialLevels = [this](int n) { calls.push_back("tutorial=" + std::to_string(n)); };
  hooks.getLevelsCountCompleted = [this] { return levelsCompleted; };
  hooks.flushSettings = [this] {
    calls.push_back("flush");
    return true;
  };
  RemoteConfigManager::Configure(RemoteConfigServices{&service, &crash, &userProperties, hooks});
  FirebaseManager::Configure(&dependencies, &userProperties);
}

void RemoteConfigFixture::StartToFetch() {
  Wire();
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();
  // The answers follow the order of the start-up: dependencies first, then the defaults, after
  // which a fetch must be pending.
  dependencies.Answer(sdk::DependencyStatus::Available);
  service.CompleteSetDefaults();
  ASSERT_TRUE(RemoteConfigManager::IsInitialized());
  ASSERT_TRUE(service.HasPendingFetch());
}

void RemoteConfigFixture::StartAndActivate(sdk::ConfigMap values) {
  StartToFetch();
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success, sdk::FetchFailureReason::Error,
                        std::move(values));
  ASSERT_TRUE(service.HasPendingActivate());
  service.CompleteActivate();
  ASSERT_TRUE(RemoteConfigManager::SavedDefaultConfig());
}

// Counts the lines that contain the text anywhere; a line holding it twice counts once.
int RemoteConfigFixture::ErrorLines(const std::string& text) const {
  return static_cast<int>(std::count_if(logLines.begin(), logLines.end(),
                                        [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}
