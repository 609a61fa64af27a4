#pragma once
// The desktop analytics services of one run, owned together: each provider appends what it
// receives to its JSON-lines file in the data folder (analytics_social.jsonl,
// analytics_backend.jsonl, analytics_attribution.jsonl, analytics_engine.jsonl).
#include <string>

#include "remote/analytics/AnalyticsController.h"
#include "remote/analytics/BackendUserProperties.h"
#include "sdk/analytics/DesktopAnalytics.h"

class AnalyticsDesktopServices {
 public:
  // folder: where the files go; empty: the persistent data folder.
  explicit AnalyticsDesktopServices(const std::string& folder = {});

  AnalyticsServices Services() { return AnalyticsServices{&_social, &_backend, &_attribution, &_engine, {}}; }
  // For remote configuration and its bootstrap ("custom_install_date", "ab_test_name", ...).
  IBackendUserProperties& UserProperties() { return _userProperties; }
  sdk::IBackendAnalytics& Backend() { return _backend; }

 private:
  sdk::DesktopSocialAppEvents _social;
  sdk::DesktopBackendAnalytics _backend;
  sdk::DesktopAttributionService _attribution;
  sdk::DesktopEngineAnalytics _engine;
  BackendUserProperties _userProperties{_backend};
};
