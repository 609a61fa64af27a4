/*
 * Converts between second or millisecond stamps and the tick counts of engine::DateTime, measuring
 * each stamp from UnixEpochTicks. The two readers return UTC values; the two writers look only at
 * the ticks, not at the kind.
 */
#include "foundation/utilities/DateTimeExtensions.h"

#include <algorithm>

using engine::DateTime;
using engine::TimeSpan;

DateTime DateTimeExtensions::UnixTimeStampToDateTimeUtc(int64_t unixTimeStamp) {
  return DateTime::FromUnixSeconds(unixTimeStamp, engine::DateTimeKind::Utc);
}

DateTime DateTimeExtensions::JavaTimeStampToDateTimeUtc(int64_t javaTimeStamp) {
  const int64_t maxMs = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
  const int64_t minMs = -DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
  // Clamping comes before the multiplication, so an extreme stamp cannot overflow int64_t when it
  // is turned into ticks.
  const int64_t ms = std::clamp(javaTimeStamp, minMs, maxMs);
  return DateTime(DateTime::UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, engine::DateTimeKind::Utc);
}

int64_t DateTimeExtensions::DateTimeToUnixTimeStamp(const DateTime& dateTime) {
  return (dateTime.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
}

int64_t DateTimeExtensions::DateTimeToJavaTimeStamp(const DateTime& dateTime) {
  return (dateTime.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
}
