#pragma once
// Strict reads of the numbers and map names in the level catalogue and the chapter database:
// what the server or a resource sends is taken only when it is exactly what the record holds.
#include <charconv>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace RecordJson {

// A JSON whole number that fits T; a real, a number beyond T or any other type throws.
template <class T>
T BoundedInteger(const nlohmann::json& value, const char* name) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
  } else if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
        v <= static_cast<int64_t>(std::numeric_limits<T>::max()))
      return static_cast<T>(v);
  }
  throw std::invalid_argument(std::string("\"") + name + "\" is no whole number within its range");
}

// The member `name` of an object as T; `fallback` when it is missing or null.
template <class T>
T IntegerMember(const nlohmann::json& object, const char* name, T fallback) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return fallback;
  return BoundedInteger<T>(*it, name);
}

// A map member name: a plain non-negative decimal number ("12", not "012", "-1", "+1" or "1.0").
// Throws otherwise, so that a map with one foreign name is refused whole.
inline int32_t DecimalName(std::string_view name) {
  int32_t value = 0;
  const bool plain = !name.empty() && name.size() <= 9 && (name.size() == 1 || name[0] != '0');
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (!plain || error != std::errc() || end != name.data() + name.size() || value < 0)
    throw std::invalid_argument("\"" + std::string(name.substr(0, 32)) + "\" is no decimal index");
  return value;
}

}  // namespace RecordJson
