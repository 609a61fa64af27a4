#pragma once
// Strict readers of the collections document's members: a missing or null member keeps the
// field, a member of another type or out of range refuses the whole document (the server copy
// is then dropped and the cache stays as it was).
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Collections::json_read {

inline constexpr size_t MaxCollections = 4096;
inline constexpr size_t MaxCards = 4096;

inline void RequireObject(const nlohmann::ordered_json& value, const std::string& what) {
  if (!value.is_object()) throw std::invalid_argument(what + " is not an object");
}

inline const nlohmann::ordered_json* Member(const nlohmann::ordered_json& doc, const char* name) {
  auto it = doc.find(name);
  if (it == doc.end() || it->is_null()) return nullptr;
  return &*it;
}

inline void ReadText(const nlohmann::ordered_json& doc, const char* name, std::string& out) {
  const nlohmann::ordered_json* value = Member(doc, name);
  if (!value) return;
  if (!value->is_string()) throw std::invalid_argument(std::string("\"") + name + "\" is not a text");
  out = value->get<std::string>();
}

inline void ReadBool(const nlohmann::ordered_json& doc, const char* name, bool& out) {
  const nlohmann::ordered_json* value = Member(doc, name);
  if (!value) return;
  if (!value->is_boolean()) throw std::invalid_argument(std::string("\"") + name + "\" is not true or false");
  out = value->get<bool>();
}

template <class Int>
void ReadInt(const nlohmann::ordered_json& doc, const char* name, Int& out) {
  const nlohmann::ordered_json* value = Member(doc, name);
  if (!value) return;
  if (value->is_number_unsigned()) {
    const uint64_t v = value->get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
      out = static_cast<Int>(v);
      return;
    }
  } else if (value->is_number_integer()) {
    const int64_t v = value->get<int64_t>();
    if (v >= static_cast<int64_t>(std::numeric_limits<Int>::min()) &&
        v <= static_cast<int64_t>(std::numeric_limits<Int>::max())) {
      out = static_cast<Int>(v);
      return;
    }
  }
  throw std::invalid_argument(std::string("\"") + name + "\" is not a whole number in range");
}

// A reward slot's key: the decimal form of a 32-bit integer, nothing else.
inline std::optional<int32_t> ParseSlot(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace Collections::json_read
