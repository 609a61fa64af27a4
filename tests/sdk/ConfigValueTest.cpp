/*
 * Feeds texts to ConfigValue as remote values and checks its three readings of each: the text
 * unchanged, an optional integer and an optional double. A text that is not wholly a number must
 * give no value, not zero.
 */
#include "sdk/remote_config/ConfigValue.h"

#include <gtest/gtest.h>

namespace {

using sdk::ConfigValue;

// An empty optional means that reading must be refused. The two are independent: "1.5" has no
// integer but reads as 1.5.
struct NumberCase {
  const char* text;
  std::optional<int64_t> asLong;
  std::optional<double> asDouble;
};

class ConfigValueReadings : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ConfigValueReadings, TextReadsAsNumbersOnlyWhenItIsOne) {
  const ConfigValue v(GetParam().text, sdk::ValueSource::Remote);
  EXPECT_EQ(v.StringValue(), GetParam().text);
  EXPECT_EQ(v.LongValue(), GetParam().asLong) << GetParam().text;
  EXPECT_EQ(v.DoubleValue(), GetParam().asDouble) << GetParam().text;
}

// 9223372036854775807 is the largest int64_t, so one more loses the integer reading and keeps the
// double. "1e400" is beyond a double and must be refused, not read as infinity.
INSTANTIATE_TEST_SUITE_P(Table, ConfigValueReadings,
                         ::testing::Values(NumberCase{"42", 42, 42.0}, NumberCase{"-7", -7, -7.0},
                                           NumberCase{"1.5", std::nullopt, 1.5}, NumberCase{"1e3", std::nullopt, 1000.0},
                                           NumberCase{"", std::nullopt, std::nullopt},
                                           NumberCase{" 5", std::nullopt, std::nullopt},
                                           NumberCase{"5 ", std::nullopt, std::nullopt},
                                           NumberCase{"true", std::nullopt, std::nullopt},
                                           NumberCase{"inf", std::nullopt, std::nullopt},
                                           NumberCase{"nan", std::nullopt, std::nullopt},
                                           NumberCase{"9223372036854775807", INT64_MAX, 9223372036854775807.0},
                                           NumberCase{"9223372036854775808", std::nullopt, 9223372036854775808.0},
                                           NumberCase{"1e400", std::nullopt, std::nullopt}));

}  // namespace
