#pragma once
// Remote configuration on the desktop: fetches one JSON object of key to text from a configured
// host over HTTP(S) on a worker thread and keeps the activated values in a file of the data
// folder, so a launch without network reads what an earlier launch activated.
//
// Body format: {"price_delta": "50", "themes": "1-0,2-1"}. Numbers, booleans, lists and objects
// are taken as their JSON text ({"price_delta": 50} is the same as "50"); null leaves a key out.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/HttpClient.h"
#include "sdk/remote_config/RemoteConfigService.h"

namespace sdk {

struct DesktopRemoteConfigSettings {
  // Full URL of the JSON document; empty: no fetch, defaults and earlier activations only.
  std::string url;
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 10000;
  size_t maxBodyBytes = 1u << 20;
  size_t maxKeys = 2048;
  // Where the activated values are kept; empty keeps them in memory only.
  std::string activatedFilePath;

  static constexpr const char* ActivatedFileName = "remote_config.json";
  static constexpr const char* UrlVariable = "ZENDALO_REMOTE_CONFIG_URL";
  // Url from --remote-config-url=<url>, else from the environment variable; the file in the
  // persistent data folder.
  static DesktopRemoteConfigSettings FromEnvironment(int argc = 0, char** argv = nullptr);
};

class DesktopRemoteConfigService final : public IRemoteConfigService {
 public:
  static constexpr int MaxJsonDepth = 32;
  static constexpr int DefaultThrottleSeconds = 60;

  explicit DesktopRemoteConfigService(DesktopRemoteConfigSettings settings);
  ~DesktopRemoteConfigService() override;

  void SetDefaults(ConfigMap defaults, Done done) override;
  void Fetch(engine::TimeSpan cacheExpiration, Done done) override;
  void Activate(ActivateDone done) override;

  LastFetchStatus GetLastFetchStatus() const override { return _lastStatus; }
  FetchFailureReason GetLastFetchFailureReason() const override { return _lastReason; }
  engine::DateTime GetThrottledEndTime() const override { return _throttledUntil; }
  engine::DateTime GetFetchTime() const override { return _fetchTime; }
  ConfigValue GetValue(std::string_view key) const override;

  void Poll() override;

  // A body or file in the format above; none when it is not one (error says why).
  static std::optional<ConfigMap> ParseValues(std::string_view text, size_t maxKeys, std::string* error = nullptr);

 private:
  void FinishFetch(const engine::HttpResponse& response);
  void LoadActivatedFile();

  DesktopRemoteConfigSettings _settings;
  ConfigMap _defaults;
  ConfigMap _activated;
  std::optional<ConfigMap> _fetched;  // fetched and not yet activated

  LastFetchStatus _lastStatus = LastFetchStatus::Failure;
  FetchFailureReason _lastReason = FetchFailureReason::Invalid;
  engine::DateTime _throttledUntil;
  engine::DateTime _fetchTime;

  // Continuations waiting for the next Poll (main thread only).
  std::vector<std::function<void()>> _continuations;

  // The one fetch in flight: its worker writes _result under _mutex.
  std::thread _worker;
  std::atomic<bool> _cancel{false};
  std::mutex _mutex;
  std::optional<engine::HttpResponse> _result;
  Done _fetchDone;
};

}  // namespace sdk
