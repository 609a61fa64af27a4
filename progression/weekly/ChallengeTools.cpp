#include "progression/weekly/ChallengeTools.h"

namespace {
constexpr int kMonday = 1;  // DateTime::DayOfWeek counts Sunday as 0
}  // namespace

int32_t ChallengeTools::DateToKey(engine::DateTime date) {
  return date.Year() * 10000 + date.Month() * 100 + date.Day();
}

engine::DateTime ChallengeTools::FirstDateInWeek(engine::DateTime date) {
  // The calendar's first day is a Monday, so this ends even at the bottom of the range.
  while (date.DayOfWeek() != kMonday) date = date.AddDays(-1);
  return date;
}
