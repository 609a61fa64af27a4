/*
 * Represents one Monday-to-Sunday week, chosen by any date in it, and reaches its slots by
 * position, level id or combined key. The constructor only works out the dates and the key;
 * LoadWeek has to run before slots are used, since without a record the getters return defaults
 * and Set does nothing. The record comes from the ChallengeController's table, and saving goes
 * back through that controller, which orders the file writes.
 */
#include "progression/weekly/WeekController.h"

#include <algorithm>

#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/ChallengeTools.h"

WeekController::WeekController(engine::DateTime someDayInWeek, ChallengeController& challengeController)
    : _challengeController(challengeController) {
  // Date() drops the time of day first, because FirstDateInWeek keeps it and the window is counted
  // from midnight: Monday 06:00 to Sunday 22:00, both ends exclusive in ActiveWeek.
  _weekFrom = ChallengeTools::FirstDateInWeek(someDayInWeek.Date());
  _key = ChallengeTools::DateToKey(_weekFrom);
  // Wall-clock sums: a change-over night inside the week moves no end of the window.
  _startTime = _weekFrom.AddHours(6);
  _endTime = _weekFrom.AddDays(6).AddHours(22);
}

bool WeekController::ActiveWeek(engine::DateTime current) const {
  DDebug::Log(
      [&] { return _startTime.ToString() + " < " + current.ToString() + " < " + _endTime.ToString(); });
  return _startTime < current && current < _endTime;
}

bool WeekController::LoadWeek() {
  _week = _challengeController.GetWeeksInformation().Get(_key);
  if (_week) return true;
  // The blank record gives Set slots to fill; the table does not know it until the caller adds it.
  _week = std::make_shared<WeekData>();
  return false;
}

engine::IoResult WeekController::SaveWeek() {
  if (!_week) return engine::IoResult::Fail("week " + std::to_string(_key) + " is not loaded");
  return _challengeController.SaveWeekInformation(_key, *_week);
}

Progress::LevelInfo WeekController::Get(int day, int level) const {
  return _week ? _week->Get(day, level) : Progress::LevelInfo();
}

void WeekController::Set(int day, int level, const Progress::LevelInfo& info) {
  if (_week) _week->Set(day, level, info);
}

Progress::LevelInfo* WeekController::Find(bool byFullKey, int32_t value) {
  if (!_week) return nullptr;
  for (DayData& day : _week->Days()) {
    for (Progress::LevelInfo& slot : day.Levels()) {
      const int32_t key = byFullKey ? CombineID(slot.LevelID) : slot.LevelID;
      if (key == value) return &slot;
    }
  }
  return nullptr;
}

Progress::LevelInfo WeekController::GetByLevelId(int32_t levelID) {
  Progress::LevelInfo* slot = Find(false, levelID);
  if (!slot) return Progress::LevelInfo();
  // Valid is set on the stored slot, so the live record changes along with the returned copy.
  slot->Valid = true;
  return *slot;
}

void WeekController::SetByLevelId(int32_t levelID, const Progress::LevelInfo& info) {
  if (Progress::LevelInfo* slot = Find(false, levelID)) *slot = info;
}

Progress::LevelInfo WeekController::GetLevelInfoByFullKey(int32_t key) {
  Progress::LevelInfo* slot = Find(true, key);
  if (!slot) return Progress::LevelInfo();
  slot->Valid = true;
  return *slot;
}

// p is the largest power of ten below the id, or 1 for small ids. Week 20260309 with id 45 gives p
// = 10 and 202603090 + 45 = 202603135; with id 7 it gives 20260316.
int32_t WeekController::CombineID(int32_t weekKey, int32_t levelID) {
  int64_t p = 1;
  while (p * 10 < levelID) p *= 10;
  // The key is an int32 by contract; a sum beyond it wraps as it always has, never undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(weekKey) * p + levelID));
}

int WeekController::GetIndexOfDate(engine::DateTime date) const {
  const int dayOfMonth = date.Day();
  // Seven days in a row never share a day of the month, so this works across a month's end: in the
  // week from 30 March, 2 April gives 3.
  for (int i = 0; i < WeekData::DAYS_IN_WEEK; ++i)
    if (_weekFrom.AddDays(i).Day() == dayOfMonth) return i;
  return -1;
}

int WeekController::GetIndexOfDayByLevelId(int32_t levelID) const {
  if (!_week) return -1;
  for (int day = 0; day < WeekData::DAYS_IN_WEEK; ++day)
    for (const Progress::LevelInfo& slot : _week->Days()[static_cast<size_t>(day)].Levels())
      if (slot.LevelID == levelID) return day;
  return -1;
}

int32_t WeekController::CompletedLevelsCount(int day) const {
  if (!_week || day < 0 || day >= WeekData::DAYS_IN_WEEK) return 0;
  return _week->Days()[static_cast<size_t>(day)].CompletedLevelsCount();
}

int32_t WeekController::NextLevel(int day, int from) const {
  if (!_week || day < 0 || day >= WeekData::DAYS_IN_WEEK) return -1;
  const auto& levels = _week->Days()[static_cast<size_t>(day)].Levels();
  for (int level = std::max(from, 0); level < DayData::LEVELS_IN_DAY; ++level)
    if (!levels[static_cast<size_t>(level)].Completed) return levels[static_cast<size_t>(level)].LevelID;
  // Wraps round to the slots before `from`: with from = 1 and only slot 0 open, slot 0's id is
  // returned. The result is a plain level id, not a combined key.
  for (int level = 0; level < std::min(from, DayData::LEVELS_IN_DAY); ++level)
    if (!levels[static_cast<size_t>(level)].Completed) return levels[static_cast<size_t>(level)].LevelID;
  return -1;
}

LevelProgress WeekController::LoadProgress(const std::string& path) {
  LevelProgress failed;
  failed.Valid = true;  // never stored: a board that was read comes back without it
  LevelProgress board = Serializer::Deserialize(path, failed);
  // Valid still set means the fallback came back and nothing was read, so the caller gets a fresh
  // board instead of the marker.
  if (board.Valid) return LevelProgress();
  board.Valid = true;
  return board;
}

engine::IoResult WeekController::SaveProgress(const std::string& path, const LevelProgress& levelProgress) {
  return Serializer::Serialize(path, levelProgress);
}
