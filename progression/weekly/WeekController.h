#pragma once
// One challenge week in memory: its key and time window, fixed when it is made, and its record
// once loaded. The window is local wall-clock time: Monday 06:00 to Sunday 22:00, both ends
// excluded, whatever daylight saving does in between.
//
// A level of the challenge is played and saved under its combined key, CombineID(level id):
// week key x p + id, p being 1 for ids up to 10, else the largest power of ten below the id.
// The key is unique within a week only (weeks of one month lie 7 apart).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/files/FileIO.h"
#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"
#include "progression/weekly/WeekData.h"

class ChallengeController;

class WeekController {
 public:
  // The week that holds the day (its date part counts, local calendar).
  WeekController(engine::DateTime someDayInWeek, ChallengeController& challengeController);

  int32_t Key() const { return _key; }
  engine::DateTime WeekFrom() const { return _weekFrom; }    // Monday 00:00
  engine::DateTime StartTime() const { return _startTime; }  // Monday 06:00
  engine::DateTime EndTime() const { return _endTime; }      // Sunday 22:00
  // Null until LoadWeek. When the week has a record, it is the table's own.
  const std::shared_ptr<WeekData>& Week() const { return _week; }

  // StartTime < current < EndTime.
  bool ActiveWeek(engine::DateTime current) const;
  bool Locked() const { return !ActiveWeek(engine::DateTime::Now()); }

  // The table's record of the week (true), else a new empty week that nothing holds yet (false).
  bool LoadWeek();
  // Writes the week's record now (main thread).
  engine::IoResult SaveWeek();

  // ---- slots ----
  Progress::LevelInfo Get(int day, int level) const;
  void Set(int day, int level, const Progress::LevelInfo& info);
  // The first slot playing the level id (days, then slots, in order), marked Valid where it is
  // stored; an all-zero record (Valid false) when no slot plays it.
  Progress::LevelInfo GetByLevelId(int32_t levelID);
  // Replaces that slot whole; nothing when no slot plays the id.
  void SetByLevelId(int32_t levelID, const Progress::LevelInfo& info);
  // As GetByLevelId, matched by the combined key.
  Progress::LevelInfo GetLevelInfoByFullKey(int32_t key);

  int32_t CombineID(int32_t levelID) const { return CombineID(_key, levelID); }
  static int32_t CombineID(int32_t weekKey, int32_t levelID);

  // ---- days ----
  // The first day of the week with the same day of the month (only that is compared); -1 when none.
  int GetIndexOfDate(engine::DateTime date) const;
  int GetIndexOfDayByLevelId(int32_t levelID) const;
  int32_t CompletedLevelsCount(int day) const;
  int32_t TodayCompletedLevelsCount() const {
    return CompletedLevelsCount(GetIndexOfDate(engine::DateTime::Now()));
  }
  // The level id of the day's first open slot at or after `from`, else the first open one before
  // it; -1 when all three are won or the day is -1.
  int32_t NextLevel(int day, int from) const;
  int32_t TodayNextLevel() const { return NextLevel(GetIndexOfDate(engine::DateTime::Now()), 0); }

  // ---- boards ----
  // The board in the file, Valid set; Valid false when there is none or it cannot be read.
  static LevelProgress LoadProgress(const std::string& path);
  static engine::IoResult SaveProgress(const std::string& path, const LevelProgress& levelProgress);

 private:
  Progress::LevelInfo* Find(bool byFullKey, int32_t value);

  ChallengeController& _challengeController;
  int32_t _key = 0;
  engine::DateTime _weekFrom;
  engine::DateTime _startTime;
  engine::DateTime _endTime;
  std::shared_ptr<WeekData> _week;
};
