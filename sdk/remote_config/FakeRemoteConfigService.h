#pragma once
// A scriptable remote-configuration service for tests. Calls are recorded and wait; the test
// answers them with the Complete* operations, which run the callbacks at once, as the main-thread
// continuation of the real service would.
#include <optional>
#include <vector>

#include "sdk/remote_config/BackendDependencies.h"
#include "sdk/remote_config/RemoteConfigService.h"

namespace sdk {

class FakeRemoteConfigService : public IRemoteConfigService {
 public:
  void SetDefaults(ConfigMap defaults, Done done) override;
  void Fetch(engine::TimeSpan cacheExpiration, Done done) override;
  void Activate(ActivateDone done) override;

  LastFetchStatus GetLastFetchStatus() const override { return _lastStatus; }
  FetchFailureReason GetLastFetchFailureReason() const override { return _lastReason; }
  engine::DateTime GetThrottledEndTime() const override { return _throttledUntil; }
  engine::DateTime GetFetchTime() const override { return _fetchTime; }
  ConfigValue GetValue(std::string_view key) const override;

  // Script: values that are active at once (as if activated in an earlier run).
  void SetActiveValue(std::string_view key, std::string text) { _active[std::string(key)] = std::move(text); }
  void ClearActiveValues() { _active.clear(); }

  bool HasPendingSetDefaults() const { return static_cast<bool>(_setDefaultsDone); }
  bool HasPendingFetch() const { return static_cast<bool>(_fetchDone); }
  bool HasPendingActivate() const { return static_cast<bool>(_activateDone); }

  void CompleteSetDefaults(TaskStatus status = TaskStatus::Completed);
  // Ends the waiting fetch: the task status its callback sees and what the service then reports.
  // With LastFetchStatus::Success the values become the fetched set that Activate takes over.
  void CompleteFetch(TaskStatus task, LastFetchStatus status, FetchFailureReason reason = FetchFailureReason::Error,
                     ConfigMap values = {});
  void CompleteActivate(TaskStatus status = TaskStatus::Completed);

  void SetThrottledEndTime(engine::DateTime t) { _throttledUntil = t; }
  void SetFetchTime(engine::DateTime t) { _fetchTime = t; }

  const ConfigMap& Defaults() const { return _defaults; }
  int SetDefaultsCalls() const { return _setDefaultsCalls; }
  int FetchCalls() const { return _fetchCalls; }
  int ActivateCalls() const { return _activateCalls; }
  std::optional<engine::TimeSpan> LastCacheExpiration() const { return _lastExpiration; }

 private:
  ConfigMap _defaults;
  ConfigMap _active;
  std::optional<ConfigMap> _fetched;
  LastFetchStatus _lastStatus = LastFetchStatus::Failure;
  FetchFailureReason _lastReason = FetchFailureReason::Invalid;
  engine::DateTime _throttledUntil;
  engine::DateTime _fetchTime;
  Done _setDefaultsDone;
  Done _fetchDone;
  ActivateDone _activateDone;
  int _setDefaultsCalls = 0;
  int _fetchCalls = 0;
  int _activateCalls = 0;
  std::optional<engine::TimeSpan> _lastExpiration;
};

// The backend's dependency check, answered by the test.
class FakeBackendDependencies final : public IBackendDependencies {
 public:
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override {
    ++_calls;
    _pending = std::move(done);
  }
  bool HasPending() const { return static_cast<bool>(_pending); }
  int Calls() const { return _calls; }
  void Answer(DependencyStatus status) {
    if (auto done = std::move(_pending)) {
      _pending = nullptr;
      done(status);
    }
  }

 private:
  std::function<void(DependencyStatus)> _pending;
  int _calls = 0;
};

}  // namespace sdk
