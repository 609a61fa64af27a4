#pragma once
// Every analytics event the game sends, in one table: its name, its parameters in order with their
// types, the providers that receive it and how it is sent. The event operations of
// AnalyticsController build their parameters in this order and take mask and send mode from here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "remote/analytics/IAnalytics.h"

enum class AnalyticsParamType : uint8_t { Int, Float, Text };

enum class AnalyticsSendMode : uint8_t {
  Log,     // held until the first session, then sent
  Once,    // as Log, at most once per install (a stored key)
  Direct,  // sent at once, past the queue
  Social,  // the social network's own app event, past the queue and the mask
};

struct AnalyticsParamSpec {
  std::string name;
  AnalyticsParamType type = AnalyticsParamType::Text;
  bool optional = false;  // left out in some cases (a two-player level's "chapter", ...)
};

struct AnalyticsEventSpec {
  std::string name;
  std::vector<AnalyticsParamSpec> parameters;
  Analytics mask = Analytics::All;
  AnalyticsSendMode mode = AnalyticsSendMode::Log;
  std::string onceKey;  // Once: the stored key (the event name unless the table says otherwise)
};

class AnalyticsCatalogue {
 public:
  static const std::vector<AnalyticsEventSpec>& All();
  // Null for a name that is not in the table.
  static const AnalyticsEventSpec* Find(std::string_view eventName);
  // Whether the parameters are exactly the event's, in order and of their types (optional ones
  // may be missing). why says what differs.
  static bool Conforms(const AnalyticsEventSpec& spec, const EventParameters& parameters,
                       std::string* why = nullptr);

  static const char* ToString(AnalyticsParamType type);
  static const char* ToString(AnalyticsSendMode mode);
};
