#pragma once
// Desktop stand-ins for the analytics services: each appends what it was given as JSON lines to
// its own file in the data folder, so a person can read what the game reported. The SDK starts
// (social-network init, attribution session) finish on a later main-thread drain, as on a device.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsServices.h"

namespace sdk {

// One capped JSON-lines file; safe from any thread. Lines past the cap are dropped, so a storm of
// events cannot fill the disk.
class AnalyticsEventFile {
 public:
  static constexpr size_t DefaultMaxFileBytes = 8u * 1024u * 1024u;
  explicit AnalyticsEventFile(std::string path, size_t maxFileBytes = DefaultMaxFileBytes);
  // The file of this name in the persistent data folder.
  static std::string DefaultPath(std::string_view fileName);

  // Writes {"time": now (UTC), "<kind>": name, ...extraJson members} as one line. extraJson is a
  // list of members without braces ("\"params\":{...}") or empty.
  void Append(std::string_view kind, std::string_view name, std::string_view extraJson = {});
  const std::string& Path() const { return _path; }

 private:
  std::mutex _mutex;
  std::string _path;
  size_t _maxFileBytes;
};

// Runs an SDK's completion later on the main thread (the process dispatcher's next drain), or at
// once when there is no dispatcher.
using Deferrer = std::function<void(std::function<void()>)>;
Deferrer MainThreadDeferrer();

class DesktopSocialAppEvents final : public ISocialAppEvents {
 public:
  static constexpr const char* FileName = "analytics_social.jsonl";
  explicit DesktopSocialAppEvents(std::string path = AnalyticsEventFile::DefaultPath(FileName),
                                  Deferrer defer = MainThreadDeferrer());
  bool IsInitialized() const override { return _initialized; }
  void Init(std::function<void()> onComplete) override;
  void ActivateApp() override;
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                   const AnalyticsParameters& parameters) override;

 private:
  AnalyticsEventFile _file;
  Deferrer _defer;
  bool _initialized = false;
  std::shared_ptr<char> _alive = std::make_shared<char>(0);  // a late completion after destruction is dropped
};

class DesktopBackendAnalytics final : public IBackendAnalytics {
 public:
  static constexpr const char* FileName = "analytics_backend.jsonl";
  explicit DesktopBackendAnalytics(std::string path = AnalyticsEventFile::DefaultPath(FileName));
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, const std::vector<BackendParameter>& parameters) override;
  void SetUserId(std::string_view userId) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;

 private:
  AnalyticsEventFile _file;
};

class DesktopAttributionService final : public IAttributionService {
 public:
  static constexpr const char* FileName = "analytics_attribution.jsonl";
  explicit DesktopAttributionService(std::string path = AnalyticsEventFile::DefaultPath(FileName),
                                     Deferrer defer = MainThreadDeferrer(), bool loggingEnabled = false);
  bool IsLoggingEnabled() const override { return _loggingEnabled; }
  void SetDebug() override { _debug = true; }
  void SetTrackingDisabled(bool disabled) override { _trackingDisabled = disabled; }
  void DelayInitToCheckForSearchAds(bool delay) override { _delayed = delay; }
  void InitSession(SessionCallback callback) override;
  void SendEvent(const AttributionEvent& event) override;

 private:
  AnalyticsEventFile _file;
  Deferrer _defer;
  bool _loggingEnabled;
  bool _debug = false;
  bool _trackingDisabled = true;
  bool _delayed = false;
};

class DesktopEngineAnalytics final : public IEngineAnalytics {
 public:
  static constexpr const char* FileName = "analytics_engine.jsonl";
  explicit DesktopEngineAnalytics(std::string path = AnalyticsEventFile::DefaultPath(FileName));
  void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override;

 private:
  AnalyticsEventFile _file;
};

}  // namespace sdk
