/*
 * Checks the words that currencies get in analytics, the two grouping predicates, and the way back
 * from a word to a currency through StringExtensions. Each table row goes through all of these, so
 * a word and its reverse lookup are verified together. The joined form for lists is tested
 * separately.
 */
#include "foundation/utilities/EnumExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/utilities/StringExtensions.h"

namespace {

TEST(EnumExtensions, AnalyticsWordsAndGroupsOfEveryCurrency) {
  struct Case {
    CurrencyType type;
    const char* word;
    bool boosterOrMoney;
    bool fullIcon;
    bool readBack;  // ToCurrencyType knows the word
  };
  // A word need not match its enumerator: Coin is "ticket" and Back is "undo". The last row, cast
  // from a plain number, gets an empty word and belongs to neither group.
  const Case cases[] = {
      {CurrencyType::Back, "undo", true, false, true},
      {CurrencyType::Hint, "hint", true, false, true},
      {CurrencyType::Shuffle, "shuffle", true, false, true},
      {CurrencyType::Coin, "ticket", true, true, true},
      {CurrencyType::Wheel, "wheel", false, true, true},
      {CurrencyType::Loto, "lottery", false, true, true},
      {CurrencyType::Slot, "slot", false, true, true},
      {CurrencyType::Memo, "memo", false, true, true},
      {CurrencyType::SlotX2, "slot_x2", false, false, true},
      {CurrencyType::Chest, "chest", false, false, false},
      {CurrencyType::Card, "card", false, false, false},
      {CurrencyType::Switch, "switch", true, false, false},
      {static_cast<CurrencyType>(42), "", false, false, false},
  };
  for (const Case& c : cases) {
    const int value = static_cast<int>(c.type);
    EXPECT_EQ(EnumExtensions::ToAnalyticsString(c.type), c.word) << value;
    EXPECT_EQ(EnumExtensions::IsBoosterOrMoney(c.type), c.boosterOrMoney) << value;
    EXPECT_EQ(EnumExtensions::IsFullIcon(c.type), c.fullIcon) << value;
    const std::optional<CurrencyType> back =
        StringExtensions::ToCurrencyType(EnumExtensions::ToAnalyticsString(c.type));
    // Chest, Card and Switch have words that cannot be read back, so nullopt is the expected
    // answer for them.
    EXPECT_EQ(back, c.readBack ? std::optional<CurrencyType>(c.type) : std::nullopt) << value;
  }
}

TEST(EnumExtensions, ListOfCurrenciesJoinedWithoutBlanks) {
  EXPECT_EQ(EnumExtensions::ToAnalyticsString({}, "none"), "none");
  EXPECT_EQ(EnumExtensions::ToAnalyticsString({CurrencyType::Hint, CurrencyType::Coin}, "none"),
            "hint,ticket");
  EXPECT_EQ(EnumExtensions::ToAnalyticsString({CurrencyType::Card}, ""), "card");
  // A value without a word keeps its empty place between the commas, and duplicates stay, so
  // positions still match the input.
  EXPECT_EQ(EnumExtensions::ToAnalyticsString(
                {CurrencyType::Slot, static_cast<CurrencyType>(99), CurrencyType::Slot}, ""),
            "slot,,slot");
}

}  // namespace
