/*
 * Runs a one-time dependency check and turns its answer into one of two events. Configure must
 * come before Initialize, which latches even when there is no checker to ask. The answer reaches
 * OnChecked directly or through the checker's callback. The flags are set before either event is
 * raised, so code that arrives late can read them instead of subscribing.
 */
#include "remote/config/FirebaseManager.h"

#include <string>

#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigHost.h"

void FirebaseManager::Configure(sdk::IBackendDependencies* dependencies, IBackendUserProperties* userProperties) {
  _dependencies = dependencies;
  _userProperties = userProperties;
}

void FirebaseManager::Initialize() {
  if (_started) return;
  _started = true;
  if (!_dependencies) {
    // Nothing to check against: the game runs on built-in values.
    OnChecked(sdk::DependencyStatus::UnavailableMissing);
    return;
  }
  _dependencies->CheckAndFixDependencies([](sdk::DependencyStatus status) { OnChecked(status); });
}

void FirebaseManager::Poll() {
  if (_dependencies) _dependencies->Poll();
}

void FirebaseManager::ResetForTests() {
  _dependencies = nullptr;
  _userProperties = nullptr;
  _dependencyStatus = sdk::DependencyStatus::UnavailableOther;
  _isInitialized = false;
  _isChecked = false;
  _started = false;
  OnInitialized.Clear();
  OnUnavailable.Clear();
}

void FirebaseManager::OnChecked(sdk::DependencyStatus status) {
  // Only the first answer counts; another one would raise the events again.
  if (_isChecked) return;
  _dependencyStatus = status;
  _isChecked = true;
  if (status == sdk::DependencyStatus::Available) {
    // Done before the event, so that whatever starts on OnInitialized finds the property already
    // set.
    SetCustomInstallDate();
    _isInitialized = true;
    OnInitialized.Invoke();
    return;
  }
  DDebug::LogError(std::string("Could not resolve all Firebase dependencies: ") + sdk::ToString(status));
  OnUnavailable.Invoke();
}

void FirebaseManager::SetCustomInstallDate() {
  // Only before the first analytics session ever opened on this device.
  if (engine::PlayerPrefs::GetInt("session_id_key", 0) != 0) return;
  // Whole seconds since the Unix epoch; the integer division drops the fraction.
  const int64_t seconds =
      (engine::DateTime::UtcNow().Ticks() - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerSecond;
  const std::string value = std::to_string(seconds);
  if (_userProperties) _userProperties->SetUserProperty("custom_install_date", value);
  DDebug::LogFormat("New user property: {0} = {1}", "custom_install_date", seconds);
}
