/*
 * Stores what the code under test sends in public fields that a test reads directly, with no file
 * or SDK behind it. Some fields are also inputs: a test can preset loggingEnabled, initialized or
 * failingNames to steer the answers. Init and InitSession only store their callback, which runs
 * when the test calls CompleteInit or AnswerSession. Nothing is locked, so calls and checks belong
 * on one thread.
 */
#pragma once
// Recording fakes of the analytics services for tests: every call is kept in order, SDK starts
// wait until the test answers them.
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsServices.h"

namespace sdk {

// Init and activation calls are only counted, so their order relative to the logged events cannot
// be read back.
class RecordingSocialAppEvents final : public ISocialAppEvents {
 public:
  struct Call {
    std::string name;
    std::optional<float> valueToSum;
    AnalyticsParameters parameters;
  };
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onComplete) override {
    ++initCalls;
    // A second Init before CompleteInit replaces the waiting callback: initCalls reads 2 and the
    // first callback does not run.
    _pending = std::move(onComplete);
  }
  void ActivateApp() override { ++activations; }
  void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                   const AnalyticsParameters& parameters) override {
    events.push_back({std::string(name), valueToSum, parameters});
  }
  // The SDK finishes its start: initialised, then the waiting completion (if any) runs.
  void CompleteInit() {
    initialized = true;
    // The exchange empties _pending before the callback runs, so a callback that calls Init again
    // leaves its new completion waiting, and a repeated CompleteInit does not run the old one
    // twice.
    if (auto done = std::exchange(_pending, nullptr)) done();
  }
  bool HasPendingInit() const { return static_cast<bool>(_pending); }

  bool initialized = false;
  int initCalls = 0;
  int activations = 0;
  std::vector<Call> events;

 private:
  std::function<void()> _pending;
};

class RecordingBackendAnalytics final : public IBackendAnalytics {
 public:
  struct Call {
    std::string name;
    std::vector<BackendParameter> parameters;
    // Tells LogEvent(name) apart from LogEvent(name, {}), which both leave an empty parameter
    // list.
    bool nameOnly = false;
  };
  void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}, true}); }
  void LogEvent(std::string_view name, const std::vector<BackendParameter>& parameters) override {
    events.push_back({std::string(name), parameters, false});
  }
  void SetUserId(std::string_view id) override { userId = std::string(id); }
  void SetUserProperty(std::string_view name, std::string_view value) override {
    userProperties.emplace_back(std::string(name), std::string(value));
  }

  std::vector<Call> events;
  // Empty until SetUserId is called, which differs from an id set to empty text. Only the last id
  // is kept, while userProperties keeps repeated sets as separate entries.
  std::optional<std::string> userId;
  std::vector<std::pair<std::string, std::string>> userProperties;
};

class RecordingAttributionService final : public IAttributionService {
 public:
  bool IsLoggingEnabled() const override { return loggingEnabled; }
  void SetDebug() override { debug = true; }
  void SetTrackingDisabled(bool disabled) override { trackingDisabled = disabled; }
  void DelayInitToCheckForSearchAds(bool delay) override { delayedForSearchAds = delay; }
  void InitSession(SessionCallback callback) override {
    ++initSessionCalls;
    _callback = std::move(callback);
  }
  void SendEvent(const AttributionEvent& event) override {
    // Throws before recording, so a failed event does not appear in sent.
    if (failingNames.count(event.name)) throw std::runtime_error("send failed");
    sent.push_back(event);
  }
  // The SDK answers its session start.
  void AnswerSession(const std::string& error = {}, const std::string& universalObject = "{}",
                     const std::string& linkProperties = "{}") {
    // The callback is kept after the call, so a test can answer the same session more than once.
    // Before InitSession this does nothing.
    if (_callback) _callback(universalObject, linkProperties, error);
  }

  bool loggingEnabled = false;
  bool debug = false;
  // No value means SetTrackingDisabled was never called, so a test can tell that from an explicit
  // false.
  std::optional<bool> trackingDisabled;
  bool delayedForSearchAds = false;
  int initSessionCalls = 0;
  std::set<std::string> failingNames;  // sends of these events throw
  std::vector<AttributionEvent> sent;

 private:
  SessionCallback _callback;
};

class RecordingEngineAnalytics final : public IEngineAnalytics {
 public:
  void CustomEvent(std::string_view name, const AnalyticsParameters& parameters) override {
    events.emplace_back(std::string(name), parameters);
  }
  std::vector<std::pair<std::string, AnalyticsParameters>> events;
};

}  // namespace sdk
