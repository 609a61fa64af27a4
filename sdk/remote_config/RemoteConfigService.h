#pragma once
// The remote-configuration service of the backend suite, as the game uses it: hand over
// defaults, fetch, activate, ask how the last fetch went, read a value by name.
// Asynchronous operations complete through their callback on the main thread: implementations
// that work on other threads hold the result until Poll(), which the main thread calls per frame.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "sdk/remote_config/ConfigValue.h"

namespace sdk {

enum class TaskStatus { Completed, Canceled, Faulted };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

const char* ToString(TaskStatus status);
const char* ToString(LastFetchStatus status);
const char* ToString(FetchFailureReason reason);

using ConfigMap = std::map<std::string, std::string, std::less<>>;

class IRemoteConfigService {
 public:
  using Done = std::function<void(TaskStatus)>;
  using ActivateDone = std::function<void(TaskStatus, bool changed)>;

  virtual ~IRemoteConfigService() = default;

  // Key name to default text; a key without a fetched value answers its default.
  virtual void SetDefaults(ConfigMap defaults, Done done) = 0;
  // Fetches from the server unless a fetch younger than cacheExpiration is at hand (zero: always).
  virtual void Fetch(engine::TimeSpan cacheExpiration, Done done) = 0;
  // Makes the last fetched values the ones that GetValue answers; changed tells whether any differs.
  virtual void Activate(ActivateDone done) = 0;

  virtual LastFetchStatus GetLastFetchStatus() const = 0;
  virtual FetchFailureReason GetLastFetchFailureReason() const = 0;
  virtual engine::DateTime GetThrottledEndTime() const = 0;
  virtual engine::DateTime GetFetchTime() const = 0;

  virtual ConfigValue GetValue(std::string_view key) const = 0;

  // Runs the callbacks of finished work on the calling thread.
  virtual void Poll() {}
};

}  // namespace sdk
