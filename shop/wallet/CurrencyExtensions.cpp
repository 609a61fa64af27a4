#include "shop/wallet/CurrencyExtensions.h"

#include <charconv>

#include "engine/core/CompositeFormat.h"

std::string CurrencyExtensions::ToCurrencyString(int currencyCount) {
  char digits[16];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, currencyCount);
  (void)ec;  // an int always fits
  const size_t n = static_cast<size_t>(end - digits);
  if (currencyCount < 1000) return std::string(digits, n);
  // Two groups of three for the six-digit pattern's last places, one for the four-digit one;
  // the rest stays together in front.
  const size_t groups = currencyCount > 999'999 ? 2 : 1;
  const size_t head = n - 3 * groups;
  std::string text;
  text.reserve(n + groups);
  text.append(digits, head);
  for (size_t g = 0; g < groups; ++g) {
    text.push_back(' ');
    text.append(digits + head + 3 * g, 3);
  }
  return text;
}

std::string CurrencyExtensions::ToCurrencyString(int currencyCount, std::string_view format) {
  return engine::Format(format, ToCurrencyString(currencyCount));
}

std::string_view CurrencyExtensions::GetValidFormat(int number) {
  return number > 999'999 ? "### ### ###" : "### ###";
}
