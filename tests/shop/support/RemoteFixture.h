#pragma once
// Stored settings in memory and a remote configuration over the scriptable service, with a log
// sink that keeps the lines. Remote configuration is started (defaults in, fetch pending); values
// set with Remote(...) are read at once; Activate(...) completes the fetch and its activation, so
// SaveDefaultConfig is raised as in a real run.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/crash/CrashReporter.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"

class RemoteEnv {
 public:
  RemoteEnv();
  ~RemoteEnv();
  RemoteEnv(const RemoteEnv&) = delete;
  RemoteEnv& operator=(const RemoteEnv&) = delete;

  // An active remote value (as from an earlier run's activation).
  void Remote(const std::string& key, std::string text) { service.SetActiveValue(key, std::move(text)); }
  // Starts remote configuration and completes a fetch of these values: SaveDefaultConfig is raised.
  void Activate(sdk::ConfigMap values = {});
  // Log lines that contain the text (lines may come from worker threads).
  int Lines(const std::string& text) const;

  engine::ScopedPrefsStore prefs;
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  sdk::RecordingCrashReporter crash;

 private:
  mutable std::mutex _logMutex;
  std::vector<std::string> _log;
};
