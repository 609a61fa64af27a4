#pragma once
// The weekly calendar challenge: every stored week, the current week (its levels are drawn the
// first time the week is seen) and the one before, the level being started and whether its day
// is still ahead, the level a shortcut into the challenge opens, the once-opened flag, and the
// collection of a week's cup. It owns the week files: "Week/Info/{week key}.wi" (one record per
// week, never deleted) and "Week/Progress/{combined key}.wp" (the board of an unfinished level).
//
// Main thread only, except the week writes handed out by TakeWeekWrite. Those write a copy taken
// on the main thread, so the live record is never read on a worker; every write of a week takes
// a number in the order it was asked for, and a write gives way once a later one is on disk.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/files/FileIO.h"
#include "foundation/data/files/IFileManager.h"
#include "progression/progress/LevelProgress.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"
#include "progression/weekly/WeeksInformation.h"

class AnalyticsController;

class ChallengeController {
 public:
  static constexpr const char* ONCE_OPENED_KEY = "once_opened_key";
  // Ids drawn for a new week; the first 21 are played.
  static constexpr int32_t NEW_LEVEL_IDS_COUNT = 27;
  static constexpr std::string_view WeekInformationSuffix = ".wi";
  static constexpr std::string_view WeekProgressSuffix = ".wp";

  // analytics may be null (nothing is reported). New week levels are drawn from the progress
  // store's level ids, so the store starts first.
  ChallengeController(IFileManager& fileManager, AnalyticsController* analyticsController);
  ~ChallengeController();
  ChallengeController(const ChallengeController&) = delete;
  ChallengeController& operator=(const ChallengeController&) = delete;

  // Start-up, and again when the next week begins: reads every week, builds the current week
  // (its record created when it has none) and the week before, reads the once-opened flag.
  void Initialize();
  // The level of the combined key is being started: its day, its slot, and whether its day lies
  // after today.
  void InitPlay(int32_t levelID);
  // The combined key a shortcut opens: today's first open level, or, with today done, the first
  // open level of the first day not done; -1 when there is none or the week has ended.
  int32_t GetLevelToLoad() const;
  // Stores the flag when it changes.
  void SetAlreadyOnceOpened(bool opened);
  // The three weeks before the current one and the current one all fully completed; with
  // currentWeek, the current week is judged by that record instead of its live one.
  bool Last4WeeksCompleted(const WeekData* currentWeek = nullptr);
  // The player took the cup of the congratulated week (weekKey; without one, the last week):
  // that week is marked and saved, and its levels and stars are reported with the cup code.
  void TakeRewardWeek(std::string_view reward, std::optional<int32_t> weekKey = std::nullopt);

  static ChallengeController* Instance() { return _instance; }
  // The stars of every stored week; 0 before the first Initialize.
  static int32_t StarsCount();

  // Null before Initialize. Replaced by every Initialize.
  WeekController* GetWeekController() const { return _weekController.get(); }
  // The week before the current one, when it has a record; null otherwise.
  WeekController* GetLastWeek() const { return _lastWeek.get(); }
  // Shares the table (see WeeksInformation).
  const WeeksInformation& GetWeeksInformation() const { return _weeksInformation; }
  int PlayDayIndex() const { return _playDayIndex; }
  int PlayLevelIndex() const { return _playLevelIndex; }
  bool LockedDay() const { return _lockedDay; }
  bool AlreadyOnceOpened() const { return _alreadyOnceOpened; }

  // ---- files ----
  // Every readable week record whose file is named by a plain week key.
  WeeksInformation LoadWeeksInformation() const;
  // Writes the week's record now; the result says whether it is on disk (failures are logged).
  engine::IoResult SaveWeekInformation(int32_t key, const WeekData& week);
  // The current week's record copied now, and its write to run later on any thread (the save
  // queue's worker). Empty when there is no current week.
  std::function<engine::IoResult()> TakeWeekWrite();
  // Fills the current week's 21 slots with new level ids.
  void InitializeNewLevelsForWeek();
  // The board of a combined key.
  LevelProgress LoadProgress(int32_t id) const;
  engine::IoResult SaveProgress(int32_t id, const LevelProgress& levelProgress);
  void RemoveProgress(int32_t id);
  engine::IoResult SafeWeek() { return SaveCurrentWeek(); }
  engine::IoResult ResaveWeek() { return SaveCurrentWeek(); }

 private:
  struct WeekWrites;
  engine::IoResult SaveCurrentWeek();
  // Combined keys repeat from week to week, so a new week keeps no board of the weeks before.
  void RemoveEveryProgress();

  IFileManager& _fileManager;
  AnalyticsController* _analyticsController;
  WeeksInformation _weeksInformation;
  std::unique_ptr<WeekController> _weekController;
  std::unique_ptr<WeekController> _lastWeek;
  bool _alreadyOnceOpened = false;
  int _playDayIndex = 0;
  int _playLevelIndex = 0;
  bool _lockedDay = false;
  uint64_t _writeNumber = 0;  // main thread: the number of the last week write asked for
  std::shared_ptr<WeekWrites> _writes;

  static inline ChallengeController* _instance = nullptr;
};
