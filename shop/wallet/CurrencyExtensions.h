#pragma once
// Amounts as the game shows them everywhere: plain below 1000, else in groups of three digits
// separated by single spaces (1 000, 1 234 567). Beyond nine digits the extra digits join the
// first group (1234 567 890), as the "### ### ###" pattern fills from the right.
#include <string>
#include <string_view>

class CurrencyExtensions {
 public:
  static std::string ToCurrencyString(int currencyCount);
  // format with every "{0}" replaced by the amount's text (composite formatting: a stray brace
  // stays as written).
  static std::string ToCurrencyString(int currencyCount, std::string_view format);
  // The grouping pattern of an amount of 1000 or more: "### ### ###" above 999 999, else "### ###".
  static std::string_view GetValidFormat(int number);
};
