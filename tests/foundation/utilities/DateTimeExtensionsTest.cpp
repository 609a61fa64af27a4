/*
 * Checks conversions between DateTime and integer stamps counted from 1970-01-01, with Unix stamps
 * in seconds and Java stamps in milliseconds. Stamps become UTC dates and are clamped to the
 * calendar range. Dates become stamps from their fields alone, whatever their kind, and fractions
 * of a unit are cut toward zero.
 */
#include "foundation/utilities/DateTimeExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using engine::DateTime;
using engine::DateTimeKind;

TEST(DateTimeExtensions, TimeStampsToUtcDates) {
  struct Case {
    int64_t seconds;
    DateTime expected;
  };
  const Case cases[] = {
      {0, DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc)},
      {1700000000, DateTime(2023, 11, 14, 22, 13, 20, 0, DateTimeKind::Utc)},
      {-1, DateTime(1969, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc)},
  };
  for (const Case& c : cases) {
    const DateTime unix = DateTimeExtensions::UnixTimeStampToDateTimeUtc(c.seconds);
    EXPECT_EQ(unix, c.expected) << c.seconds;
    EXPECT_EQ(unix.Kind(), DateTimeKind::Utc);
    // The added 123 ms shows that the part below a second survives. For -1 the stamp is -877,
    // which is 23:59:59.123 on the last day of 1969.
    const DateTime java = DateTimeExtensions::JavaTimeStampToDateTimeUtc(c.seconds * 1000 + 123);
    EXPECT_EQ(java, c.expected.AddMilliseconds(123)) << c.seconds;
    EXPECT_EQ(java.Kind(), DateTimeKind::Utc);
  }
}

TEST(DateTimeExtensions, StampsBeyondTheCalendarSaturate) {
  // Scaling such a number of seconds to 100 ns ticks does not fit in 64 bits, so a plain
  // multiplication would overflow instead of stopping at the limit.
  EXPECT_EQ(DateTimeExtensions::UnixTimeStampToDateTimeUtc(INT64_MAX).Year(), 9999);
  EXPECT_EQ(DateTimeExtensions::UnixTimeStampToDateTimeUtc(INT64_MIN).Ticks(), DateTime::MinTicks);
  EXPECT_EQ(DateTimeExtensions::JavaTimeStampToDateTimeUtc(INT64_MAX).Year(), 9999);
  EXPECT_EQ(DateTimeExtensions::JavaTimeStampToDateTimeUtc(INT64_MIN).Ticks(), DateTime::MinTicks);
}

TEST(DateTimeExtensions, DatesToStampsCountFromTheEpochOfTheirOwnKindTruncatingTowardZero) {
  struct Case {
    DateTime date;
    int64_t seconds;
    int64_t milliseconds;
  };
  const Case cases[] = {
      {DateTime(2023, 11, 14, 22, 13, 20, 0, DateTimeKind::Utc), 1700000000, 1700000000000},
      // A local time counts from local midnight of 1970-01-01: the same fields give the same stamp.
      {DateTime(2023, 11, 14, 22, 13, 20, 0, DateTimeKind::Local), 1700000000, 1700000000000},
      {DateTime(2023, 11, 14, 22, 13, 20, 999, DateTimeKind::Unspecified), 1700000000, 1700000000999},
      {DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc), 0, -500},
      {DateTime(1969, 12, 31, 23, 59, 58, 0, DateTimeKind::Utc), -2, -2000},
  };
  for (const Case& c : cases) {
    // Half a second before the epoch is -500 ms but 0 s; rounding down would give -1 s.
    EXPECT_EQ(DateTimeExtensions::DateTimeToUnixTimeStamp(c.date), c.seconds) << c.date.ToString();
    EXPECT_EQ(DateTimeExtensions::DateTimeToJavaTimeStamp(c.date), c.milliseconds) << c.date.ToString();
  }
  const DateTime fine =
      DateTime(2026, 5, 1, 8, 30, 0, 0, DateTimeKind::Utc) + engine::TimeSpan(9999);  // 0.9999 ms
  // 9999 ticks of 100 ns are one tick short of a millisecond, so both dates give the same stamp.
  EXPECT_EQ(
      DateTimeExtensions::DateTimeToJavaTimeStamp(fine),
      DateTimeExtensions::DateTimeToJavaTimeStamp(DateTime(2026, 5, 1, 8, 30, 0, 0, DateTimeKind::Utc)));
}

}  // namespace
