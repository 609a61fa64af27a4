/*
 * Guards the JSON boundary in two layers: a general bounded object parse, and on top of it the
 * reader for click data, which accepts all entries or none.
 */
#include "sdk/notifications/NotificationJson.h"

namespace sdk {

std::optional<nlohmann::json> NotificationJson::ParseObject(std::string_view text, size_t maxBytes) {
  if (text.size() > maxBytes) return std::nullopt;
  bool tooDeep = false;
  // The final false turns exceptions off, so a syntax error comes back as a discarded value,
  // tested below.
  nlohmann::json doc = nlohmann::json::parse(
      text,
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // The flag is needed besides the return value: refusing an inner value alone would still
        // leave an outer object that looks valid.
        if (depth > MaxDepth) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

NotificationClickData NotificationJson::ReadClickData(std::string_view text) {
  std::optional<nlohmann::json> doc = ParseObject(text, MaxClickDataBytes);
  if (!doc || doc->size() > MaxClickEntries) return std::nullopt;
  std::map<std::string, std::string> data;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    if (!it.value().is_string()) return std::nullopt;
    data.emplace(it.key(), it.value().get<std::string>());
  }
  return data;
}

std::string NotificationJson::WriteClickData(const std::map<std::string, std::string>& data) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : data) doc[key] = value;
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sdk
