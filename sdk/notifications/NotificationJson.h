#pragma once
// Reading the JSON the notification layer takes from outside (the schedule file, a notification's
// data as the system hands it back): bounded in size and nesting before anything is built, and
// nothing thrown.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sdk/notifications/NotificationData.h"

namespace sdk {

class NotificationJson {
 public:
  static constexpr int MaxDepth = 8;
  static constexpr size_t MaxClickDataBytes = 4096;
  static constexpr size_t MaxClickEntries = 32;

  // The text as a JSON object; none when it is longer than maxBytes, nested deeper than MaxDepth,
  // not JSON or not an object.
  static std::optional<nlohmann::json> ParseObject(std::string_view text, size_t maxBytes);

  // A notification's data: an object of text values, at most MaxClickEntries of them in
  // MaxClickDataBytes. Anything else (not JSON, not an object, a value that is not text) is none.
  static NotificationClickData ReadClickData(std::string_view text);
  // The data's JSON text (an object of text values).
  static std::string WriteClickData(const std::map<std::string, std::string>& data);
};

}  // namespace sdk
