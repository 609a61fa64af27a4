#include "progression/controllers/MainProgressController.h"

#include <atomic>
#include <memory>
#include <typeinfo>

namespace {

// One step's save, shared by its four queued groups.
struct SaveJob {
  ProgressManager& progressManager;
  IChapterManager& chapterManager;
  StarsType starsType;
  GameLevelInfo gameLevelInfo;
  bool innerCompleted;
  bool innerStartProgress;
  LevelProgress progress;
  std::atomic<bool> recordWritten{false};  // set by the first worker group, read by the second

  bool SaveInfo() const {
    return MainProgressController::SaveInfo(progressManager, starsType, gameLevelInfo, innerCompleted,
                                            innerStartProgress);
  }

  // The record again, then the board. When the first write failed, the merge restored the old
  // record, so writing the record as it stands would only write the old one again (and a win
  // would lose its board for nothing): the job's own merge is tried again instead. A win's board
  // goes only once its completed record is on disk.
  void WriteRecordAndBoard() {
    const int32_t level = gameLevelInfo.Level;
    bool recordOnDisk = recordWritten.load();
    bool written = false;
    for (int i = 0; i < MainProgressController::RETRIES && !written; ++i)
      written = recordOnDisk ? progressManager.SaveLevelInformation(level) : SaveInfo();
    // A failed rewrite leaves the first write's file in place.
    recordOnDisk = recordOnDisk || written;
    if (innerCompleted) {
      if (recordOnDisk) progressManager.RemoveProgress(level);
      return;
    }
    bool saved = false;
    for (int i = 0; i < MainProgressController::RETRIES && !saved; ++i)
      saved = progressManager.SaveProgress(level, progress);
  }
};

}  // namespace

MainProgressController::MainProgressController(ProgressManager& progressManager,
                                               IChapterManager& chapterManager, AsyncCaller& asyncCaller,
                                               StarsType starsType)
    : _progressManager(progressManager),
      _chapterManager(chapterManager),
      _asyncCaller(asyncCaller),
      _starsType(starsType) {}

void MainProgressController::SaveProgress(const GameLevelInfo& gameLevelInfo,
                                          const ILevelProgress& levelProgress, bool completed,
                                          bool startProgress) {
  const auto* board = dynamic_cast<const LevelProgress*>(&levelProgress);
  if (!board) throw std::bad_cast();
  auto job = std::make_shared<SaveJob>(_progressManager, _chapterManager, _starsType, gameLevelInfo,
                                       completed, startProgress, *board);
  // Earlier steps of this level that have not started are overtaken by the win.
  if (completed) _asyncCaller.ClearQueue(_queueTag);
  _asyncCaller.Append([job] { job->recordWritten = job->SaveInfo(); }, false, _queueTag);
  _asyncCaller.Append([job] { job->chapterManager.CheckUpdatingChapter(job->gameLevelInfo.Level); }, true,
                      _queueTag);
  _asyncCaller.Append([job] { job->WriteRecordAndBoard(); }, false, _queueTag);
  _asyncCaller.Append([job] { job->chapterManager.CheckLastChapterCompleted(); }, true, _queueTag);
}

std::unique_ptr<ILevelProgress> MainProgressController::LoadProgress(const GameLevelInfo& gameLevelInfo) {
  return std::make_unique<LevelProgress>(_progressManager.LoadProgress(gameLevelInfo.Level));
}

bool MainProgressController::SaveInfo(ProgressManager& progressManager, StarsType starsType,
                                      const GameLevelInfo& gameLevelInfo, bool completed,
                                      bool startProgress) {
  const int32_t stars = gameLevelInfo.GetStarCount(starsType, completed);
  return progressManager.SetLevelInfo(gameLevelInfo.Level, stars, completed, !completed, startProgress,
                                      gameLevelInfo.TryNumber, gameLevelInfo.TryForAnalytics,
                                      gameLevelInfo.SecondChanceShown, gameLevelInfo.SecondChanceContinue);
}

void MainProgressController::SaveInfo(const GameLevelInfo& gameLevelInfo, bool completed,
                                      bool startProgress) {
  SaveInfo(_progressManager, _starsType, gameLevelInfo, completed, startProgress);
}

Progress::LevelInfo MainProgressController::LoadInfo(int32_t id) {
  return _progressManager.GetLevelInfo(id, true);
}

void MainProgressController::GameStarted(const GameLevelInfo& levelInfo) {
  ProgressManager::SaveLastOpenedLevel(levelInfo.Level);
  ProgressManager::SaveLastInProgressLevel(levelInfo.Level);
}
