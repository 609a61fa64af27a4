/*
 * Pins down the text readers and writers of StringExtensions, mostly through tables of input and
 * expected result, with the input printed when a row fails. The readers of colours, currencies and
 * days answer bad text with white, an empty optional or an exception. The dictionary readers drop
 * a bad item and go on, but a key given twice makes the whole call throw. The locale, the log sink
 * and the translator outlive a single test, so the tests that change them restore the locale or
 * clear the hook at their end.
 */
#include "foundation/utilities/StringExtensions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Color32;

TEST(ToColor, ReadsHtmlHexWithOrWithoutHashAndFallsBackToWhite) {
  struct Case {
    const char* text;
    Color32 expected;
  };
  const Color32 white(255, 255, 255, 255);
  // The short forms double each digit, so "0f08" reads as 00 FF 00 88 with alpha 0x88 = 136, while
  // the long "#00ff0080" has alpha 0x80 = 128. Without alpha digits the colour is opaque. Five or
  // ten digits, a second hash and a leading space all give white.
  const Case cases[] = {
      {"FF0000", {255, 0, 0, 255}},
      {"#FF0000", {255, 0, 0, 255}},
      {"#f00", {255, 0, 0, 255}},
      {"0f08", {0, 255, 0, 136}},
      {"#00ff0080", {0, 255, 0, 128}},
      {"#123456", {0x12, 0x34, 0x56, 255}},
      {"red", white},
      {"", white},
      {"#", white},
      {"#12345", white},
      {"#GG0000", white},
      {"##FF0000", white},
      {" #FF0000", white},
      {"#FF0000FF00", white},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtensions::ToColor32(c.text), c.expected) << c.text;
    const Color color = StringExtensions::ToColor(c.text);
    EXPECT_EQ(color, c.expected.ToColor()) << c.text;
  }
  // Spelled-out values keep these two checks independent of Color32::ToColor, which the table uses
  // on its expected side.
  EXPECT_EQ(StringExtensions::ToColor("FF0000"), Color(1, 0, 0, 1));
  EXPECT_EQ(StringExtensions::ToColor("red"), Color(1, 1, 1, 1));
}

TEST(ToCurrencyType, ReadsTheExactWordsOnly) {
  struct Case {
    const char* text;
    std::optional<CurrencyType> expected;
  };
  // The words are not the enum names: "undo" gives Back, "ticket" gives Coin and "lottery" gives
  // Loto, while "coin" itself is refused. Case and spaces count too, so "Hint" and " hint" fail.
  const Case cases[] = {
      {"undo", CurrencyType::Back},
      {"hint", CurrencyType::Hint},
      {"shuffle", CurrencyType::Shuffle},
      {"ticket", CurrencyType::Coin},
      {"wheel", CurrencyType::Wheel},
      {"lottery", CurrencyType::Loto},
      {"slot", CurrencyType::Slot},
      {"memo", CurrencyType::Memo},
      {"slot_x2", CurrencyType::SlotX2},
      {"Hint", std::nullopt},
      {"coin", std::nullopt},
      {"chest", std::nullopt},
      {"card", std::nullopt},
      {"switch", std::nullopt},
      {" hint", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtensions::ToCurrencyType(c.text), c.expected) << c.text;
}

TEST(ParseDayOfWeek, ReadsEnglishNamesTrimmedInAnyCase) {
  struct Case {
    const char* text;
    std::optional<DayOfWeek> expected;
  };
  // Whitespace is cut at both ends, tabs and newlines included, but not inside a name, so "mon
  // day" fails. Short forms and extra letters fail as well.
  const Case cases[] = {
      {" Monday ", DayOfWeek::Monday},
      {"sunday", DayOfWeek::Sunday},
      {"TUESDAY", DayOfWeek::Tuesday},
      {"Wednesday", DayOfWeek::Wednesday},
      {"\tthursday\n", DayOfWeek::Thursday},
      {"Friday", DayOfWeek::Friday},
      {"saturday", DayOfWeek::Saturday},
      {"mon", std::nullopt},
      {"", std::nullopt},
      {"mon day", std::nullopt},
      {"sundays", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtensions::TryParseDayOfWeek(c.text), c.expected) << c.text;
    // Both readers must agree on each row: where the Try form gives an empty optional, the plain
    // form throws for the same text.
    if (c.expected) {
      EXPECT_EQ(StringExtensions::ParseDayOfWeek(c.text), *c.expected) << c.text;
    } else {
      EXPECT_THROW(StringExtensions::ParseDayOfWeek(c.text), std::out_of_range) << c.text;
    }
  }
}

TEST(CutFloat, KeepsDigitsAndPointsAndReadsTheInvariantFormat) {
  struct Case {
    const char* text;
    const char* cut;
    float value;
  };
  // Signs, commas and letters are dropped before the number is read, so "-3,25" becomes "325" and
  // "2e3" becomes "23". "1.2.3" passes the cut whole but is not a number, so its value is 0, as
  // for an empty cut.
  const Case cases[] = {
      {"x1.5y", "1.5", 1.5f},   {"v 12 coins", "12", 12.0f}, {"-3,25", "325", 325.0f},
      {"1.2.3", "1.2.3", 0.0f}, {"abc", "", 0.0f},           {"", "", 0.0f},
      {".5", ".5", 0.5f},       {"2e3", "23", 23.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtensions::CutFloatString(c.text), c.cut) << c.text;
    EXPECT_FLOAT_EQ(StringExtensions::CutFloat(c.text), c.value) << c.text;
  }
}

// A locale whose decimal mark is a comma must not change how settings are read.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(CutFloat, ReadsThePointWhateverTheLocale) {
  // The locale owns the facet and deletes it with its last user, so the bare new needs no delete
  // here. global() returns the former locale, which is kept for the restore.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const char* previousC = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string behind this pointer, so the name is copied
  // before the locale is switched.
  const std::string savedC = previousC ? previousC : "C";
  // The mixed C++ locale above has no name and need not change the C locale, so that one is
  // switched separately. If the German locale is not installed, setlocale returns null and changes
  // nothing, and the test goes on with the C++ locale alone.
  const bool germanC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  EXPECT_FLOAT_EQ(StringExtensions::CutFloat("2.75"), 2.75f);
  EXPECT_FLOAT_EQ(StringExtensions::ToFloatDictionary("1-0.5").at(1), 0.5f);
  std::locale::global(previous);
  // This comes after the C++ restore, because making a named C++ locale global also sets the C
  // locale and would overwrite the numeric category.
  if (germanC) std::setlocale(LC_NUMERIC, savedC.c_str());
}

TEST(ToIntDictionary, ReadsPairsAndSkipsEverythingElse) {
  struct Case {
    const char* text;
    std::map<int, int> expected;
  };
  // An item counts only as two integers around a single "-", so "3-4-5" is dropped while its
  // neighbours stay. Spaces and a plus sign are accepted; hex, exponents, fractions and numbers
  // too large for int, such as 99999999999, are not.
  const Case cases[] = {
      {"1-2,x,3-4-5,6-7", {{1, 2}, {6, 7}}},
      {"", {}},
      {"1-0,2-1,3-4,4-7,5-10", {{1, 0}, {2, 1}, {3, 4}, {4, 7}, {5, 10}}},  // default of "themes"
      {" 1 - +2 ", {{1, 2}}},
      {"-1-2", {}},  // no negative numbers
      {"1-2,,3-4,", {{1, 2}, {3, 4}}},
      {"1-x,1-2", {{1, 2}}},  // a skipped item does not take its key
      {"99999999999-1,2-1.5,3-", {}},
      {"0x1-2,1e2-3", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtensions::ToIntDictionary(c.text), c.expected) << c.text;
}

TEST(ToIntDictionary, KeyGivenTwiceFailsWithAnArgumentError) {
  // One repeat fails the whole call although the items around it are good, and equal values, as in
  // "2-0.5,2-0.5", do not excuse it.
  EXPECT_THROW(StringExtensions::ToIntDictionary("1-2,3-4,1-5"), std::invalid_argument);
  EXPECT_THROW(StringExtensions::ToFloatDictionary("2-0.5,2-0.5"), std::invalid_argument);
}

TEST(ToFloatDictionary, ReadsInvariantFloats) {
  struct Case {
    const char* text;
    std::map<int, float> expected;
  };
  // The comma always ends an item, so "9-1,5" gives key 9 the value 1 and leaves a lone "5", which
  // is dropped. "1e2" is read as 100, as its exponent has no "-".
  const Case cases[] = {
      {"1-0.5", {{1, 0.5f}}},  // default of "mgame_slot_price"
      {"1-1e2, 2 - 2.25 ,3-+4", {{1, 100.0f}, {2, 2.25f}, {3, 4.0f}}},
      {"4-abc,5-.,6-inf,7-nan,8-", {}},
      {"9-1,5", {{9, 1.0f}}},
      {"1-2e-3", {}},  // the "-" of the exponent splits the item
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(StringExtensions::ToFloatDictionary(c.text), c.expected) << c.text;
}

// The number before the dash is the CurrencyType value: 3 gives Coin, 9 Chest and 10 Card.
// Fourteen items go in and twelve come out, and Back with 1 and then 2 shows that a repeat neither
// throws nor overwrites.
TEST(ToListCurrencies, KeepsOrderAndRepeatsAndDropsNonIntegers) {
  using Pair = std::pair<CurrencyType, int>;
  // Default of "mg_memo_reward": "3-0.25" and "3-0.50" are dropped.
  EXPECT_EQ(
      StringExtensions::ToListCurrencies("0-1,0-2,1-1,1-2,2-1,2-2,3-0.25,3-0.50,3-1,4-1,5-1,6-1,9-1,10-1"),
      (std::vector<Pair>{{CurrencyType::Back, 1},
                         {CurrencyType::Back, 2},
                         {CurrencyType::Hint, 1},
                         {CurrencyType::Hint, 2},
                         {CurrencyType::Shuffle, 1},
                         {CurrencyType::Shuffle, 2},
                         {CurrencyType::Coin, 1},
                         {CurrencyType::Wheel, 1},
                         {CurrencyType::Loto, 1},
                         {CurrencyType::Slot, 1},
                         {CurrencyType::Chest, 1},
                         {CurrencyType::Card, 1}}));
  // Only the first item survives: "hint-1" has a word where a number is needed and "1-1-1" has a
  // dash too many.
  const auto unknown = StringExtensions::ToListCurrencies("42-3,hint-1,1-1-1");
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(static_cast<int>(unknown[0].first), 42);  // not checked against the known values
  EXPECT_EQ(unknown[0].second, 3);
  EXPECT_TRUE(StringExtensions::ToListCurrencies("").empty());
}

TEST(DictionaryToJsonString, WritesOneLineWithTextsQuoted) {
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<std::string, int>{{"a", 1}, {"b", 2}}),
            "{ \"a\": 1, \"b\": 2}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<int, std::string>{{7, "x\"y"}}),
            "{ 7: \"x\"y\"}");
  // Floats are written in short form, so 0.1f gives 0.1 and not the longer digits of its stored
  // value.
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<int, float>{{1, 0.5f}, {2, 0.1f}}),
            "{ 1: 0.5, 2: 0.1}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<std::string, bool>{{"on", true}}),
            "{ \"on\": True}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<CurrencyType, int>{{CurrencyType::Coin, 5}}),
            "{ 3: 5}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(
                std::map<std::string, std::optional<int>>{{"gone", std::nullopt}, {"here", 4}}),
            "{ \"gone\": null, \"here\": 4}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<int, const char*>{{1, nullptr}}), "{ 1: null}");
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(std::map<int, int>{}), "{ }");
  // A null map pointer gives the same text as an empty map; the cast gives the null its map type.
  EXPECT_EQ(StringExtensions::DictionaryToJsonString(static_cast<const std::map<int, int>*>(nullptr)), "{ }");
}

TEST(StringExtensionsLog, ColourFormsWrapTheTextInConsoleMarkup) {
  std::vector<std::string> lines;
  // The sink holds lines by reference, so it has to be removed before the test returns.
  DDebug::SetSink([&](DDebug::LogLevel, std::string_view channel, std::string_view text) {
    lines.push_back(std::string(channel) + " " + std::string(text));
  });
  DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
  StringExtensions::Log("plain");
  StringExtensions::Log("hi", Color(1, 0.5f, 0));
  // The clamped channels are 1, 0 and 0.2, which give FF, 00 and 0.2 * 255 = 51 = 33 in hex. In
  // the line before, 0.5 * 255 = 127.5 is rounded up to 128 = 80 in hex.
  StringExtensions::LogWarning("hot", Color(2, -1, 0.2f));  // channels clamped to 0..1
  StringExtensions::LogWarning("w");
  // At this level nothing may reach the sink, so "off" is missing from the expected lines.
  DDebug::SetLogLevelType(DDebug::LogLevel::None);
  StringExtensions::Log("off", Color(1, 1, 1));
  DDebug::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"info plain", "info <color=#FF8000>hi</color>",
                                             "warning <color=#FF0033>hot</color>", "warning w"}));
}

}  // namespace

namespace {

// Knows a single key and, for others, follows the flag: empty text when it is set, the key itself
// when it is not.
std::string UpperTranslator(std::string_view key, bool emptyIfNotFound) {
  if (key == "known") return "KNOWN";
  return emptyIfNotFound ? std::string() : std::string(key);
}

TEST(StringExtensionsTranslate, KeyComesBackUntilLocalizationInstallsItself) {
  // Removes any translator left installed, so the two checks below see the built-in fallback.
  StringExtensions::SetTranslator(nullptr);
  EXPECT_EQ(StringExtensions::Translate("known"), "known");
  EXPECT_EQ(StringExtensions::Translate("known", true), "");
  StringExtensions::SetTranslator(&UpperTranslator);
  EXPECT_EQ(StringExtensions::Translate("known"), "KNOWN");
  EXPECT_EQ(StringExtensions::Translate("other"), "other");
  EXPECT_EQ(StringExtensions::Translate("other", true), "");
  StringExtensions::SetTranslator(nullptr);
}

TEST(StringExtensions, EqualsIgnoreCaseFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(StringExtensions::EqualsIgnoreCase("HTTPS", "https"));
  EXPECT_TRUE(StringExtensions::EqualsIgnoreCase("Links.Zendalo.example", "links.zendalo.EXAMPLE"));
  EXPECT_TRUE(StringExtensions::EqualsIgnoreCase("", ""));
  EXPECT_FALSE(StringExtensions::EqualsIgnoreCase("https", "http"));
  EXPECT_FALSE(StringExtensions::EqualsIgnoreCase("a[", "A{"));  // '[' and '{' are 32 apart, not letters
  // These bytes are the small and the capital e with an acute accent in UTF-8.
  EXPECT_FALSE(StringExtensions::EqualsIgnoreCase("\xC3\xA9", "\xC3\x89"));  // no folding beyond ASCII
}

}  // namespace
