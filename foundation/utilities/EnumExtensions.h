#pragma once
// Words and groups of the currencies, as analytics and the icons need them.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/types/CurrencyType.h"

class EnumExtensions {
 public:
  // "undo", "hint", ... "switch"; the empty text for a value outside the known set.
  static std::string_view ToAnalyticsString(CurrencyType value);
  // The words joined by "," without blanks; emptyString for no values.
  static std::string ToAnalyticsString(const std::vector<CurrencyType>& values, std::string_view emptyString);
  // Back, Hint, Shuffle, Coin and Switch.
  static bool IsBoosterOrMoney(CurrencyType value);
  // Coin, Wheel, Loto, Slot and Memo: their icons fill the whole frame.
  static bool IsFullIcon(CurrencyType value);
};
