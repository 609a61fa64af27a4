/*
 * Stores booleans and dates through the integer and string calls of PlayerPrefs. The getters first
 * look for the key, and the date methods share one pair of text conversions, which PrefsDateTime
 * uses as well.
 */
#include "foundation/data/prefs/PlayerPrefsExtensions.h"

#include <charconv>
#include <cstdint>

#include "engine/prefs/PrefsStore.h"

namespace Tools {

using engine::PlayerPrefs;

bool PlayerPrefsExtensions::SetBool(std::string_view key, bool value) {
  return PlayerPrefs::SetInt(key, value ? 1 : 0);
}

bool PlayerPrefsExtensions::GetBool(std::string_view key, bool defaultValue) {
  if (!PlayerPrefs::HasKey(key)) {
    // The default is answered even if storing it fails, since the result of SetBool is not looked
    // at.
    SetBool(key, defaultValue);
    return defaultValue;
  }
  // A stored 2 reads as false, whatever defaultValue says.
  return PlayerPrefs::GetInt(key, 0) == 1;
}

bool PlayerPrefsExtensions::SetDate(std::string_view key, engine::DateTime value) {
  return PlayerPrefs::SetString(key, DateToText(value));
}

engine::DateTime PlayerPrefsExtensions::GetDate(std::string_view key, engine::DateTime defaultValue) {
  if (!PlayerPrefs::HasKey(key)) {
    SetDate(key, defaultValue);
    return defaultValue;
  }
  return DateFromText(PlayerPrefs::GetString(key)).value_or(defaultValue);
}

std::string PlayerPrefsExtensions::DateToText(engine::DateTime value) {
  return std::to_string(value.ToBinary());
}

std::optional<engine::DateTime> PlayerPrefsExtensions::DateFromText(std::string_view text) {
  // from_chars takes no '+', no spaces and stops at the first non-digit: all of it must parse.
  int64_t data = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, data);
  // For 12x parsing stops at the x, so ptr is not end; 9223372036854775808 is one past the int64_t
  // range and sets ec. Both give none.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return engine::DateTime::FromBinary(data);
}

}  // namespace Tools
