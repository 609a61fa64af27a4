#pragma once
// Booleans and dates kept directly under a key. Booleans are the integers 1 and 0 (only 1 reads
// as true); dates are the decimal text of their 64-bit binary form. The getters store the
// default under an absent key before answering it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace Tools {

class PlayerPrefsExtensions {
 public:
  static bool SetBool(std::string_view key, bool value);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static bool SetDate(std::string_view key, engine::DateTime value);
  // A stored text that is not a date's decimal form reads as defaultValue and is left as it is.
  static engine::DateTime GetDate(std::string_view key,
                                  engine::DateTime defaultValue = engine::DateTime::MinValue());

  // The text form itself: optional leading minus, digits only.
  static std::string DateToText(engine::DateTime value);
  static std::optional<engine::DateTime> DateFromText(std::string_view text);
};

}  // namespace Tools
