#pragma once
// Starts remote configuration over the scriptable service as the game starts it (defaults in,
// fetch pending), so every key answers its built-in default until the service is given a value.
// For the test and fuzz set-ups; the caller owns the service, the dependency check and the reporter.
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

namespace test_support {

inline void StartScriptedRemoteConfig(sdk::FakeRemoteConfigService& service,
                                      sdk::FakeBackendDependencies& dependencies,
                                      sdk::ICrashReporter* crash) {
  RemoteConfigManager::ResetForTests();
  FirebaseManager::ResetForTests();
  RemoteConfigHooks hooks;
  hooks.flushSettings = [] { return true; };
  RemoteConfigManager::Configure(RemoteConfigServices{&service, crash, nullptr, hooks});
  FirebaseManager::Configure(&dependencies, nullptr);
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();
  dependencies.Answer(sdk::DependencyStatus::Available);
  service.CompleteSetDefaults();
}

}  // namespace test_support
