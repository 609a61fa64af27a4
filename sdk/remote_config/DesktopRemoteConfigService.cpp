/*
 * Fetches configuration values on a worker thread, holds them until Activate, and answers GetValue
 * from the activated values before the defaults. A fetch passes from Fetch to the worker, which
 * leaves the response in _result; Poll picks it up and FinishFetch sorts it into status, reason
 * and values. Callbacks run from Poll, so the main thread must keep calling it or nothing
 * completes. Only _result and _cancel are shared with the worker; the other state belongs to the
 * main thread.
 */
#include "sdk/remote_config/DesktopRemoteConfigService.h"

#include "sdk/remote_config/BackendDependencies.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "foundation/logging/DDebug.h"

namespace sdk {
namespace {

// Not derived from std::exception, so it needs its own handler, which gives it a plain message.
struct TooDeep {};

}  // namespace

// The command line is read after the environment and so wins; of several flags the last counts. A
// flag with nothing after '=' clears the url and thereby turns fetching off.
DesktopRemoteConfigSettings DesktopRemoteConfigSettings::FromEnvironment(int argc, char** argv) {
  DesktopRemoteConfigSettings s;
  if (const char* env = std::getenv(UrlVariable)) s.url = env;
  constexpr std::string_view flag = "--remote-config-url=";
  for (int i = 1; i < argc && argv; ++i) {
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.substr(0, flag.size()) == flag) s.url = std::string(arg.substr(flag.size()));
  }
  s.activatedFilePath = engine::FileIO::Join(engine::DataPaths::PersistentDataPath(), ActivatedFileName);
  return s;
}

DesktopRemoteConfigService::DesktopRemoteConfigService(DesktopRemoteConfigSettings settings)
    : _settings(std::move(settings)) {
  // Done at construction so that GetValue can answer with an earlier run's values before any
  // fetch.
  LoadActivatedFile();
}

DesktopRemoteConfigService::~DesktopRemoteConfigService() {
  // The worker writes to members of this object, so it must end before they are destroyed. The
  // request holds a pointer to this flag, which is set first to cut the wait in join short.
  _cancel = true;
  if (_worker.joinable()) _worker.join();
}

std::optional<ConfigMap> DesktopRemoteConfigService::ParseValues(std::string_view text, size_t maxKeys,
                                                                 std::string* error) {
  nlohmann::json doc;
  try {
    // The callback bounds the nesting so that a hostile body cannot exhaust the stack later.
    doc = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
      if (depth > MaxJsonDepth) throw TooDeep{};
      return true;
    });
  } catch (const TooDeep&) {
    if (error) *error = "nested too deeply";
    return std::nullopt;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  if (!doc.is_object()) {
    if (error) *error = "not a JSON object";
    return std::nullopt;
  }
  // Counts keys with null values too, although those are left out of the result below.
  if (doc.size() > maxKeys) {
    if (error) *error = "too many keys";
    return std::nullopt;
  }
  ConfigMap values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (v.is_null()) continue;
    // A string is taken without its quotes; anything else as JSON text, so true becomes "true" and
    // [1, 2] becomes "[1,2]".
    values[it.key()] = v.is_string() ? v.get<std::string>() : v.dump();
  }
  return values;
}

void DesktopRemoteConfigService::LoadActivatedFile() {
  if (_settings.activatedFilePath.empty() || !engine::FileIO::Exists(_settings.activatedFilePath)) return;
  std::string text;
  if (auto r = engine::FileIO::ReadAllText(_settings.activatedFilePath, text, _settings.maxBodyBytes); !r) {
    DDebug::LogWarning([&] { return "[RemoteConfig] cannot read activated values: " + r.error; });
    return;
  }
  std::string error;
  // A file that does not parse leaves _activated empty, so the defaults answer.
  if (auto values = ParseValues(text, _settings.maxKeys, &error)) {
    _activated = std::move(*values);
  } else {
    DDebug::LogWarning([&] { return "[RemoteConfig] activated values ignored: " + error; });
  }
}

void DesktopRemoteConfigService::SetDefaults(ConfigMap defaults, Done done) {
  _defaults = std::move(defaults);
  // The defaults hold at once, but the callback is queued and runs in Poll, not inside this call.
  _continuations.push_back([done = std::move(done)] {
    if (done) done(TaskStatus::Completed);
  });
}

// The tests run in order: fetch in flight, result still fresh, no host, throttled. Each one that
// applies queues its answer for Poll and starts no request.
void DesktopRemoteConfigService::Fetch(engine::TimeSpan cacheExpiration, Done done) {
  const engine::DateTime now = engine::DateTime::UtcNow();
  // Moves done away, so it may be called once per Fetch; every use is followed by a return.
  auto completeNow = [this, &done](TaskStatus status) {
    _continuations.push_back([done = std::move(done), status] {
      if (done) done(status);
    });
  };
  if (_lastStatus == LastFetchStatus::Pending) {
    completeNow(TaskStatus::Faulted);  // one fetch at a time; the running one keeps its status
    return;
  }
  // With an expiration of one hour, a success 20 minutes old completes without a request and one
  // 61 minutes old is fetched again. Zero or less skips the cache, as does a failure since.
  if (cacheExpiration.Ticks() > 0 && _lastStatus == LastFetchStatus::Success && now - _fetchTime < cacheExpiration) {
    completeNow(TaskStatus::Completed);
    return;
  }
  if (_settings.url.empty()) {
    _lastStatus = LastFetchStatus::Failure;
    _lastReason = FetchFailureReason::Error;
    DDebug::LogWarning("[RemoteConfig] no remote configuration host set; built-in values only");
    completeNow(TaskStatus::Faulted);
    return;
  }
  // _lastReason is left as Throttled, so further calls are refused too until the end time has
  // passed.
  if (_lastReason == FetchFailureReason::Throttled && now < _throttledUntil) {
    _lastStatus = LastFetchStatus::Failure;
    completeNow(TaskStatus::Faulted);
    return;
  }

  // Assigning to a std::thread that is still joinable terminates the process.
  if (_worker.joinable()) _worker.join();
  // From here until FinishFetch a second Fetch is refused, which protects _fetchDone and _worker
  // from being overwritten.
  _lastStatus = LastFetchStatus::Pending;
  _fetchDone = std::move(done);
  engine::HttpRequest request;
  request.url = _settings.url;
  request.connectTimeoutMs = _settings.connectTimeoutMs;
  request.totalTimeoutMs = _settings.totalTimeoutMs;
  request.maxBodyBytes = _settings.maxBodyBytes;
  request.cancel = &_cancel;
  request.headers.emplace_back("Accept", "application/json");
  // The worker has its own copy of the request and takes the lock only to store the response, so
  // Poll does not wait on the network.
  _worker = std::thread([this, request = std::move(request)] {
    engine::HttpResponse response = engine::HttpClient::Get(request);
    std::lock_guard lock(_mutex);
    _result = std::move(response);
  });
}

void DesktopRemoteConfigService::FinishFetch(const engine::HttpResponse& response) {
  const engine::DateTime now = engine::DateTime::UtcNow();
  TaskStatus status = TaskStatus::Faulted;
  // Failure is assumed first and only a parsed document changes it. On the failing paths _fetched
  // and _fetchTime keep their earlier values.
  _lastStatus = LastFetchStatus::Failure;
  _lastReason = FetchFailureReason::Error;
  if (response.error == engine::HttpError::Cancelled) {
    status = TaskStatus::Canceled;
  } else if (response.error != engine::HttpError::None) {
    DDebug::LogWarning([&] {
      return std::string("[RemoteConfig] fetch failed: ") + engine::ToString(response.error) + " " + response.errorText;
    });
  } else if (response.status == 429) {
    int seconds = DefaultThrottleSeconds;
    // Accepts 1 to 86399 seconds: "120" waits 120, while "0", "86400" or the header's date form
    // falls back to DefaultThrottleSeconds.
    if (auto retry = ConfigValue::ParseLong(response.Header("Retry-After")); retry && *retry > 0 && *retry < 86400) {
      seconds = static_cast<int>(*retry);
    }
    _lastReason = FetchFailureReason::Throttled;
    _throttledUntil = now.AddSeconds(seconds);
  } else if (!response.Ok()) {
    DDebug::LogWarning([&] { return "[RemoteConfig] fetch answered HTTP " + std::to_string(response.status); });
  } else {
    std::string error;
    if (auto values = ParseValues(response.body, _settings.maxKeys, &error)) {
      // Replaces a set fetched earlier and not yet activated; GetValue does not see it before
      // Activate.
      _fetched = std::move(*values);
      _fetchTime = now;
      _lastStatus = LastFetchStatus::Success;
      status = TaskStatus::Completed;
    } else {
      DDebug::LogWarning([&] { return "[RemoteConfig] fetched document refused: " + error; });
    }
  }
  if (auto done = std::move(_fetchDone)) {
    // Emptied before the call, since the callback may start a new Fetch that stores its own
    // _fetchDone.
    _fetchDone = nullptr;
    done(status);
  }
}

void DesktopRemoteConfigService::Activate(ActivateDone done) {
  bool changed = false;
  if (_fetched) {
    // Compared before the move below empties the fetched set. Without a fetched set, changed stays
    // false and the task still completes.
    changed = *_fetched != _activated;
    _activated = std::move(*_fetched);
    _fetched.reset();
    if (changed && !_settings.activatedFilePath.empty()) {
      nlohmann::json doc(nlohmann::json::value_t::object);
      for (const auto& [key, value] : _activated) doc[key] = value;
      // The replace handler substitutes invalid UTF-8 instead of throwing, as dump would by
      // default.
      const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
      (void)engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(_settings.activatedFilePath));
      if (auto r = engine::FileIO::WriteAllTextAtomic(_settings.activatedFilePath, text); !r) {
        // The values stay active for this run; the next launch falls back to the older file.
        DDebug::LogWarning([&] { return "[RemoteConfig] cannot keep activated values: " + r.error; });
      }
    }
  }
  _continuations.push_back([done = std::move(done), changed] {
    if (done) done(TaskStatus::Completed, changed);
  });
}

ConfigValue DesktopRemoteConfigService::GetValue(std::string_view key) const {
  // An activated value wins even when its text is empty; only a missing key falls through to the
  // defaults.
  if (auto it = _activated.find(key); it != _activated.end()) return ConfigValue(it->second, ValueSource::Remote);
  if (auto it = _defaults.find(key); it != _defaults.end()) return ConfigValue(it->second, ValueSource::Default);
  return ConfigValue({}, ValueSource::Static);
}

void DesktopRemoteConfigService::Poll() {
  std::optional<engine::HttpResponse> result;
  {
    // The lock covers just the swap, so callbacks run without it.
    std::lock_guard lock(_mutex);
    result.swap(_result);
  }
  if (result) {
    // The worker has already stored its response, so this join is brief.
    if (_worker.joinable()) _worker.join();
    FinishFetch(*result);
  }
  // Continuations may queue more work; what they add runs at the next Poll.
  std::vector<std::function<void()>> ready;
  // Swapping also keeps the loop valid, since a push_back into the list being walked could move
  // its elements.
  ready.swap(_continuations);
  for (auto& c : ready) c();
}

const char* ToString(TaskStatus status) {
  switch (status) {
    case TaskStatus::Completed: return "Completed";
    case TaskStatus::Canceled: return "Canceled";
    case TaskStatus::Faulted: return "Faulted";
  }
  return "Faulted";
}

const char* ToString(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Failure";
}

const char* ToString(FetchFailureReason reason) {
  switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
  }
  return "Error";
}

// A value outside the enum is reported as UnavailableOther.
const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace sdk
