// The validator forms that no table row uses yet; the used ones are covered through the reads.
#include "remote/config/RemoteValueValidators.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Remote::RemoteValueValidators;

// Wraps text as a value that came from the service, not from the defaults.
sdk::ConfigValue V(const char* text) { return sdk::ConfigValue(text, sdk::ValueSource::Remote); }

// The type of the bounds picks the overload. With int bounds "1.5" fails because it is no whole
// number; with float bounds the same text lies inside 0 to 3.
TEST(RemoteValueValidators, RangesIncludeTheStartAndExcludeTheEnd) {
  EXPECT_TRUE(RemoteValueValidators::IsRange(V("0"), 0, 3));
  EXPECT_TRUE(RemoteValueValidators::IsRange(V("2"), 0, 3));
  EXPECT_FALSE(RemoteValueValidators::IsRange(V("3"), 0, 3));
  EXPECT_FALSE(RemoteValueValidators::IsRange(V("-1"), 0, 3));
  EXPECT_FALSE(RemoteValueValidators::IsRange(V("1.5"), 0, 3));  // no whole number
  EXPECT_TRUE(RemoteValueValidators::IsRange(V("1.5"), 0.0f, 3.0f));
  EXPECT_FALSE(RemoteValueValidators::IsRange(V("3.0"), 0.0f, 3.0f));
}

// "abc" must fail even the test for 0 or more, so text without a number may not be read as 0.
TEST(RemoteValueValidators, RealFormsCompareTheRealReading) {
  EXPECT_TRUE(RemoteValueValidators::IsGreaterThen(V("0.01"), 0.0f));
  EXPECT_FALSE(RemoteValueValidators::IsGreaterThen(V("0"), 0.0f));
  EXPECT_TRUE(RemoteValueValidators::IsGreaterOrEqualThen(V("0"), 0.0f));
  EXPECT_FALSE(RemoteValueValidators::IsGreaterOrEqualThen(V("abc"), 0.0f));
}

// A text with n separators has n + 1 pieces. "a;b-c" is cut at both ';' and '-' and gives three,
// while "a;b" gives two and misses the minimum.
TEST(RemoteValueValidators, PiecesCountEmptyOnes) {
  EXPECT_TRUE(RemoteValueValidators::IsSplitedBy(V(","), ','));  // two empty pieces
  EXPECT_FALSE(RemoteValueValidators::IsSplitedBy(V("abc"), ','));
  EXPECT_TRUE(RemoteValueValidators::IsSplitedByWithMinCount(V("a;b-c"), 3, std::string_view(";-")));
  EXPECT_FALSE(RemoteValueValidators::IsSplitedByWithMinCount(V("a;b"), 3, std::string_view(";-")));
}

// The three refusals differ: an object where a list is needed, a null, and text that does not
// parse.
TEST(RemoteValueValidators, ValidJsonMustFitTheTypeAndNotBeNull) {
  EXPECT_TRUE(RemoteValueValidators::IsValidJson<std::vector<int>>(V("[1,2]")));
  EXPECT_FALSE(RemoteValueValidators::IsValidJson<std::vector<int>>(V("{\"a\":1}")));
  EXPECT_FALSE(RemoteValueValidators::IsValidJson<std::vector<int>>(V("null")));
  EXPECT_FALSE(RemoteValueValidators::IsValidJson<std::vector<int>>(V("[1,")));
}

}  // namespace
