#pragma once
// The stored record of one challenge week: seven days (Monday first) of three level slots, and
// whether the week's cup reward has been handled. One file per week, "{week key}.wi".
#include <array>
#include <cstdint>

#include "foundation/data/files/Serializer.h"
#include "progression/weekly/DayData.h"

class WeekData {
 public:
  static constexpr int DAYS_IN_WEEK = 7;
  static constexpr int LEVELS_IN_WEEK = DAYS_IN_WEEK * DayData::LEVELS_IN_DAY;

  // Day 0 is Monday. The days are made with the record and never replaced.
  const std::array<DayData, DAYS_IN_WEEK>& Days() const { return _days; }
  std::array<DayData, DAYS_IN_WEEK>& Days() { return _days; }

  // A copy of the slot; an all-zero record (Valid false) for a day or slot outside the week.
  Progress::LevelInfo Get(int day, int level) const;
  // Replaces the slot; nothing for a day or slot outside the week.
  void Set(int day, int level, const Progress::LevelInfo& info);
  // The stored slot itself, or null outside the week.
  Progress::LevelInfo* Slot(int day, int level);
  const Progress::LevelInfo* Slot(int day, int level) const;

  int32_t GetStarCount() const;
  int32_t AllCompletedLevelsCount() const;
  bool FullCompleted() const;
  bool AnyDayCompleted() const;
  bool DayCompleted(int dayIndex) const;
  bool AnyLevelCompleted() const;
  // The first fully completed day, 0 when none is (as when Monday is).
  int GetDayCompleted() const;
  // The first day with a completed slot, 0 when none has one.
  int GetLevelCompleted() const;

  bool RewardTaked = false;

  template <class Archive>
  void save(Archive& ar) const {
    Progress::SaveFixedList(ar, _days);
    ar(RewardTaked);
  }
  template <class Archive>
  void load(Archive& ar) {
    Progress::LoadFixedList(ar, _days);
    ar(RewardTaked);
  }
  bool operator==(const WeekData&) const = default;

 private:
  static bool Inside(int day, int level) {
    return day >= 0 && day < DAYS_IN_WEEK && level >= 0 && level < DayData::LEVELS_IN_DAY;
  }
  std::array<DayData, DAYS_IN_WEEK> _days{};
};

// An object record: written with Serializer::SerializeObject, read as DataFiles::ObjectRecord.
template <>
struct DataFiles::RecordType<WeekData> {
  static constexpr uint32_t Tag = DataFiles::FourCC("WEEK");
  static constexpr uint16_t Schema = 1;
};
