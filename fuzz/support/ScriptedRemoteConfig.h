#pragma once
// For fuzz targets that feed remote values: stored settings in memory and remote configuration
// started over the scriptable service as the game starts it, so every key answers its built-in
// default until Remote(...) sets an active value. Nothing is logged.
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "tests/support/ScriptedRemoteStart.h"

namespace fuzz_support {

class ScriptedRemoteConfig {
 public:
  ScriptedRemoteConfig() {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    test_support::StartScriptedRemoteConfig(service, dependencies, &crash);
  }
  ~ScriptedRemoteConfig() {
    RemoteConfigManager::ResetForTests();
    FirebaseManager::ResetForTests();
  }
  ScriptedRemoteConfig(const ScriptedRemoteConfig&) = delete;
  ScriptedRemoteConfig& operator=(const ScriptedRemoteConfig&) = delete;

  void Remote(const std::string& key, std::string text) { service.SetActiveValue(key, std::move(text)); }

  engine::ScopedPrefsStore prefs{engine::PrefsStore::OpenInMemory()};
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  sdk::RecordingCrashReporter crash;
};

}  // namespace fuzz_support
