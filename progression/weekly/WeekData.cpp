/*
 * Gives access to the week's slots through one bounds check and answers questions about the week
 * by walking its days at each call. No total is cached, so a slot changed through Slot or Days
 * counts in the next answer.
 */
#include "progression/weekly/WeekData.h"

Progress::LevelInfo WeekData::Get(int day, int level) const {
  const Progress::LevelInfo* slot = Slot(day, level);
  return slot ? *slot : Progress::LevelInfo();
}

void WeekData::Set(int day, int level, const Progress::LevelInfo& info) {
  if (Progress::LevelInfo* slot = Slot(day, level)) *slot = info;
}

// The bounds check comes before the casts: a day of -1, which a date lookup gives for no match,
// would turn into a huge index.
Progress::LevelInfo* WeekData::Slot(int day, int level) {
  return Inside(day, level) ? &_days[static_cast<size_t>(day)].Levels()[static_cast<size_t>(level)] : nullptr;
}

const Progress::LevelInfo* WeekData::Slot(int day, int level) const {
  return Inside(day, level) ? &_days[static_cast<size_t>(day)].Levels()[static_cast<size_t>(level)] : nullptr;
}

int32_t WeekData::GetStarCount() const {
  int32_t stars = 0;
  // Stars are summed whatever the slot's Completed flag says.
  for (const DayData& day : _days)
    for (const Progress::LevelInfo& level : day.Levels()) stars += level.StarCount;
  return stars;
}

int32_t WeekData::AllCompletedLevelsCount() const {
  int32_t count = 0;
  for (const DayData& day : _days) count += day.CompletedLevelsCount();
  return count;
}

bool WeekData::FullCompleted() const {
  for (const DayData& day : _days)
    if (!day.FullCompleted()) return false;
  return true;
}

bool WeekData::AnyDayCompleted() const {
  for (const DayData& day : _days)
    if (day.FullCompleted()) return true;
  return false;
}

bool WeekData::DayCompleted(int dayIndex) const {
  // The range is tested first, so a day outside 0 to 6 answers false and never indexes the array.
  return dayIndex >= 0 && dayIndex < DAYS_IN_WEEK && _days[static_cast<size_t>(dayIndex)].FullCompleted();
}

bool WeekData::AnyLevelCompleted() const {
  for (const DayData& day : _days)
    if (day.AnyCompleted()) return true;
  return false;
}

int WeekData::GetDayCompleted() const {
  for (int day = 0; day < DAYS_IN_WEEK; ++day)
    if (_days[static_cast<size_t>(day)].FullCompleted()) return day;
  return 0;
}

int WeekData::GetLevelCompleted() const {
  for (int day = 0; day < DAYS_IN_WEEK; ++day)
    if (_days[static_cast<size_t>(day)].AnyCompleted()) return day;
  return 0;
}
