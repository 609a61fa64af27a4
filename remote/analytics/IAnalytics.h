#pragma once
// One outside analytics service as the dispatch sees it, and the provider flags that an event's
// mask is made of.
#include <functional>
#include <string>
#include <string_view>

#include "sdk/analytics/AnalyticsParameters.h"

// Which providers receive an event; stored as an int.
enum class Analytics : int { Facebook = 1, Firebase = 2, Branch = 4, Engine = 8, All = 15 };

constexpr Analytics operator|(Analytics a, Analytics b) {
  return static_cast<Analytics>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(Analytics mask, Analytics flag) {
  return (static_cast<int>(mask) & static_cast<int>(flag)) == static_cast<int>(flag);
}

using EventParameters = sdk::AnalyticsParameters;

// One ad impression as the attribution service gets it; every text is "null" when the mediation
// SDK gave none.
struct AdImpressionData {
  std::string adGroupId, adGroupName, adGroupPriority, adGroupType, adUnitFormat, adUnitId, adUnitName,
      country, currency, id, precision, networkName, networkPlacementId;
  float revenue = 0.0f;
  bool isRevenueNull = false;
  std::string json64;
  std::string placement;
};

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  // Whether the adapter accepts events now; the dispatch skips one that does not.
  virtual bool IsInitialized() const = 0;
  // Starts the adapter; onInitCallback runs once it is ready.
  virtual void Initialize(std::function<void()> onInitCallback) = 0;
  virtual void LogEvent(std::string_view eventKey, const EventParameters& parameters) = 0;
  virtual void SendAdImpressionEvent(const AdImpressionData& impression) = 0;

  // The adapter's provider flag and class name (for the start-up log).
  virtual Analytics Flag() const = 0;
  virtual const char* ClassName() const = 0;
};
