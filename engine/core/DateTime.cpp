/*
 * Turns a count of 100 ns ticks since 0001-01-01 into calendar fields and back, does arithmetic on
 * it, and supplies the current time. DaysFromCivil and Civil are inverses, and the field
 * constructor, AddMonths and DayOfYear rest on them. UtcNow asks the installed source, or the
 * system clock when there is none, and Now converts that result with the C library's zone rules.
 * The source and its mutex are shared by the whole process, so ScopedManualNow and SetClockOffset
 * change the time for every thread.
 */
#include "engine/core/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>

namespace engine {
namespace {

// Days from 0001-01-01 to year-month-day in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int year, int month, int day) {
  static const int cumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  // y counts the full years before this one, and y / 4 - y / 100 + y / 400 their leap days. For
  // 1970-01-01, y is 1969 and the sum is 718685 + 492 - 19 + 4 = 719162 days, which times
  // TicksPerDay is UnixEpochTicks.
  int64_t y = year - 1;
  int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + cumulative[month - 1] + day - 1;
  // The table is for a common year, so this year's own leap day is added from March on.
  if (month > 2 && DateTime::IsLeapYear(year)) ++days;
  return days;
}

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
DateTime::UtcSource& Source() {
  static DateTime::UtcSource source;
  return source;
}

DateTime SystemClockUtc() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
  return DateTime(DateTime::UnixEpochTicks + ticks, DateTimeKind::Utc);
}

int64_t ClampTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, DateTime::MinTicks, DateTime::MaxTicks); }

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool DateTime::IsValidDate(int year, int month, int day, int hour, int minute, int second) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : _kind(kind) {
  if (!IsValidDate(year, month, day, hour, minute, second) || millisecond < 0 || millisecond > 999) return;
  _ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
           minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
           millisecond * TimeSpan::TicksPerMillisecond;
}

void DateTime::Civil(int& year, int& month, int& day) const {
  int64_t n = _ticks / TimeSpan::TicksPerDay;  // days since 0001-01-01
  int64_t y400 = n / 146097;
  n -= y400 * 146097;
  // The last day of a 400-year cycle has n = 146096, and 146096 / 36524 is 4, a century too many.
  // The cap at 3 leaves that day in year 400; the cap on y1 does the same for the last day of a
  // leap year.
  int64_t y100 = std::min<int64_t>(n / 36524, 3);
  n -= y100 * 36524;
  int64_t y4 = n / 1461;
  n -= y4 * 1461;
  int64_t y1 = std::min<int64_t>(n / 365, 3);
  n -= y1 * 365;
  year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  int m = 1;
  while (m < 12 && n >= DaysInMonth(year, m)) {
    n -= DaysInMonth(year, m);
    ++m;
  }
  month = m;
  day = static_cast<int>(n + 1);
}

int DateTime::Year() const {
  int y, m, d;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  Civil(y, m, d);
  return d;
}
int DateTime::DayOfYear() const {
  int y, m, d;
  Civil(y, m, d);
  return static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1)) + 1;
}

DateTime DateTime::Add(TimeSpan span) const {
  int64_t t = _ticks;
  int64_t s = span.Ticks();
  // Moving the limit by s avoids a sum that could overflow before it is tested.
  if (s > 0 && t > MaxTicks - s) return DateTime(MaxTicks, _kind);
  if (s < 0 && t < MinTicks - s) return DateTime(MinTicks, _kind);
  return DateTime(t + s, _kind);
}

DateTime DateTime::AddMonths(int months) const {
  int y, m, d;
  Civil(y, m, d);
  // Months are counted from zero so that division splits them again: 2024-01-31 plus 1 month gives
  // 24289, hence year 2024 and month 2, and the day is then cut to 29.
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int64_t ny = total / 12;
  int nm = static_cast<int>(total % 12) + 1;
  // A negative total leaves nm out of range, so this return must come before nm is used.
  if (ny < 1) return DateTime(MinTicks, _kind);
  if (ny > 9999) return DateTime(MaxTicks, _kind);
  int nd = std::min(d, DaysInMonth(static_cast<int>(ny), nm));
  return DateTime(DaysFromCivil(static_cast<int>(ny), nm, nd) * TimeSpan::TicksPerDay + TimeOfDay().Ticks(), _kind);
}

DateTime DateTime::UtcNow() {
  // The source runs with the mutex held, so it must not call UtcNow, Now or SetUtcSource, which
  // would lock it again.
  std::lock_guard lock(SourceMutex());
  if (Source()) return Source()().WithKind(DateTimeKind::Utc);
  return SystemClockUtc();
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::SystemUtcNow() { return SystemClockUtc(); }

void DateTime::SetClockOffset(TimeSpan offset) {
  // The lambda reads the system clock directly because UtcNow would lock the mutex again. A second
  // offset therefore replaces the first instead of adding to it.
  SetUtcSource([offset] { return SystemClockUtc().Add(offset); });
}

// The first matching argument decides, and `error` is left untouched when the flag is absent.
std::optional<TimeSpan> DateTime::ClockOffsetFromArguments(int argc, char** argv, std::string* error) {
  constexpr std::string_view flag = "--clock-offset=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, flag.size()) != flag) continue;
    const std::string value(arg.substr(flag.size()));
    char* end = nullptr;
    const double hours = value.empty() ? NAN : std::strtod(value.c_str(), &end);
    // The end check turns down trailing text such as "2h", and isfinite the "nan" and "inf" that
    // strtod accepts.
    if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(hours) ||
        std::fabs(hours) > 366 * 24) {
      if (error) *error = "--clock-offset needs hours within a year either way, got \"" + value + "\"";
      return std::nullopt;
    }
    return TimeSpan::FromHours(hours);
  }
  return std::nullopt;
}

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
  const int64_t maxSeconds = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
  const int64_t minSeconds = -UnixEpochTicks / TimeSpan::TicksPerSecond;
  // Clamping before the multiplication keeps it from overflowing on extreme input.
  seconds = std::clamp(seconds, minSeconds, maxSeconds);
  return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, kind);
}

TimeSpan DateTime::LocalOffsetAtUtc(DateTime utc) {
  int64_t unixSeconds = (utc.Ticks() - UnixEpochTicks) / TimeSpan::TicksPerSecond;
  // time_t covers every year we can represent on 64-bit Linux.
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return TimeSpan();
  return TimeSpan::FromSeconds(static_cast<double>(local.tm_gmtoff));
}

DateTime DateTime::ToLocalTime() const {
  if (_kind == DateTimeKind::Local) return *this;
  TimeSpan offset = LocalOffsetAtUtc(*this);
  return DateTime(ClampTicks(_ticks + offset.Ticks()), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (_kind == DateTimeKind::Utc) return *this;
  // Find the offset that maps this wall-clock time back to itself (two passes settle DST edges).
  DateTime guess(_ticks, DateTimeKind::Utc);
  // In a zone that moves from +1 to +2 hours at 01:00 UTC, wall time 01:30 read as UTC gives +2,
  // so the guess is 23:30 the day before. The offset there is +1, which gives the right answer,
  // 00:30 UTC.
  TimeSpan offset = LocalOffsetAtUtc(guess);
  guess = DateTime(ClampTicks(_ticks - offset.Ticks()), DateTimeKind::Utc);
  offset = LocalOffsetAtUtc(guess);
  return DateTime(ClampTicks(_ticks - offset.Ticks()), DateTimeKind::Utc);
}

namespace {
constexpr uint64_t kUtcBit = 0x4000000000000000ULL;
constexpr uint64_t kLocalBit = 0x8000000000000000ULL;
constexpr int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFLL;
constexpr int64_t kTicksCeiling = 0x4000000000000000LL;
}  // namespace

int64_t DateTime::ToBinary() const {
  if (_kind == DateTimeKind::Local) {
    // Same two passes as ToUniversalTime, without its clamping: the result may fall below zero.
    TimeSpan offset = LocalOffsetAtUtc(DateTime(_ticks, DateTimeKind::Utc));
    offset = LocalOffsetAtUtc(DateTime(_ticks - offset.Ticks(), DateTimeKind::Utc));
    int64_t utc = _ticks - offset.Ticks();
    // Without this the sign bits of a negative value would spill into the two kind bits.
    if (utc < 0) utc += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(utc) | kLocalBit);
  }
  uint64_t kindBits = _kind == DateTimeKind::Utc ? kUtcBit : 0;
  return static_cast<int64_t>(static_cast<uint64_t>(_ticks) | kindBits);
}

std::optional<DateTime> DateTime::FromBinary(int64_t data) {
  const uint64_t bits = static_cast<uint64_t>(data);
  int64_t ticks = data & kTicksMask;
  if (bits & kLocalBit) {
    // A UTC instant just below year 1 was stored with 2^62 added.
    if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
    // Negative ticks may pass here: adding the local offset normally brings them back into the
    // calendar, and the clamp below catches the rest.
    if (ticks > MaxTicks) return std::nullopt;
    ticks += LocalOffsetAtUtc(DateTime(ticks, DateTimeKind::Utc)).Ticks();
    // An instant at the very start of the calendar may land before it in a zone west of UTC.
    return DateTime(ClampTicks(ticks), DateTimeKind::Local);
  }
  if (ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, (bits & kUtcBit) ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

std::string DateTime::ToString() const {
  int y, m, d;
  Civil(y, m, d);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
  return buffer;
}

void DateTime::SetUtcSource(UtcSource source) {
  // Waits for a running UtcNow to finish, so once this returns the old source is no longer being
  // called through it.
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

struct ScopedManualNow::Shared {
  std::mutex mutex;
  DateTime now;
};

ScopedManualNow::ScopedManualNow(DateTime utc) : _shared(new Shared) {
  _shared->now = utc.WithKind(DateTimeKind::Utc);
  Shared* shared = _shared;
  DateTime::SetUtcSource([shared] {
    std::lock_guard lock(shared->mutex);
    return shared->now;
  });
}

ScopedManualNow::~ScopedManualNow() {
  // The source must go before the state it points to: after this call no UtcNow can still be
  // reading _shared. The system clock comes back, not a source that was installed earlier.
  DateTime::SetUtcSource(nullptr);
  delete _shared;
}

void ScopedManualNow::Set(DateTime utc) {
  std::lock_guard lock(_shared->mutex);
  _shared->now = utc.WithKind(DateTimeKind::Utc);
}

void ScopedManualNow::Advance(TimeSpan span) {
  std::lock_guard lock(_shared->mutex);
  _shared->now = _shared->now.Add(span);
}

DateTime ScopedManualNow::UtcNow() const {
  std::lock_guard lock(_shared->mutex);
  return _shared->now;
}

}  // namespace engine
