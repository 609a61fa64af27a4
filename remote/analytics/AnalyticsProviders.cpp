/*
 * Each adapter here reshapes an event's values in its own way: the social and engine ones pass the
 * collection on as it is, the backend one widens values to three types, and the attribution one
 * turns them into text. Start-up differs as well. The social adapter runs the caller's callback
 * once its SDK is up, while the attribution adapter runs it at once and holds events itself until
 * the session callback arrives. Both attribution senders go through SendOrHold, which shares the
 * waiting list and the answered flag with that callback.
 */
#include "remote/analytics/AnalyticsProviders.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"

namespace {

// Link data may carry other players' ids: the log names the fields, never their values.
std::string FieldNamesOnly(const std::string& json) {
  // With exceptions switched off, bad input yields a discarded value instead of a throw, so
  // logging a malformed link cannot break the session callback.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded()) return "(unreadable)";
  if (!doc.is_object()) return doc.is_null() ? "null" : "(not an object)";
  std::string names = "{";
  bool first = true;
  // Only top-level keys are listed: {"a":1,"b":{"c":2}} gives {a, b}, and the nested c stays out.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!first) names += ", ";
    first = false;
    names += it.key();
  }
  return names + "}";
}

}  // namespace

// ---- Social network ----

void FacebookAnalytics::Initialize(std::function<void()> onInitCallback) {
  // Stored before the SDK is checked, because both the immediate path and the later completion
  // read it. It is not cleared after use, so another SDK start through InitFB calls it again.
  OnInitCallback = std::move(onInitCallback);
  if (_sdk.IsInitialized()) {
    // Started by someone else already: no completion will come, and the dispatch waits for ours.
    _sdk.ActivateApp();
    if (OnInitCallback) OnInitCallback();
    return;
  }
  InitFB();
}

void FacebookAnalytics::InitFB() {
  // This branch leaves OnInitCallback alone, so a resume with a running SDK does not report
  // initialisation again. Initialize therefore handles the running case itself before coming here.
  if (_sdk.IsInitialized()) {
    _sdk.ActivateApp();
    return;
  }
  _sdk.Init([this, life = _lifetime.Handle()] {
    // The completion may arrive after the adapter is gone, so the handle is tested before any
    // member is reached through this.
    if (!life) return;
    _sdk.ActivateApp();
    if (OnInitCallback) OnInitCallback();
  });
}

void FacebookAnalytics::LogEvent(std::string_view eventKey, const EventParameters& parameters) {
  _sdk.LogAppEvent(eventKey, std::nullopt, parameters);
}

void FacebookAnalytics::LogViewedContent() {
  _sdk.LogAppEvent("fb_mobile_content_view", std::nullopt, {});
}

// ---- Backend ----

std::vector<sdk::BackendParameter> FirebaseAnalytics::ConvertDictionary(const EventParameters& parameters) {
  std::vector<sdk::BackendParameter> result;
  result.reserve(parameters.Size());
  for (const auto& [name, value] : parameters) {
    // std::visit needs the same return type from every overload, hence the repeated optional. An
    // empty optional means the parameter is left out.
    struct Visitor {
      std::optional<std::variant<int64_t, double, std::string>> operator()(std::monostate) const {
        return {};
      }
      std::optional<std::variant<int64_t, double, std::string>> operator()(int32_t v) const {
        return int64_t{v};
      }
      std::optional<std::variant<int64_t, double, std::string>> operator()(int64_t v) const { return v; }
      std::optional<std::variant<int64_t, double, std::string>> operator()(float v) const {
        // Widening keeps the float's exact value, so 0.1f arrives as about 0.100000001 and not as
        // 0.1.
        return static_cast<double>(v);
      }
      std::optional<std::variant<int64_t, double, std::string>> operator()(double v) const { return v; }
      std::optional<std::variant<int64_t, double, std::string>> operator()(const std::string& v) const {
        return v;
      }
      std::optional<std::variant<int64_t, double, std::string>> operator()(bool v) const {
        // The result type has no boolean alternative, so true travels as 1 and false as 0.
        return int64_t{v ? 1 : 0};
      }
    };
    if (auto converted = std::visit(Visitor{}, value)) result.push_back({name, std::move(*converted)});
  }
  return result;
}

void FirebaseAnalytics::LogEvent(std::string_view eventKey, const EventParameters& parameters) {
  std::vector<sdk::BackendParameter> converted = ConvertDictionary(parameters);
  // The test is on the converted list: an event whose values are all absent takes the same call as
  // one without parameters.
  if (converted.empty()) {
    _sdk.LogEvent(eventKey);
  } else {
    _sdk.LogEvent(eventKey, converted);
  }
}

// ---- Attribution ----

void BranchAnalytics::Initialize(std::function<void()> onInitCallback) {
  // The SDK settings come before InitSession so that they are in place when the session starts.
  if (_sdk.IsLoggingEnabled()) _sdk.SetDebug();
  _sdk.SetTrackingDisabled(false);
  _sdk.DelayInitToCheckForSearchAds(true);
  _sdk.InitSession([this, life = _lifetime.Handle()](const std::string& universalObject,
                                                     const std::string& linkProperties,
                                                     const std::string& error) {
    if (life) CallbackWithBranchUniversalObject(universalObject, linkProperties, error);
  });
  // This flag only says that the session was requested. Whether events may leave depends on
  // _initialized, which the session callback sets.
  _isInitialized = true;
  if (onInitCallback) onInitCallback();
}

// A failed session start also counts as an answer: the flag is set on both branches, so events do
// not stay held after an error.
void BranchAnalytics::CallbackWithBranchUniversalObject(const std::string& universalObject,
                                                        const std::string& linkProperties,
                                                        const std::string& error) {
  DDebug::Log("Branch initialization callback");
  if (error.empty()) {
    DDebug::Log("Branch initialization completed: ");
    DDebug::Log([&] { return "Universal Object: " + FieldNamesOnly(universalObject); });
    DDebug::Log([&] { return "Link Properties: " + FieldNamesOnly(linkProperties); });
  } else {
    DDebug::LogErrorFormat("Branch Error: {0}", error);
  }
  // The waiting list goes out with the next event.
  _initialized = true;
}

// The new event goes before the held ones: with A and B waiting, C reaches the service as C, A, B.
// If sending C throws, the list stays untouched for the next event.
void BranchAnalytics::SendOrHold(sdk::AttributionEvent event) {
  if (_initialized) {
    _sdk.SendEvent(event);
    CheckWaitingList();
  } else {
    _waitingList.push_back(std::move(event));
  }
}

void BranchAnalytics::LogEvent(std::string_view eventKey, const EventParameters& parameters) {
  try {
    sdk::AttributionEvent event;
    event.name = std::string(eventKey);
    for (const auto& [name, value] : parameters) {
      if (std::holds_alternative<std::monostate>(value)) continue;
      event.customData.emplace_back(name, sdk::ValueToText(value));
    }
    SendOrHold(std::move(event));
    // Written for held events too, since SendOrHold returns normally in both cases.
    DDebug::Log([&] { return "Branch.SendEvent " + std::string(eventKey); });
  } catch (const std::exception& e) {
    DDebug::LogException(e);
  }
}

void BranchAnalytics::CheckWaitingList() {
  if (_waitingList.empty()) return;
  // The list is emptied before the first send, so each held event gets one attempt and a failed
  // one is not queued again. The clear gives the moved-from vector a definite empty state.
  std::vector<sdk::AttributionEvent> waiting = std::move(_waitingList);
  _waitingList.clear();
  for (const sdk::AttributionEvent& event : waiting) {
    try {
      _sdk.SendEvent(event);
    } catch (...) {
      // One waiting event that cannot go must not hold back the others.
    }
  }
}

// The other three adapters ignore impressions; here one is reported as a standard purchase
// carrying the ad revenue. It waits for the session like any other event, and standard exceptions
// end in the log, not at the caller.
void BranchAnalytics::SendAdImpressionEvent(const AdImpressionData& i) {
  try {
    sdk::AttributionEvent event;
    event.name = "PURCHASE";
    event.isStandardPurchase = true;
    event.revenue = static_cast<double>(i.revenue);
    event.description = i.adGroupType;
    event.customData = {{"adgroup_id", i.adGroupId},
                        {"adgroup_name", i.adGroupName},
                        {"adgroup_priority", i.adGroupPriority},
                        {"adunit_format", i.adUnitFormat},
                        {"adunit_id", i.adUnitId},
                        {"adunit_name", i.adUnitName},
                        {"country", i.country},
                        {"currency", i.currency},
                        {"id", i.id},
                        {"precision", i.precision},
                        {"network_name", i.networkName},
                        {"network_placement_id", i.networkPlacementId},
                        {"mopub_ad_information", i.json64},
                        {"is_revenue_null", i.isRevenueNull ? "1" : "0"},
                        {"placement", i.placement}};
    SendOrHold(std::move(event));
    DDebug::Log("Branch.SendEvent PURCHASE");
  } catch (const std::exception& e) {
    DDebug::LogException(e);
  }
}

// ---- Engine ----

void EngineAnalytics::LogEvent(std::string_view eventKey, const EventParameters& parameters) {
  // Unlisted events are dropped silently, and the default empty set drops everything. The
  // transparent comparator lets the string_view be looked up without building a string.
  if (_availableEvents.find(eventKey) == _availableEvents.end()) return;
  _sdk.CustomEvent(eventKey, parameters);
}
