/*
 * Checks DateTime's calendar conversion, its arithmetic at the limits and the replaceable clock
 * behind UtcNow and Now. The clock is process-wide state, so a test that changes it has to undo
 * that: one uses a scoped object, the other resets the source by hand.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

TEST(DateTime, CalendarFieldsRoundTrip) {
  struct Case {
    int y, mo, d, h, mi, s;
    // Counted from Sunday as 0: 1 January 1970, a Thursday, is 4, and 27 December 2026, a Sunday,
    // is 0.
    int dayOfWeek;
  } cases[] = {
      {1, 1, 1, 0, 0, 0, 1},        {1970, 1, 1, 0, 0, 0, 4},     {2000, 2, 29, 12, 30, 15, 2},
      {2024, 12, 31, 23, 59, 59, 2}, {2026, 12, 27, 6, 0, 0, 0},  {9999, 12, 31, 23, 59, 59, 5},
  };
  for (const auto& c : cases) {
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek) << t.ToString();
  }
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
  // A tick is 100 nanoseconds, so a millisecond holds 10000 of them; adding 9999 to the start of
  // the last millisecond lands on the last representable tick.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks() + 9999, DateTime::MaxTicks);
}

TEST(DateTime, ArithmeticSaturatesAndMonthsClampTheDay) {
  // 31 January plus one month has no 31 February to land on, so the day drops to the month's last,
  // the 29th in leap year 2024.
  EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
  EXPECT_EQ(DateTime(2023, 3, 31).AddMonths(-1), DateTime(2023, 2, 28));
  EXPECT_EQ(DateTime::MaxValue().AddDays(1).Ticks(), DateTime::MaxTicks);
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1).Ticks(), DateTime::MinTicks);
  EXPECT_EQ((DateTime(2026, 1, 2) - DateTime(2026, 1, 1)).TotalHours(), 24.0);
  EXPECT_FALSE(DateTime::IsValidDate(2023, 2, 29));
}

TEST(DateTime, ManualNowDrivesBothClocks) {
  engine::ScopedManualNow now(DateTime(2026, 5, 4, 10, 0, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 5, 4, 10, 0, 0));
  EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
  now.Advance(TimeSpan::FromSeconds(90));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(2026, 5, 4, 10, 1, 30));
  DateTime local = DateTime::Now();
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToUniversalTime(), DateTime::UtcNow());
}

TEST(DateTime, ClockOffsetFlagShiftsTheClockByHours) {
  struct Case {
    const char* arg;
    double hours;  // NAN: no offset
    bool error;
  };
  // A malformed, non-finite or far too large value yields no offset and an error text. An
  // unrelated flag such as --level=3 also yields no offset but is no error.
  const Case cases[] = {{"--clock-offset=5", 5, false},      {"--clock-offset=-26.5", -26.5, false},
                        {"--clock-offset=0.25", 0.25, false}, {"--clock-offset=", NAN, true},
                        {"--clock-offset=2h", NAN, true},     {"--clock-offset=nan", NAN, true},
                        {"--clock-offset=9000", NAN, true},   {"--level=3", NAN, false}};
  for (const Case& c : cases) {
    char name[] = "zendalo";
    // argv holds mutable char pointers, so the literal is copied into a string that outlives the
    // call.
    std::string arg = c.arg;
    char* argv[] = {name, arg.data()};
    std::string error;
    const auto offset = DateTime::ClockOffsetFromArguments(2, argv, &error);
    EXPECT_EQ(offset.has_value(), !std::isnan(c.hours)) << c.arg;
    if (offset) {
      EXPECT_EQ(offset->Ticks(), TimeSpan::FromHours(c.hours).Ticks()) << c.arg;
    }
    EXPECT_EQ(!error.empty(), c.error) << c.arg;
  }
  DateTime::SetClockOffset(TimeSpan::FromHours(-48));
  // Must be measured before the source is reset on the next line. The two clocks are read a moment
  // apart, hence the upper bound of 48.1 hours, six minutes of slack, instead of an exact match.
  const TimeSpan behind = DateTime::SystemUtcNow() - DateTime::UtcNow();
  DateTime::SetUtcSource(nullptr);
  EXPECT_GE(behind.TotalHours(), 48.0);
  EXPECT_LT(behind.TotalHours(), 48.1);
}

}  // namespace
