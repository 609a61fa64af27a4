#pragma once
// The four outside analytics services as the game's adapters use them. Main thread only, except
// where a call says otherwise; completions and session answers arrive on the main thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/analytics/AnalyticsParameters.h"

namespace sdk {

// The social network's app events.
class ISocialAppEvents {
 public:
  virtual ~ISocialAppEvents() = default;
  virtual bool IsInitialized() const = 0;
  // Starts the SDK; onComplete runs once it has finished (on the main thread).
  virtual void Init(std::function<void()> onComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                           const AnalyticsParameters& parameters) = 0;
};

// The backend's analytics: events with typed parameters, the user id and user properties.
struct BackendParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;
  friend bool operator==(const BackendParameter&, const BackendParameter&) = default;
};

class IBackendAnalytics {
 public:
  virtual ~IBackendAnalytics() = default;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name, const std::vector<BackendParameter>& parameters) = 0;
  virtual void SetUserId(std::string_view userId) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

// The attribution service: one session start with a callback, then events with text data.
struct AttributionEvent {
  std::string name;  // custom event name, or the standard event's name
  bool isStandardPurchase = false;
  std::optional<double> revenue;  // standard events only
  std::string description;
  std::vector<std::pair<std::string, std::string>> customData;
};

class IAttributionService {
 public:
  // universalObject and linkProperties are JSON texts; error is empty on success.
  using SessionCallback = std::function<void(const std::string& universalObject,
                                             const std::string& linkProperties, const std::string& error)>;
  virtual ~IAttributionService() = default;
  // The SDK settings asset's logging switch.
  virtual bool IsLoggingEnabled() const = 0;
  virtual void SetDebug() = 0;
  virtual void SetTrackingDisabled(bool disabled) = 0;
  virtual void DelayInitToCheckForSearchAds(bool delay) = 0;
  virtual void InitSession(SessionCallback callback) = 0;
  // May throw when the event cannot be sent.
  virtual void SendEvent(const AttributionEvent& event) = 0;
};

// The engine's own analytics.
class IEngineAnalytics {
 public:
  virtual ~IEngineAnalytics() = default;
  virtual void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
};

}  // namespace sdk
