#pragma once
// The single-player progress of every level: one record per level index ("{index}.aa"), the
// saved board of an unfinished level ("{index}.a"), the level id each index plays, and a few
// stored settings (last finished, opened and in-progress level, the completed counter, the last
// level id handed out). Everything is written when it changes; nothing on quit.
//
// Level numbering of the whole game: chapter = index / 20, position in the chapter = index % 20,
// block = position / 4; screens count from 1. Each index is bound to a level id 0..89, which
// names its layout file.
//
// Threads: the save queue's worker steps merge records and write boards while the main thread
// reads them. One mutex guards the table and the board cache, and reads return copies; a second
// one keeps writers of the same files apart (they share the temporary name), so a read never
// waits for a disk flush. The last finished level is an atomic, and its notice reaches listeners
// only from Tick, on the main thread.
#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/files/IFileManager.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"
#include "progression/progress/LevelsInformation.h"

class AnalyticsController;

class ProgressManager {
 public:
  static constexpr int32_t LEVEL_ID_COUNT = 90;
  static constexpr int32_t MIN_LEVEL_ID_FOR_RANDOM = 5;  // ids 0..4 are never handed out twice
  static constexpr int32_t LEVEL_COUNT_FOR_CLEAR_CASH = 3;
  static constexpr int32_t OUT_OF_CONTENT_VERSION = 7;

  static constexpr const char* LastInProgressLevelKey = "last_in_progress_level";
  static constexpr const char* LastOpenedLevelKey = "last_opened_level";
  static constexpr const char* CompletedLevelCountKey = "completed_level_count";
  static constexpr const char* LevelIdUsedKey = "level_id_used";
  static constexpr const char* OutOfContentEvent = "app_oocontent";

  // analytics may be null (nothing is reported). The chapter manager is given once it exists
  // (it is made after the store and needs it), before Initialize.
  ProgressManager(IFileManager& files, AnalyticsController* analytics);
  ~ProgressManager();
  ProgressManager(const ProgressManager&) = delete;
  ProgressManager& operator=(const ProgressManager&) = delete;
  void SetChapterManager(IChapterManager& chapters) { _chapters = &chapters; }

  // Start-up: reads every record file, finds the last finished level and gives ids to every
  // index up to the end of the last unlocked chapter.
  void Initialize();
  // Every frame, main thread: one OnUpdateLastLevel when the last finished level moved.
  void Tick();

  static ProgressManager* Instance() { return _instance; }

  // Raised on the main thread with the last finished level.
  static engine::Event<int32_t> OnUpdateLastLevel;
  // Main thread: raises OnUpdateLastLevel now.
  static void UpdateLastLevelListeners();
  static bool OnUpdateLastLevelModified() { return _onUpdateLastLevelModified.load(); }

  // ---- records ----
  // A copy of the record (Valid false when absent). With checkValid, an absent record or one
  // without a level id is first repaired from the chapter data.
  Progress::LevelInfo GetLevelInfo(int32_t level, bool checkValid = false);
  // A record with unknown id and time (-1), merged as below.
  bool SetLevelInfo(int32_t level, int32_t starCount, bool completed, bool inProgress, bool startProgress,
                    int32_t beginCount, int32_t analyticsTry, int32_t secondChanceShown,
                    int32_t secondChanceContinue);
  // Merges into the stored record (best stars, known id and time kept, completed for good),
  // stores and writes it; a failed write puts the old record back. True when it was written.
  bool SetLevelInfo(int32_t level, Progress::LevelInfo newLevelInfo);
  // Writes the record of the index; false when it has none or the write failed.
  bool SaveLevelInformation(int32_t level);

  // ---- boards ----
  // The saved board, from the cache or the file (Valid false when there is none).
  LevelProgress LoadProgress(int32_t level);
  // Writes the board and, once it is on disk, caches it.
  bool SaveProgress(int32_t level, const LevelProgress& levelProgress);
  // Forgets the board, in the cache and on disk, whether or not it was read in this run.
  void RemoveProgress(int32_t level);
  // The board is to go behind saves still queued: from now on it reads as none, until the
  // queued RemoveProgress has run (a save of an earlier step may write it once more meanwhile).
  void ForgetProgress(int32_t level);
  bool IsForgotten(int32_t level) const;

  // ---- queries ----
  int32_t GetNewGameLevel() const;
  bool ExistsInProgress() const;
  int32_t MaxLevelIndex() const;
  size_t RecordCount() const;
  std::string ToString() const;
  // (last unlocked chapter) x 20 + 20: the indices up to the end of the last unlocked chapter.
  int32_t GetLastUnlockedLevel() const;
  static int32_t StarsCount();  // 0 before the store has started
  static int32_t GetCompletedCount();
  static int32_t GetLastFinishedLevel();
  // Any thread: stores the index and flags the notice for the next Tick.
  static void SaveLastFinishedLevel(int32_t level);

  // ---- level ids ----
  void NormalizeLevelsInformation();
  // `count` ids: the next ones in sequence while they last, then at random from 5..89, distinct
  // within a batch while that pool lasts (oocontent tells that the sequence ran out).
  static std::vector<int32_t> GetNewLevelIDsAndSave(int32_t count, bool& oocontent);

  // A data file named by a key the game wrote: plain decimal digits (no sign, no leading zero,
  // within int32) followed by `suffix`, as "12.aa"; not "012.aa", "+1.aa" or "1.aa.tmp".
  static bool ParseKeyFileName(std::string_view name, std::string_view suffix, int32_t& key);

  // ---- stored settings ----
  static int32_t GetLastOpenedLevel();
  static void SaveLastOpenedLevel(int32_t level);
  static int32_t GetLastInProgressLevel();
  static void SaveLastInProgressLevel(int32_t level);
  static int32_t GetLevelsCountCompleted();
  static void AddLevelsCountCompleted();

 private:
  std::string ProgressPath(int32_t level) const { return _files.GetLevelProgressPath(level); }

  IFileManager& _files;
  AnalyticsController* _analytics;
  IChapterManager* _chapters = nullptr;

  mutable std::mutex _tableMutex;  // _levelsInformation and _levelProgresses
  LevelsInformation _levelsInformation;
  std::map<int32_t, LevelProgress> _levelProgresses;
  std::set<int32_t> _forgotten;  // boards whose queued removal has not yet run
  std::recursive_mutex _writeMutex;  // merges and file writes, one at a time (a merge writes too)
  std::atomic<int32_t> _last_finished_level{-1};

  Tools::PrefsInt _lastInProgressLevel{LastInProgressLevelKey, true, -1};
  Tools::PrefsInt _lastOpenedLevel{LastOpenedLevelKey, true, -1};
  Tools::PrefsInt _completedLevelCount{CompletedLevelCountKey, true, 0};
  Tools::PrefsInt _levelIdUsed{LevelIdUsedKey, true, -1};

  static inline ProgressManager* _instance = nullptr;
  static inline std::atomic<bool> _onUpdateLastLevelModified{false};
};
