/*
 * Keeps level records and unfinished boards in memory and in one file per level. Initialize fills
 * the record table from disk and adds records up to the last unlocked chapter; boards are read on
 * first use and then cached. SetLevelInfo, SaveProgress and RemoveProgress hold _writeMutex across
 * the whole change and take _tableMutex only briefly inside it, so table queries do not wait for
 * the disk. A newly finished level only raises a flag, which Tick turns into the event. Static
 * calls reach the manager through _instance, which Initialize sets.
 */
#include "progression/progress/ProgressManager.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <exception>
#include <set>
#include <string_view>

#include "engine/core/MainThread.h"
#include "engine/files/FileIO.h"
#include "foundation/data/files/Serializer.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "remote/analytics/AnalyticsController.h"

engine::Event<int32_t> ProgressManager::OnUpdateLastLevel;

namespace {

constexpr std::string_view kInformationSuffix = ".aa";

}  // namespace

ProgressManager::ProgressManager(IFileManager& files, AnalyticsController* analytics)
    : _files(files), _analytics(analytics) {}

ProgressManager::~ProgressManager() {
  // Only the current manager clears the pointer; one that was already replaced must not unhook its
  // successor.
  if (_instance == this) _instance = nullptr;
}

// ---- start-up and the notice -------------------------------------------------------------------

bool ProgressManager::ParseKeyFileName(std::string_view name, std::string_view suffix, int32_t& key) {
  // A name that is nothing but the suffix has no index, so the stem below holds at least one
  // character.
  if (name.size() <= suffix.size() || !name.ends_with(suffix)) return false;
  const std::string_view stem = name.substr(0, name.size() - suffix.size());
  // Only the names the game writes: digits, no sign, no leading zero, within int32.
  if (stem.size() > 1 && stem[0] == '0') return false;
  for (char c : stem)
    if (c < '0' || c > '9') return false;
  // "0.aa" gives 0 and "12.aa" gives 12, while "07.aa" and "-1.aa" were refused above. With digits
  // alone left, what can still fail here is a number past int32, such as 2147483648.
  const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), key);
  return error == std::errc() && end == stem.data() + stem.size();
}

void ProgressManager::Initialize() {
  ZENDALO_ASSERT_MAIN_THREAD();
  assert(_chapters && "ProgressManager::Initialize: SetChapterManager first");
  // Set before the table is completed at the end, because GetNewLevelIDsAndSave works through
  // _instance.
  _instance = this;
  // Built locally with no lock held, then moved into place in one step, so other threads never see
  // a half-read table.
  LevelsInformation table;
  const std::string& folder = _files.LevelsInformationPath();
  for (const std::string& name : engine::FileIO::ListFiles(folder, kInformationSuffix)) {
    int32_t level = 0;
    if (!ParseKeyFileName(name, kInformationSuffix, level)) continue;
    Progress::LevelInfo failed;
    failed.Valid = true;
    Progress::LevelInfo info = Serializer::Deserialize(engine::FileIO::Join(folder, name), failed);
    if (info.Valid) continue;  // the default came back: unreadable
    // Set erases a record without Valid, so the flag has to be on before the next line.
    info.Valid = true;
    table.Set(level, info);
  }
  int32_t lastFinished = -1;
  // From the largest index down to the first win, whatever is open below it: wins at 3 and 9 with
  // 7 open give 9.
  for (auto it = table.InfoDictionary.rbegin(); it != table.InfoDictionary.rend(); ++it) {
    if (it->first >= 0 && it->second.Completed) {
      lastFinished = it->first;
      break;
    }
  }
  {
    std::lock_guard lock(_tableMutex);
    _levelsInformation = std::move(table);
    _levelProgresses.clear();
  }
  // Stored directly and not through SaveLastFinishedLevel, so loading raises no notice for Tick.
  _last_finished_level.store(lastFinished);
  NormalizeLevelsInformation();
}

void ProgressManager::Tick() {
  // exchange reads and clears the flag in one step: several wins between two ticks give one event
  // with the latest level, and a win reported during the event waits for the next tick.
  if (_onUpdateLastLevelModified.exchange(false)) OnUpdateLastLevel.Invoke(GetLastFinishedLevel());
}

void ProgressManager::UpdateLastLevelListeners() {
  ZENDALO_ASSERT_MAIN_THREAD();
  OnUpdateLastLevel.Invoke(GetLastFinishedLevel());
}

// ---- records -----------------------------------------------------------------------------------

Progress::LevelInfo ProgressManager::GetLevelInfo(int32_t level, bool checkValid) {
  Progress::LevelInfo info;
  {
    std::lock_guard lock(_tableMutex);
    info = _levelsInformation.Get(level);
  }
  // A record needs repair when it is absent or when its level id is still the unknown -1.
  if (checkValid && (!info.Valid || info.LevelID < 0) && _chapters) {
    // Called with _tableMutex released, and the record is then read again. A repair that changed
    // nothing yields the same answer, so callers must still look at Valid.
    _chapters->TryRepairLevelFromChapters(level);
    std::lock_guard lock(_tableMutex);
    info = _levelsInformation.Get(level);
  }
  return info;
}

bool ProgressManager::SetLevelInfo(int32_t level, int32_t starCount, bool completed, bool inProgress,
                                   bool startProgress, int32_t beginCount, int32_t analyticsTry,
                                   int32_t secondChanceShown, int32_t secondChanceContinue) {
  // The two -1 values mean that this caller knows neither level id nor time. The merge then keeps
  // the old ones; with no old record they stay -1, which GetLevelInfo with checkValid takes as a
  // reason for repair.
  return SetLevelInfo(level,
                      Progress::LevelInfo(starCount, -1, -1, completed, inProgress, startProgress, beginCount,
                                          analyticsTry, secondChanceShown, secondChanceContinue));
}

bool ProgressManager::SetLevelInfo(int32_t level, Progress::LevelInfo newLevelInfo) {
  // Held from reading the old record to writing the file; otherwise two callers could merge with
  // the same old record and one change would be lost.
  std::lock_guard write(_writeMutex);
  Progress::LevelInfo old;
  {
    std::lock_guard lock(_tableMutex);
    old = _levelsInformation.Get(level);
  }
  if (!newLevelInfo.Completed) newLevelInfo.StarCount = 0;  // only a win keeps its stars
  Progress::LevelInfo merged = newLevelInfo;
  if (old.Valid) {
    // The best result stays: an old 3 against a new win with 1 keeps 3, and so does an unfinished
    // retry, whose stars were just set to 0. InProgress, StartProgress and the counters are not
    // merged; they come from the new record.
    merged.StarCount = std::max(old.StarCount, newLevelInfo.StarCount);
    merged.LevelID = newLevelInfo.LevelID >= 0 ? newLevelInfo.LevelID : old.LevelID;
    merged.LevelTime = newLevelInfo.LevelTime >= 0 ? newLevelInfo.LevelTime : old.LevelTime;
    merged.Completed = old.Completed || newLevelInfo.Completed;
  }
  {
    std::lock_guard lock(_tableMutex);
    // merged carries the Valid of the new record. Without it the entry is erased here, the save
    // below finds nothing and returns false, and the old record is put back.
    _levelsInformation.Set(level, merged);
  }
  // Reads the record from the table, so the table must be updated first. It also locks _writeMutex
  // again on this thread, which requires a recursive mutex.
  const bool written = SaveLevelInformation(level);
  bool completed = merged.Completed;
  if (!written) {
    std::lock_guard lock(_tableMutex);
    // Takes the change back so that memory does not run ahead of the file. For a level that had no
    // record, old has Valid false and Set removes the entry again.
    _levelsInformation.Set(level, old);
    completed = old.Completed;
  }
  // The last finished level only climbs here: winning 4 after 9 leaves it at 9.
  if (completed && GetLastFinishedLevel() < level) SaveLastFinishedLevel(level);
  return written;
}

bool ProgressManager::SaveLevelInformation(int32_t level) {
  std::lock_guard write(_writeMutex);
  Progress::LevelInfo info;
  {
    std::lock_guard lock(_tableMutex);
    if (!_levelsInformation.Contains(level)) return false;
    // Copied out so that the file is written without _tableMutex held.
    info = _levelsInformation.Get(level);
  }
  try {
    engine::IoResult result = Serializer::Serialize(_files.GetLevelInformationPath(level), info);
    if (result) return true;
    DDebug::LogErrorFormat("Saving LevelsInformation exception: {0}. Stack trace: {1}",
                           _files.LevelsInformationPath(), result.error);
  } catch (const std::exception& e) {
    DDebug::LogErrorFormat("Saving LevelsInformation exception: {0}. Stack trace: {1}",
                           _files.LevelsInformationPath(), e.what());
  }
  return false;
}

// ---- boards ------------------------------------------------------------------------------------

LevelProgress ProgressManager::LoadProgress(int32_t level) {
  {
    std::lock_guard lock(_tableMutex);
    // A forgotten level has no board for callers, even while its file exists, until RemoveProgress
    // lifts the mark.
    if (_forgotten.count(level)) return LevelProgress();
    auto it = _levelProgresses.find(level);
    if (it != _levelProgresses.end()) return it->second;
  }
  // A worker may be writing this board right now; its version must not be overtaken in the
  // cache by the older one read here.
  std::lock_guard write(_writeMutex);
  const std::string path = ProgressPath(level);
  LevelProgress board;
  try {
    LevelProgress failed;
    failed.Valid = true;
    board = Serializer::Deserialize(path, failed);
    // A board that was read comes back with Valid false and the failed default with true, so
    // flipping the flag makes it true exactly for a good read.
    board.Valid = !board.Valid;
  } catch (const std::exception& e) {
    DDebug::LogErrorFormat("Loading LevelProgress fail: {0}. Stack trace: {1}", path, e.what());
    return LevelProgress();
  }
  if (!board.Valid) return LevelProgress();
  std::lock_guard lock(_tableMutex);
  // A full cache is emptied as a whole; a board dropped this way is read from its file when next
  // asked for.
  if (static_cast<int32_t>(_levelProgresses.size()) >= LEVEL_COUNT_FOR_CLEAR_CASH) _levelProgresses.clear();
  _levelProgresses[level] = board;
  return board;
}

bool ProgressManager::SaveProgress(int32_t level, const LevelProgress& levelProgress) {
  std::lock_guard write(_writeMutex);
  const std::string path = ProgressPath(level);
  try {
    // File first, cache second: when the write fails, the cached board stays as it was.
    engine::IoResult result = Serializer::Serialize(path, levelProgress);
    if (!result) {
      DDebug::LogErrorFormat("Saving LevelProgress exception: {0}. Stack trace: {1}", path, result.error);
      return false;
    }
    std::lock_guard lock(_tableMutex);
    LevelProgress& cached = _levelProgresses[level];
    cached = levelProgress;
    // The caller's board may have Valid false, and LoadProgress returns the cached copy as it is,
    // so the flag is set here.
    cached.Valid = true;
    return true;
  } catch (const std::exception& e) {
    DDebug::LogErrorFormat("Saving LevelProgress exception: {0}. Stack trace: {1}", path, e.what());
    return false;
  }
}

void ProgressManager::RemoveProgress(int32_t level) {
  // Waits for a save that is under way, so that the file cannot be written again by it after the
  // delete.
  std::lock_guard write(_writeMutex);
  const std::string path = ProgressPath(level);
  if (engine::FileIO::Exists(path))
    if (engine::IoResult result = engine::FileIO::Delete(path); !result)
      DDebug::LogErrorFormat("Removing LevelProgress fail: {0}. Error: {1}", path, result.error);
  std::lock_guard lock(_tableMutex);
  _levelProgresses.erase(level);
  _forgotten.erase(level);
}

// Takes only _tableMutex, so it does not wait behind a file write. The board disappears for
// LoadProgress at once, while its file stays until RemoveProgress.
void ProgressManager::ForgetProgress(int32_t level) {
  std::lock_guard lock(_tableMutex);
  _levelProgresses.erase(level);
  _forgotten.insert(level);
}

bool ProgressManager::IsForgotten(int32_t level) const {
  std::lock_guard lock(_tableMutex);
  return _forgotten.count(level) > 0;
}

// ---- queries -----------------------------------------------------------------------------------

int32_t ProgressManager::GetNewGameLevel() const {
  std::lock_guard lock(_tableMutex);
  // With nothing finished the last level is -1 and the search starts at 0. That value is atomic,
  // so reading it under the lock needs no second one.
  return _levelsInformation.GetLevelForNewGame(GetLastFinishedLevel() + 1);
}

bool ProgressManager::ExistsInProgress() const {
  std::lock_guard lock(_tableMutex);
  return _levelsInformation.ExistsInProgress();
}

int32_t ProgressManager::MaxLevelIndex() const {
  std::lock_guard lock(_tableMutex);
  return _levelsInformation.MaxIndex();
}

size_t ProgressManager::RecordCount() const {
  std::lock_guard lock(_tableMutex);
  return _levelsInformation.Count();
}

std::string ProgressManager::ToString() const {
  std::lock_guard lock(_tableMutex);
  return _levelsInformation.ToString();
}

int32_t ProgressManager::GetLastUnlockedLevel() const {
  const int32_t chapter = _chapters ? _chapters->GetLastUnlockedChapter() : 0;
  // Chapters count from 0, and the result is one past the last unlocked index: were a chapter 10
  // levels long, chapter 2 would give 30, for levels 0 to 29.
  return chapter * IChapterManager::LEVELS_IN_CHAPTER + IChapterManager::LEVELS_IN_CHAPTER;
}

int32_t ProgressManager::StarsCount() {
  // Before Initialize this answers 0 without an assert, unlike GetCompletedCount.
  if (!_instance) return 0;
  std::lock_guard lock(_instance->_tableMutex);
  return _instance->_levelsInformation.StarsCount();
}

int32_t ProgressManager::GetCompletedCount() {
  assert(_instance && "ProgressManager: used before Initialize");
  if (!_instance) return 0;
  std::lock_guard lock(_instance->_tableMutex);
  return _instance->_levelsInformation.CompletedCount();
}

int32_t ProgressManager::GetLastFinishedLevel() {
  assert(_instance && "ProgressManager: used before Initialize");
  return _instance ? _instance->_last_finished_level.load() : -1;
}

void ProgressManager::SaveLastFinishedLevel(int32_t level) {
  assert(_instance && "ProgressManager: used before Initialize");
  if (!_instance) return;
  // Level first, flag second: a Tick that sees the flag must also find the new level.
  _instance->_last_finished_level.store(level);
  _onUpdateLastLevelModified.store(true);
}

// ---- level ids ---------------------------------------------------------------------------------

void ProgressManager::NormalizeLevelsInformation() {
  ZENDALO_ASSERT_MAIN_THREAD();
  const int32_t maxIndex = MaxLevelIndex();  // once: the loop below makes the table grow
  // With 30 levels unlocked and 19 the largest index, 30 - 20 = 10 records are due, 20 to 29. An
  // empty table has maxIndex -1 and starts at 0. Gaps below the largest index are not filled here.
  const int32_t count = GetLastUnlockedLevel() - (maxIndex + 1);
  if (count <= 0) return;
  bool oocontent = false;
  // Returns exactly count ids once _instance is set, which the indexing in the loop relies on.
  const std::vector<int32_t> ids = GetNewLevelIDsAndSave(count, oocontent);
  if (oocontent && _analytics)
    _analytics->SendOnce("out_of_content_" + std::to_string(OUT_OF_CONTENT_VERSION), OutOfContentEvent);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t level = maxIndex + 1 + i;
    {
      std::lock_guard lock(_tableMutex);
      _levelsInformation.Set(
          level, Progress::LevelInfo(0, ids[static_cast<size_t>(i)], 0, false, false, false, 0, 0, 0, 0));
    }
    SaveLevelInformation(level);
  }
}

std::vector<int32_t> ProgressManager::GetNewLevelIDsAndSave(int32_t count, bool& oocontent) {
  ZENDALO_ASSERT_MAIN_THREAD();
  oocontent = false;
  std::vector<int32_t> ids;
  if (count <= 0) return ids;
  assert(_instance && "ProgressManager: used before Initialize");
  if (!_instance) return ids;
  ids.reserve(static_cast<size_t>(count));
  const int32_t used = _instance->_levelIdUsed.Value();
  // Ids go out in order: with 40 used and count 3 the batch is 41, 42, 43 and 43 is stored. Were
  // LEVEL_ID_COUNT 43, it would stop after 42 and the third id would come from the pool.
  int32_t last = used;
  while (static_cast<int32_t>(ids.size()) < count && last + 1 < LEVEL_ID_COUNT) ids.push_back(++last);
  // Stored before the random part, so repeated ids do not move the counter. Once it stands at the
  // last id, later calls go straight to the pool.
  _instance->_levelIdUsed.Set(last);
  if (static_cast<int32_t>(ids.size()) == count) return ids;

  oocontent = true;
  std::vector<int32_t> pool;
  // The pool must hold at least one id, or the loop below would never reach count.
  for (int32_t id = MIN_LEVEL_ID_FOR_RANDOM; id < LEVEL_ID_COUNT; ++id) pool.push_back(id);
  // Distinct within the batch while the pool lasts; a batch larger than the pool starts a new
  // round of distinct ids, so that any count ends.
  std::set<int32_t> inRound(ids.begin(), ids.end());
  while (static_cast<int32_t>(ids.size()) < count) {
    bool added = false;
    for (int32_t id : IEnumerableExtensions::GetShuffled(pool)) {
      if (static_cast<int32_t>(ids.size()) == count) break;
      if (inRound.insert(id).second) {
        ids.push_back(id);
        added = true;
      }
    }
    // A pass that added nothing means the round has used up the pool, so the next pass may repeat
    // ids. With a pool of 3, no ordered ids left and count 7, the passes add 3, 0, 3, 0 and 1.
    if (!added) inRound.clear();
  }
  return ids;
}

// ---- stored settings ---------------------------------------------------------------------------

int32_t ProgressManager::GetLastOpenedLevel() {
  return _instance ? _instance->_lastOpenedLevel.Value() : -1;
}

void ProgressManager::SaveLastOpenedLevel(int32_t level) {
  // Dropped silently before Initialize, with no assert.
  if (_instance) _instance->_lastOpenedLevel.Set(level);
}

int32_t ProgressManager::GetLastInProgressLevel() {
  return _instance ? _instance->_lastInProgressLevel.Value() : -1;
}

void ProgressManager::SaveLastInProgressLevel(int32_t level) {
  if (_instance) _instance->_lastInProgressLevel.Set(level);
}

int32_t ProgressManager::GetLevelsCountCompleted() {
  return _instance ? _instance->_completedLevelCount.Value() : 0;
}

void ProgressManager::AddLevelsCountCompleted() {
  // Counts calls, not distinct levels, so it can differ from GetCompletedCount, which counts
  // completed records.
  if (_instance) _instance->_completedLevelCount.Set(_instance->_completedLevelCount.Value() + 1);
}
