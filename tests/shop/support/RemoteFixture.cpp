/*
 * Collects log lines behind a mutex and starts remote configuration over the scripted service, so
 * that tests can complete its fetch and count what was logged. The log sink captures this object,
 * so the destructor detaches it before the lines go away, then resets the two global managers so
 * that no state reaches the next test.
 */
#include "tests/shop/support/RemoteFixture.h"

#include <algorithm>

#include "tests/support/ScriptedRemoteStart.h"

RemoteEnv::RemoteEnv() {
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  DDebug::SetSink([this](DDebug::LogLevel, std::string_view, std::string_view text) {
    std::lock_guard lock(_logMutex);
    _log.emplace_back(text);
  });
  // Started as the game starts it, so every key answers its built-in default.
  test_support::StartScriptedRemoteConfig(service, dependencies, &crash);
}

RemoteEnv::~RemoteEnv() {
  DDebug::SetSink(nullptr);
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  RemoteConfigManager::ResetForTests();
  FirebaseManager::ResetForTests();
}

// Needs the fetch that the constructor left pending. A failed assertion leaves only this function,
// so the calling test runs on.
void RemoteEnv::Activate(sdk::ConfigMap values) {
  ASSERT_TRUE(service.HasPendingFetch());
  service.CompleteFetch(sdk::TaskStatus::Completed, sdk::LastFetchStatus::Success,
                        sdk::FetchFailureReason::Error, std::move(values));
  ASSERT_TRUE(service.HasPendingActivate());
  service.CompleteActivate();
  ASSERT_TRUE(RemoteConfigManager::SavedDefaultConfig());
}

int RemoteEnv::Lines(const std::string& text) const {
  std::lock_guard lock(_logMutex);
  return static_cast<int>(std::count_if(
      _log.begin(), _log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}
