#pragma once
// The backend analytics' user properties for remote configuration and its bootstrap, which set
// them before the analytics service exists.
#include "remote/config/RemoteConfigHost.h"
#include "sdk/analytics/AnalyticsServices.h"

class BackendUserProperties final : public IBackendUserProperties {
 public:
  explicit BackendUserProperties(sdk::IBackendAnalytics& backend) : _backend(backend) {}
  void SetUserProperty(std::string_view name, std::string_view value) override {
    _backend.SetUserProperty(name, value);
  }

 private:
  sdk::IBackendAnalytics& _backend;
};
