#pragma once
// The four adapters over the outside analytics services. Each turns an event (a name and named
// values) into its service's call and decides by itself when it counts as initialised.
// Main thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "remote/analytics/IAnalytics.h"
#include "sdk/analytics/AnalyticsServices.h"

// The social network's app events.
class FacebookAnalytics final : public IAnalytics {
 public:
  explicit FacebookAnalytics(sdk::ISocialAppEvents& sdk) : _sdk(sdk) {}
  bool IsInitialized() const override { return _sdk.IsInitialized(); }
  void Initialize(std::function<void()> onInitCallback) override;
  void LogEvent(std::string_view eventKey, const EventParameters& parameters) override;
  void SendAdImpressionEvent(const AdImpressionData&) override {}
  Analytics Flag() const override { return Analytics::Facebook; }
  const char* ClassName() const override { return "FacebookAnalytics"; }

  // An initialised SDK only logs a new app activation; otherwise the SDK is started (again), and
  // its completion activates the app and calls the kept callback.
  void InitFB();
  // The dispatch calls this at every resume.
  void OnUnpause() { InitFB(); }
  // The SDK's content-view app event, outside the dispatch's queue and masks.
  void LogViewedContent();

 private:
  sdk::ISocialAppEvents& _sdk;
  std::function<void()> OnInitCallback;
  engine::Lifetime _lifetime;
};

// The backend's analytics.
class FirebaseAnalytics final : public IAnalytics {
 public:
  explicit FirebaseAnalytics(sdk::IBackendAnalytics& sdk) : _sdk(sdk) {}
  bool IsInitialized() const override { return true; }
  void Initialize(std::function<void()> onInitCallback) override {
    if (onInitCallback) onInitCallback();
  }
  void LogEvent(std::string_view eventKey, const EventParameters& parameters) override;
  void SendAdImpressionEvent(const AdImpressionData&) override {}
  Analytics Flag() const override { return Analytics::Firebase; }
  const char* ClassName() const override { return "FirebaseAnalytics"; }

  // Typed parameters in the collection's order; absent values are skipped.
  static std::vector<sdk::BackendParameter> ConvertDictionary(const EventParameters& parameters);

 private:
  sdk::IBackendAnalytics& _sdk;
};

// The attribution service. Events wait in WaitingList until the SDK has answered its session
// start; the first event after that goes out and takes the waiting ones with it.
class BranchAnalytics final : public IAnalytics {
 public:
  explicit BranchAnalytics(sdk::IAttributionService& sdk) : _sdk(sdk) {}
  bool IsInitialized() const override { return _isInitialized; }
  void Initialize(std::function<void()> onInitCallback) override;
  void LogEvent(std::string_view eventKey, const EventParameters& parameters) override;
  void SendAdImpressionEvent(const AdImpressionData& impression) override;
  Analytics Flag() const override { return Analytics::Branch; }
  const char* ClassName() const override { return "BranchAnalytics"; }

  void CallbackWithBranchUniversalObject(const std::string& universalObject,
                                         const std::string& linkProperties, const std::string& error);
  void CheckWaitingList();
  const std::vector<sdk::AttributionEvent>& WaitingList() const { return _waitingList; }
  bool SessionAnswered() const { return _initialized; }

 private:
  void SendOrHold(sdk::AttributionEvent event);

  sdk::IAttributionService& _sdk;
  bool _initialized = false;
  bool _isInitialized = false;
  std::vector<sdk::AttributionEvent> _waitingList;
  engine::Lifetime _lifetime;
};

// The engine's analytics: forwards only the events of its allow-list (none of the catalogue's).
class EngineAnalytics final : public IAnalytics {
 public:
  explicit EngineAnalytics(sdk::IEngineAnalytics& sdk,
                           std::set<std::string, std::less<>> availableEvents = {})
      : _sdk(sdk), _availableEvents(std::move(availableEvents)) {}
  bool IsInitialized() const override { return _isInitialized; }
  void Initialize(std::function<void()> onInitCallback) override {
    _isInitialized = true;
    if (onInitCallback) onInitCallback();
  }
  void LogEvent(std::string_view eventKey, const EventParameters& parameters) override;
  void SendAdImpressionEvent(const AdImpressionData&) override {}
  Analytics Flag() const override { return Analytics::Engine; }
  const char* ClassName() const override { return "EngineAnalytics"; }

 private:
  sdk::IEngineAnalytics& _sdk;
  std::set<std::string, std::less<>> _availableEvents;
  bool _isInitialized = false;
};
