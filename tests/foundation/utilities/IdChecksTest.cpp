/*
 * Checks the form rules for user, transaction, game and card identifiers, mostly through tables of
 * accepted and rejected strings. Text is judged exactly as given, with no trimming or decoding.
 * Known card keys also pass through a lookup supplied by the caller.
 */
#include "foundation/utilities/IdChecks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(IdChecks, UserIdsArePlainAndAtMost128Long) {
  struct Case {
    std::string value;
    bool valid;
  };
  const Case cases[] = {
      {"a", true},
      {"Az09_-", true},
      {std::string(128, 'x'), true},
      {std::string(129, 'x'), false},
      {"", false},
      {"a b", false},
      {"a/b", false},
      {"a.b", false},
      {"%41", false},
      {"caf\xC3\xA9", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) {
    // Both checks share one table and so must agree on each row. The row with an embedded zero
    // byte passes its length explicitly; built from the bare literal it would be just "a" and
    // valid.
    EXPECT_EQ(IdChecks::IsUserId(c.value), c.valid) << c.value;
    EXPECT_EQ(IdChecks::IsTransactionId(c.value), c.valid) << c.value;
  }
}

TEST(IdChecks, GameIdsAreDecimal32BitIntegers) {
  struct Case {
    const char* value;
    std::optional<int32_t> id;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"-5", -5},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
  };
  // The whole string must be a number in range: "007" gives 7, while 2147483648 is refused instead
  // of wrapping to a negative id.
  for (const Case& c : cases) EXPECT_EQ(IdChecks::TryParseGameId(c.value), c.id) << c.value;
}

TEST(IdChecks, CardKeysArePlainAndKnownOnesAreLookedUp) {
  EXPECT_TRUE(IdChecks::IsCardKey("cat_01.v2-b"));
  EXPECT_TRUE(IdChecks::IsCardKey(std::string(64, 'k')));
  EXPECT_FALSE(IdChecks::IsCardKey(std::string(65, 'k')));
  // Dots are allowed within a key, but "." and ".." on their own are refused.
  for (const char* bad : {"", ".", "..", "a/b", "a b", "a?b", "a%2Fb"})
    EXPECT_FALSE(IdChecks::IsCardKey(bad)) << bad;

  const auto known = [](std::string_view key) { return key == "cat_01"; };
  EXPECT_TRUE(IdChecks::IsKnownCardKey("cat_01", known));
  EXPECT_FALSE(IdChecks::IsKnownCardKey("cat_02", known));
  EXPECT_FALSE(IdChecks::IsKnownCardKey("cat_01", nullptr));
  // The form is checked before the lookup sees the value.
  bool asked = false;
  // The lookup would accept anything and record that it was asked.
  EXPECT_FALSE(IdChecks::IsKnownCardKey("../x", [&](std::string_view) { return asked = true; }));
  EXPECT_FALSE(asked);
}

}  // namespace
