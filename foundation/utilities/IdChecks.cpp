/*
 * Checks id texts character by character against ASCII sets and length limits, without changing or
 * decoding them; the locale plays no part.
 */
#include "foundation/utilities/IdChecks.h"

#include <limits>

namespace {

bool IsPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool IdChecks::IsUserId(std::string_view value) {
  if (value.empty() || value.size() > MaxUserIdLength) return false;
  for (char c : value) {
    if (!IsPlain(c) && c != '_' && c != '-') return false;
  }
  return true;
}

std::optional<int32_t> IdChecks::TryParseGameId(std::string_view value) {
  const bool negative = !value.empty() && value.front() == '-';
  if (negative) value.remove_prefix(1);
  // Ten digits are enough for any 32-bit value and cannot overflow int64_t below. A lone "-" is
  // empty by now and fails.
  if (value.empty() || value.size() > 10) return std::nullopt;
  int64_t number = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // Negating before the range test lets -2147483648 through, while 2147483648 fails.
  if (negative) number = -number;
  if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(number);
}

bool IdChecks::IsCardKey(std::string_view value) {
  if (value.empty() || value.size() > MaxCardKeyLength || value == "." || value == "..") return false;
  for (char c : value) {
    if (!IsPlain(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IdChecks::IsKnownCardKey(std::string_view value, const std::function<bool(std::string_view)>& isKnown) {
  // The form is tested first, so isKnown sees only well-formed keys; an empty isKnown gives false.
  return IsCardKey(value) && isKnown && isKnown(value);
}
