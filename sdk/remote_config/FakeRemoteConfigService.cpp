/*
 * Stores each request's callback until the test completes it, and keeps defaults, fetched and
 * active values apart as the desktop service does. Values given to CompleteFetch reach GetValue
 * only after Activate has been called and completed, or through CompleteActivate alone.
 */
#include "sdk/remote_config/FakeRemoteConfigService.h"

namespace sdk {

void FakeRemoteConfigService::SetDefaults(ConfigMap defaults, Done done) {
  ++_setDefaultsCalls;
  _defaults = std::move(defaults);
  _setDefaultsDone = std::move(done);
}

void FakeRemoteConfigService::Fetch(engine::TimeSpan cacheExpiration, Done done) {
  ++_fetchCalls;
  _lastExpiration = cacheExpiration;
  _lastStatus = LastFetchStatus::Pending;
  // A second Fetch before CompleteFetch replaces the waiting callback, which then never runs.
  _fetchDone = std::move(done);
}

void FakeRemoteConfigService::Activate(ActivateDone done) {
  ++_activateCalls;
  _activateDone = std::move(done);
}

ConfigValue FakeRemoteConfigService::GetValue(std::string_view key) const {
  if (auto it = _active.find(key); it != _active.end()) return ConfigValue(it->second, ValueSource::Remote);
  if (auto it = _defaults.find(key); it != _defaults.end()) return ConfigValue(it->second, ValueSource::Default);
  return ConfigValue({}, ValueSource::Static);
}

void FakeRemoteConfigService::CompleteSetDefaults(TaskStatus status) {
  if (auto done = std::move(_setDefaultsDone)) {
    // Emptied before the call, so the callback can make a new request that stays pending.
    _setDefaultsDone = nullptr;
    done(status);
  }
}

void FakeRemoteConfigService::CompleteFetch(TaskStatus task, LastFetchStatus status, FetchFailureReason reason,
                                            ConfigMap values) {
  _lastStatus = status;
  _lastReason = reason;
  // Values given with any other status are dropped, and an earlier fetched set stays.
  if (status == LastFetchStatus::Success) _fetched = std::move(values);
  if (auto done = std::move(_fetchDone)) {
    _fetchDone = nullptr;
    done(task);
  }
}

void FakeRemoteConfigService::CompleteActivate(TaskStatus status) {
  bool changed = false;
  // Any status but Completed keeps the fetched set for a later activation and reports no change.
  if (status == TaskStatus::Completed && _fetched) {
    changed = *_fetched != _active;
    _active = std::move(*_fetched);
    _fetched.reset();
  }
  if (auto done = std::move(_activateDone)) {
    _activateDone = nullptr;
    done(status, changed);
  }
}

}  // namespace sdk
