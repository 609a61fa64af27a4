// Amount texts: plain below 1000, groups of three from the right above.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shop/wallet/CurrencyExtensions.h"

namespace {

TEST(CurrencyText, AmountsAreGroupedByThreeFromTheRight) {
  const struct {
    int amount;
    const char* text;
  } cases[] = {
      {-1000, "-1000"},
      {0, "0"},
      {999, "999"},
      {1000, "1 000"},
      {12345, "12 345"},
      {999'999, "999 999"},
      {1'000'000, "1 000 000"},
      {1'234'567, "1 234 567"},
      {999'999'999, "999 999 999"},
      {1'234'567'890, "1234 567 890"},  // beyond nine digits the front group grows
      {INT_MIN, "-2147483648"},
      {INT_MAX, "2147 483 647"},
  };
  for (const auto& c : cases) EXPECT_EQ(CurrencyExtensions::ToCurrencyString(c.amount), c.text) << c.amount;
}

TEST(CurrencyText, FormatsTakeTheAmountAtTheirPlaceholder) {
  EXPECT_EQ(CurrencyExtensions::ToCurrencyString(1500, "x{0} coins"), "x1 500 coins");
  EXPECT_EQ(CurrencyExtensions::ToCurrencyString(7, "{0}/{0}"), "7/7");
  EXPECT_EQ(CurrencyExtensions::ToCurrencyString(7, "{1} {"), "{1} {");  // a stray hole stays as written
  EXPECT_EQ(CurrencyExtensions::GetValidFormat(999'999), "### ###");
  EXPECT_EQ(CurrencyExtensions::GetValidFormat(1'000'000), "### ### ###");
}

}  // namespace
