#pragma once
// Calendar date and time with a kind (UTC, local or unspecified), counted in 100 ns ticks from
// 0001-01-01 00:00:00, so stored values and the arithmetic of saved records stay exact.
// The current time comes from a replaceable source so that tests run on a manual clock.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
  static constexpr TimeSpan FromSeconds(double s) { return TimeSpan(static_cast<int64_t>(s * TicksPerSecond)); }
  static constexpr TimeSpan FromMilliseconds(double ms) {
    return TimeSpan(static_cast<int64_t>(ms * TicksPerMillisecond));
  }
  static constexpr TimeSpan FromMinutes(double m) { return TimeSpan(static_cast<int64_t>(m * TicksPerMinute)); }
  static constexpr TimeSpan FromHours(double h) { return TimeSpan(static_cast<int64_t>(h * TicksPerHour)); }
  static constexpr TimeSpan FromDays(double d) { return TimeSpan(static_cast<int64_t>(d * TicksPerDay)); }

  constexpr int64_t Ticks() const { return _ticks; }
  constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }
  constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
  constexpr double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
  constexpr double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
  // Whole components, truncated toward zero as a clock face shows them.
  constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((_ticks / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
  constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t _ticks = 0;
};

class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

  constexpr DateTime() = default;
  constexpr DateTime(int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {}
  // Calendar fields; out-of-range fields give the minimum date (check with IsValidDate first).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static bool IsValidDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static DateTime Now();     // local
  static DateTime UtcNow();  // UTC
  static DateTime Today() { return Now().Date(); }
  static DateTime MinValue() { return DateTime(MinTicks, DateTimeKind::Unspecified); }
  static DateTime MaxValue() { return DateTime(MaxTicks, DateTimeKind::Unspecified); }
  static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);

  constexpr int64_t Ticks() const { return _ticks; }
  constexpr DateTimeKind Kind() const { return _kind; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>((_ticks / TimeSpan::TicksPerHour) % 24); }
  int Minute() const { return static_cast<int>((_ticks / TimeSpan::TicksPerMinute) % 60); }
  int Second() const { return static_cast<int>((_ticks / TimeSpan::TicksPerSecond) % 60); }
  int Millisecond() const { return static_cast<int>((_ticks / TimeSpan::TicksPerMillisecond) % 1000); }
  int DayOfWeek() const { return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7); }  // Sunday 0
  int DayOfYear() const;
  DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }
  TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }
  static int DaysInMonth(int year, int month);
  static bool IsLeapYear(int year);

  // Arithmetic saturates at the ends of the calendar instead of wrapping.
  DateTime Add(TimeSpan span) const;
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
  DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
  DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
  DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
  DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const { return AddMonths(years * 12); }
  DateTime WithKind(DateTimeKind kind) const { return DateTime(_ticks, kind); }

  // Conversions through the C library's time zone rules. Unspecified counts as local for
  // ToUniversalTime and as UTC for ToLocalTime, as the platform we mirror does.
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;
  // Offset of local time from UTC at this instant (given in UTC).
  static TimeSpan LocalOffsetAtUtc(DateTime utc);

  // The 64-bit form kept in stored settings: bits 0-61 the ticks, bit 62 set for UTC, bit 63
  // for local. A local date is kept as the ticks of its UTC instant (2^62 added when that falls
  // below zero), so it reads back as the same instant in the reader's current time zone.
  int64_t ToBinary() const;
  // None for a value whose ticks lie outside the calendar.
  static std::optional<DateTime> FromBinary(int64_t data);

  TimeSpan operator-(const DateTime& other) const { return TimeSpan(_ticks - other._ticks); }
  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(-span); }
  // Comparison looks at ticks only, whatever the kinds.
  bool operator==(const DateTime& o) const { return _ticks == o._ticks; }
  auto operator<=>(const DateTime& o) const { return _ticks <=> o._ticks; }

  // "yyyy-MM-dd HH:mm:ss" for logs.
  std::string ToString() const;

  // Source of Now/UtcNow. Tests install a manual clock; nullptr restores the system clock.
  using UtcSource = std::function<DateTime()>;
  static void SetUtcSource(UtcSource source);
  // The system clock itself, whatever source is installed.
  static DateTime SystemUtcNow();
  // Developers' shifted clock: the system clock plus `offset` becomes the source.
  static void SetClockOffset(TimeSpan offset);
  // "--clock-offset=<hours>" among the arguments: hours as a decimal number (negative goes back),
  // within a year either way. None without the flag; with a bad value none and `error` says why.
  static std::optional<TimeSpan> ClockOffsetFromArguments(int argc, char** argv, std::string* error = nullptr);

 private:
  void Civil(int& year, int& month, int& day) const;
  int64_t _ticks = 0;
  DateTimeKind _kind = DateTimeKind::Unspecified;
};

// Installs a manual "now" for the life of the object (tests only).
class ScopedManualNow {
 public:
  explicit ScopedManualNow(DateTime utc);
  ~ScopedManualNow();
  ScopedManualNow(const ScopedManualNow&) = delete;
  ScopedManualNow& operator=(const ScopedManualNow&) = delete;
  void Set(DateTime utc);
  void Advance(TimeSpan span);
  DateTime UtcNow() const;

 private:
  struct Shared;
  Shared* _shared;
};

}  // namespace engine
