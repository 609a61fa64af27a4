/*
 * Maps currencies to analytics words and sorts them into groups, with pure functions over the
 * enum. The list form builds on the single form.
 */
#include "foundation/utilities/EnumExtensions.h"

std::string_view EnumExtensions::ToAnalyticsString(CurrencyType value) {
  switch (value) {
    case CurrencyType::Back:
      return "undo";
    case CurrencyType::Hint:
      return "hint";
    case CurrencyType::Shuffle:
      return "shuffle";
    case CurrencyType::Coin:
      return "ticket";
    case CurrencyType::Wheel:
      return "wheel";
    case CurrencyType::Loto:
      return "lottery";
    case CurrencyType::Slot:
      return "slot";
    case CurrencyType::Memo:
      return "memo";
    case CurrencyType::SlotX2:
      return "slot_x2";
    case CurrencyType::Chest:
      return "chest";
    case CurrencyType::Card:
      return "card";
    case CurrencyType::Switch:
      return "switch";
  }
  // Reached by a number outside the enum, which StringExtensions::ToListCurrencies can produce
  // because it casts without checking.
  return {};
}

std::string EnumExtensions::ToAnalyticsString(const std::vector<CurrencyType>& values,
                                              std::string_view emptyString) {
  if (values.empty()) return std::string(emptyString);
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // An unknown currency still takes its place between the commas: Back, an unknown number and
    // Hint give "undo,,hint".
    if (i > 0) text += ',';
    text += ToAnalyticsString(values[i]);
  }
  return text;
}

bool EnumExtensions::IsBoosterOrMoney(CurrencyType value) {
  switch (value) {
    case CurrencyType::Back:
    case CurrencyType::Hint:
    case CurrencyType::Shuffle:
    case CurrencyType::Coin:
    case CurrencyType::Switch:
      return true;
    default:
      return false;
  }
}

bool EnumExtensions::IsFullIcon(CurrencyType value) {
  const int v = static_cast<int>(value);
  // Compares by number, 3 to 7, so the group depends on these currencies staying next to each
  // other in the enum.
  return v >= static_cast<int>(CurrencyType::Coin) && v <= static_cast<int>(CurrencyType::Memo);
}
