/*
 * Reads whole texts as numbers, refusing any text that is not used up to its last character.
 */
#include "sdk/remote_config/ConfigValue.h"

#include <charconv>
#include <cmath>

namespace sdk {

std::optional<int64_t> ConfigValue::ParseLong(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "12ab" stops at the 'a', short of end; "9223372036854775808" is one too large and sets ec.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ConfigValue::ParseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars accepts "inf" and "nan", hence the isfinite test.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace sdk
