#pragma once
// Unix (seconds) and Java (milliseconds) time stamps. Stamps beyond the calendar saturate at its
// ends, as engine::DateTime arithmetic does, so a bad stamp from a server cannot crash a caller.
#include <cstdint>

#include "engine/core/DateTime.h"

class DateTimeExtensions {
 public:
  static engine::DateTime UnixTimeStampToDateTimeUtc(int64_t unixTimeStamp);
  static engine::DateTime JavaTimeStampToDateTimeUtc(int64_t javaTimeStamp);
  // Whole seconds (milliseconds) from 1970-01-01 00:00:00 of the argument's own kind, truncated
  // toward zero: a local time counts from local midnight of 1970-01-01, not from the UTC epoch.
  static int64_t DateTimeToUnixTimeStamp(const engine::DateTime& dateTime);
  static int64_t DateTimeToJavaTimeStamp(const engine::DateTime& dateTime);
};
