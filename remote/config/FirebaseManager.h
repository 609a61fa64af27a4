#pragma once
// Start-up of the backend service suite: checks the SDK's dependencies and reports when the
// suite may be used. Remote configuration starts after it. A static facade; main thread only.
#include "engine/core/Event.h"
#include "sdk/remote_config/BackendDependencies.h"

class IBackendUserProperties;

class FirebaseManager {
 public:
  static inline engine::Event<> OnInitialized;
  // Raised once when the check answers that the suite cannot be used; remote configuration then
  // starts on its built-in defaults so that the game still starts.
  static inline engine::Event<> OnUnavailable;

  static void Configure(sdk::IBackendDependencies* dependencies, IBackendUserProperties* userProperties);
  static void Initialize();
  // Per frame on the main thread: delivers the check's answer.
  static void Poll();
  static void ResetForTests();

  static bool IsInitialized() { return _isInitialized; }
  // True once the check has answered, whatever the answer.
  static bool IsChecked() { return _isChecked; }
  static sdk::DependencyStatus DependencyStatus() { return _dependencyStatus; }

 private:
  static void OnChecked(sdk::DependencyStatus status);
  static void SetCustomInstallDate();

  static inline sdk::IBackendDependencies* _dependencies = nullptr;
  static inline IBackendUserProperties* _userProperties = nullptr;
  static inline sdk::DependencyStatus _dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  static inline bool _isInitialized = false;
  static inline bool _isChecked = false;
  static inline bool _started = false;
};
