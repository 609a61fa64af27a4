#pragma once
// Reading the answers of cloud functions: bounded in size and nesting before anything is built,
// and nothing thrown.
#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Corvanta {

class CloudJson {
 public:
  static constexpr int MaxDepth = 8;

  // The body as a JSON object; none when it is longer than maxBytes, nested deeper than MaxDepth,
  // not JSON or not an object.
  static std::optional<nlohmann::json> ParseObject(std::string_view body, size_t maxBytes) {
    if (body.size() > maxBytes) return std::nullopt;
    bool tooDeep = false;
    nlohmann::json doc = nlohmann::json::parse(
        body,
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
          if (depth > MaxDepth) tooDeep = true;
          return !tooDeep;
        },
        false);
    if (tooDeep || doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
  }
};

}  // namespace Corvanta
