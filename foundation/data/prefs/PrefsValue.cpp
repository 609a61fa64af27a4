/*
 * Gives each typed setting its Save and Load, which the base class calls from Set, from the first
 * Value and from LoadUnlessLazy. Save writes the cached copy that Set has just replaced, and Load
 * passes the default on without storing it.
 */
#include "foundation/data/prefs/PrefsValue.h"

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"

namespace Tools {

using engine::PlayerPrefs;

PrefsInt::PrefsInt(std::string key, bool isLazy, int32_t defaultValue)
    : PrefsValue(std::move(key), defaultValue) {
  // Runs in this constructor body because Load is virtual and reaches the typed form only once the
  // base is built.
  LoadUnlessLazy(isLazy);
}
PrefsInt& PrefsInt::operator++() {
  // Value loads a lazy setting first, so the count goes on from the stored number.
  Set(Value() + 1, false);
  return *this;
}
// Changes this setting itself: from 5, adding 3 sets 8, writes it and raises the update event.
PrefsInt& PrefsInt::operator+(int32_t n) {
  Set(Value() + n, false);
  return *this;
}
PrefsInt& PrefsInt::operator-(int32_t n) {
  Set(Value() - n, false);
  return *this;
}
bool PrefsInt::Save() {
  return PlayerPrefs::SetInt(Key, CachedValue());
}
int32_t PrefsInt::Load(const int32_t& defaultValue) {
  return PlayerPrefs::GetInt(Key, defaultValue);
}

PrefsBool::PrefsBool(std::string key, bool isLazy, bool defaultValue)
    : PrefsValue(std::move(key), defaultValue) {
  LoadUnlessLazy(isLazy);
}
bool PrefsBool::Save() {
  return PlayerPrefs::SetInt(Key, CachedValue() ? 1 : 0);
}
bool PrefsBool::Load(const bool& defaultValue) {
  // The default becomes 1 or 0 so that it passes the same test as a stored number.
  return PlayerPrefs::GetInt(Key, defaultValue ? 1 : 0) == 1;
}

PrefsString::PrefsString(std::string key, bool isLazy, std::string defaultValue)
    : PrefsValue(std::move(key), std::move(defaultValue)) {
  LoadUnlessLazy(isLazy);
}
bool PrefsString::Save() {
  return PlayerPrefs::SetString(Key, CachedValue());
}
std::string PrefsString::Load(const std::string& defaultValue) {
  return PlayerPrefs::GetString(Key, defaultValue);
}

PrefsDateTime::PrefsDateTime(std::string key, bool isLazy, engine::DateTime defaultValue)
    : PrefsValue(std::move(key), defaultValue) {
  LoadUnlessLazy(isLazy);
}
bool PrefsDateTime::Save() {
  return PlayerPrefs::SetString(Key, PlayerPrefsExtensions::DateToText(CachedValue()));
}
// An absent key and a text that does not parse both give the default, and neither is written back,
// whereas GetDate stores its default under an absent key.
engine::DateTime PrefsDateTime::Load(const engine::DateTime& defaultValue) {
  if (!PlayerPrefs::HasKey(Key)) return defaultValue;
  return PlayerPrefsExtensions::DateFromText(PlayerPrefs::GetString(Key)).value_or(defaultValue);
}

}  // namespace Tools
