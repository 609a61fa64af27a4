/*
 * Runs the weekly challenge from start-up to reward. Initialize reads the stored weeks into a
 * table, and a WeekController then looks up its Monday's key there; a week without a record gets
 * new level ids and is saved. InitPlay and GetLevelToLoad translate between combined keys and the
 * day and slot positions of that week. Week records are written through one shared WeekWrites
 * under rising numbers, so the order of asking decides which state stays on disk. Before
 * Initialize the queries answer with -1, false or an empty result.
 */
#include "progression/weekly/ChallengeController.h"

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"
#include "progression/progress/ProgressManager.h"
#include "remote/analytics/AnalyticsController.h"

// Writes of the week files. A queued copy may reach the disk after a newer write of the same
// week made on the main thread; it must not put the older state back.
struct ChallengeController::WeekWrites {
  std::mutex mutex;                     // one writer at a time: two writes of a file share its temporary name
  // An entry is made only after a successful write, so a newer write that failed does not hold
  // back an older queued copy.
  std::map<int32_t, uint64_t> written;  // per week key: the number of the write on disk

  engine::IoResult Write(int32_t key, uint64_t number, const std::string& path, const WeekData& week) {
    std::lock_guard lock(mutex);
    auto it = written.find(key);
    // Example: the worker still holds copy 4 when the main thread writes number 5. When 4 runs, 5
    // > 4 and it is dropped; the answer is Ok because the disk already has the later state.
    if (it != written.end() && it->second > number) {
      DDebug::LogFormat("[Challenge] week {0}: a newer record is on disk", key);
      return engine::IoResult::Ok();
    }
    engine::IoResult result = Serializer::SerializeObject(path, &week);
    if (result) written[key] = number;
    return result;
  }
};

ChallengeController::ChallengeController(IFileManager& fileManager, AnalyticsController* analyticsController)
    : _fileManager(fileManager),
      _analyticsController(analyticsController),
      _writes(std::make_shared<WeekWrites>()) {}

// A queued write holds WeekWrites through its own shared pointer, so it can still run after the
// controller is gone.
ChallengeController::~ChallengeController() {
  if (_instance == this) _instance = nullptr;
}

// ---- start-up ----------------------------------------------------------------------------------

void ChallengeController::Initialize() {
  ZENDALO_ASSERT_MAIN_THREAD();
  _instance = this;
  _weeksInformation = LoadWeeksInformation();

  const engine::DateTime now = engine::DateTime::Now();
  _weekController = std::make_unique<WeekController>(now, *this);
  if (!_weekController->LoadWeek()) {
    // No level of the new week has been started, so every board on disk is another week's. They
    // go before the record is written: a start cut short in between only draws the week again.
    RemoveEveryProgress();
    InitializeNewLevelsForWeek();
    SaveCurrentWeek();
    // The table was read before this record existed, so it is added here; StarsCount and later
    // lookups of this week would otherwise miss it.
    _weeksInformation.Set(_weekController->Key(), _weekController->Week());
  }

  auto lastWeek = std::make_unique<WeekController>(now.AddDays(-7), *this);
  // LoadWeek leaves a blank record in the controller when the table has none, so the controller is
  // kept only on true.
  if (lastWeek->LoadWeek()) _lastWeek = std::move(lastWeek);

  _alreadyOnceOpened = engine::PlayerPrefs::GetInt(ONCE_OPENED_KEY, 0) == 1;
}

WeeksInformation ChallengeController::LoadWeeksInformation() const {
  WeeksInformation weeks = WeeksInformation::Initialize();
  const std::string& folder = _fileManager.WeekLevelsInformationPath();
  for (const std::string& name : engine::FileIO::ListFiles(folder, WeekInformationSuffix)) {
    int32_t key = 0;
    if (!ProgressManager::ParseKeyFileName(name, WeekInformationSuffix, key)) continue;
    std::unique_ptr<WeekData> week =
        Serializer::Deserialize(engine::FileIO::Join(folder, name), DataFiles::ObjectRecord<WeekData>())
            .Record;
    if (week) weeks.Set(key, std::move(week));
  }
  return weeks;
}

void ChallengeController::InitializeNewLevelsForWeek() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_weekController || !_weekController->Week()) return;
  bool oocontent = false;
  const std::vector<int32_t> ids = ProgressManager::GetNewLevelIDsAndSave(NEW_LEVEL_IDS_COUNT, oocontent);
  // More ids are asked for than there are slots, so a short answer still serves while it covers
  // the week. With fewer, no slot is changed.
  if (static_cast<int32_t>(ids.size()) < WeekData::LEVELS_IN_WEEK) {
    DDebug::LogError("[Challenge] no level ids for the new week");
    return;
  }
  for (int day = 0; day < WeekData::DAYS_IN_WEEK; ++day) {
    for (int level = 0; level < DayData::LEVELS_IN_DAY; ++level) {
      // Ids are laid out day by day: day 2, level 1 takes ids[7], and day 6, level 2 takes
      // ids[20], the last one used.
      const int32_t id = ids[static_cast<size_t>(day * DayData::LEVELS_IN_DAY + level)];
      _weekController->Set(day, level, Progress::LevelInfo(0, id, 0, false, false, false, 0, 0, 0, 0));
    }
  }
}

// ---- play --------------------------------------------------------------------------------------

void ChallengeController::InitPlay(int32_t levelID) {
  ZENDALO_ASSERT_MAIN_THREAD();
  const WeekController* week = _weekController.get();
  if (week && week->Week()) {
    for (int day = 0; day < WeekData::DAYS_IN_WEEK; ++day) {
      for (int level = 0; level < DayData::LEVELS_IN_DAY; ++level) {
        if (week->CombineID(week->Get(day, level).LevelID) != levelID) continue;
        _playDayIndex = day;
        _playLevelIndex = level;
        // Also locked when today is outside the week (-1).
        _lockedDay = week->GetIndexOfDate(engine::DateTime::Now()) < day;
        DDebug::LogFormat("Play day index = {0} # level index = {1} [LOCKED = {2}]", day, level,
                          _lockedDay ? "True" : "False");
        return;
      }
    }
  }
  DDebug::LogError("Play day index LevelID not found!");
}

int32_t ChallengeController::GetLevelToLoad() const {
  const WeekController* week = _weekController.get();
  if (!week || !week->Week()) return -1;
  const WeekData& record = *week->Week();
  const double days = (engine::DateTime::Today() - week->WeekFrom().Date()).TotalDays();
  // Both dates are taken without their time, so 12 March in the week from Monday 9 March gives 3.
  // Rounding keeps a value just under a whole number from being cut to the day before.
  const long today = std::lround(days);
  // A week object left over from an earlier week.
  if (today < 0 || today >= WeekData::DAYS_IN_WEEK) return -1;
  int day = static_cast<int>(today);
  if (record.DayCompleted(day)) {
    // Today is done, so the search starts again at Monday and may go past today: with days 0 to 3
    // done on day 3 it picks day 4, which InitPlay then marks as locked.
    day = -1;
    for (int d = 0; d < WeekData::DAYS_IN_WEEK && day < 0; ++d)
      if (!record.DayCompleted(d)) day = d;
    if (day < 0) return -1;
  }
  for (const Progress::LevelInfo& slot : record.Days()[static_cast<size_t>(day)].Levels())
    if (!slot.Completed) return week->CombineID(slot.LevelID);
  return -1;
}

void ChallengeController::SetAlreadyOnceOpened(bool opened) {
  if (opened == _alreadyOnceOpened) return;
  _alreadyOnceOpened = opened;
  engine::PlayerPrefs::SetInt(ONCE_OPENED_KEY, opened ? 1 : 0);
  engine::PlayerPrefs::Save();
}

bool ChallengeController::Last4WeeksCompleted(const WeekData* currentWeek) {
  if (!_weekController) return false;
  // Stepping back by 7 from a Monday lands on Mondays: week 20260309 checks 20260302, 20260223 and
  // 20260216. A week without a record counts as not completed.
  for (int weeksBack = 1; weeksBack <= 3; ++weeksBack) {
    WeekController earlier(_weekController->WeekFrom().AddDays(-7 * weeksBack), *this);
    if (!earlier.LoadWeek() || !earlier.Week()->FullCompleted()) return false;
  }
  if (!currentWeek) currentWeek = _weekController->Week().get();
  return currentWeek && currentWeek->FullCompleted();
}

void ChallengeController::TakeRewardWeek(std::string_view reward, std::optional<int32_t> weekKey) {
  ZENDALO_ASSERT_MAIN_THREAD();
  std::shared_ptr<WeekData> week;
  int32_t key = 0;
  if (weekKey) {
    key = *weekKey;
    week = _weeksInformation.Get(key);
  } else if (_lastWeek) {
    key = _lastWeek->Key();
    week = _lastWeek->Week();
  }
  if (!week) {
    DDebug::LogError("[Challenge] no record of the rewarded week " + std::to_string(key));
    return;
  }
  week->RewardTaked = true;
  // This save takes a new number, so once it is on disk a queued copy made before the mark cannot
  // bring the unmarked state back.
  SaveWeekInformation(key, *week);
  if (_analyticsController)
    _analyticsController->SendChallengeRewardCollected(reward, week->AllCompletedLevelsCount(),
                                                       week->GetStarCount());
}

int32_t ChallengeController::StarsCount() {
  return _instance ? _instance->_weeksInformation.StarsCount() : 0;
}

// ---- files -------------------------------------------------------------------------------------

engine::IoResult ChallengeController::SaveWeekInformation(int32_t key, const WeekData& week) {
  ZENDALO_ASSERT_MAIN_THREAD();
  return _writes->Write(key, ++_writeNumber, _fileManager.GetWeekLevelInformationPath(key), week);
}

engine::IoResult ChallengeController::SaveCurrentWeek() {
  if (!_weekController) return engine::IoResult::Fail("no current week");
  return _weekController->SaveWeek();
}

// Number, path and copy are fixed here, when the write is asked for, not when it runs. The closure
// holds no pointer to the controller, so the worker touches none of its fields.
std::function<engine::IoResult()> ChallengeController::TakeWeekWrite() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_weekController || !_weekController->Week()) return {};
  const int32_t key = _weekController->Key();
  auto copy = std::make_shared<const WeekData>(*_weekController->Week());
  return
      [writes = _writes, key, number = ++_writeNumber, path = _fileManager.GetWeekLevelInformationPath(key),
       copy] { return writes->Write(key, number, path, *copy); };
}

LevelProgress ChallengeController::LoadProgress(int32_t id) const {
  return WeekController::LoadProgress(_fileManager.GetWeekLevelProgressPath(id));
}

engine::IoResult ChallengeController::SaveProgress(int32_t id, const LevelProgress& levelProgress) {
  return WeekController::SaveProgress(_fileManager.GetWeekLevelProgressPath(id), levelProgress);
}

void ChallengeController::RemoveProgress(int32_t id) {
  const std::string path = _fileManager.GetWeekLevelProgressPath(id);
  // A level without a saved board is an ordinary case, so only a failed deletion is logged.
  if (!engine::FileIO::Exists(path)) return;
  if (engine::IoResult result = engine::FileIO::Delete(path); !result)
    DDebug::LogErrorFormat("[Challenge] board {0} not removed: {1}", path, result.error);
}

// Example: id 87 in week 20260302 gives 202603020 + 87 = 202603107, and id 17 in week 20260309
// gives 202603090 + 17, the same key. A board left from the first would open as the second's.
void ChallengeController::RemoveEveryProgress() {
  const std::string& folder = _fileManager.WeekLevelsProgressPath();
  for (const std::string& name : engine::FileIO::ListFiles(folder, WeekProgressSuffix)) {
    const std::string path = engine::FileIO::Join(folder, name);
    if (engine::IoResult result = engine::FileIO::Delete(path); !result)
      DDebug::LogErrorFormat("[Challenge] board {0} of an earlier week not removed: {1}", path, result.error);
  }
}
