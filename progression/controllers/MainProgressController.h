#pragma once
// The progress of a chapter level. Each step is saved as one job of four groups on the save
// queue: the record merged and written (worker), the chapter refresh check (main thread), the
// record written again and the board written, or removed for a win (worker), the chapter unlock
// check (main thread). A win drops this controller's saves that still wait.
//
// A job holds its own copies of the record and the board and does not need the controller, so
// it runs to its end after the level (and this controller) are gone.
#include <cstdint>
#include <memory>

#include "foundation/threading/AsyncCaller.h"
#include "progression/chapters/IChapterManager.h"
#include "progression/controllers/IProgressContoller.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/rules/StarsType.h"

class MainProgressController final : public IProgressContoller {
 public:
  static constexpr int RETRIES = 3;

  MainProgressController(ProgressManager& progressManager, IChapterManager& chapterManager,
                         AsyncCaller& asyncCaller, StarsType starsType);

  // The board must be a LevelProgress: any other kind throws std::bad_cast before anything is queued.
  void SaveProgress(const GameLevelInfo& gameLevelInfo, const ILevelProgress& levelProgress, bool completed,
                    bool startProgress) override;
  std::unique_ptr<ILevelProgress> LoadProgress(const GameLevelInfo& gameLevelInfo) override;
  void SaveInfo(const GameLevelInfo& gameLevelInfo, bool completed, bool startProgress) override;
  Progress::LevelInfo LoadInfo(int32_t id) override;
  // The level is the last opened and the last in-progress one.
  void GameStarted(const GameLevelInfo& levelInfo) override;
  void GameFinish(const GameLevelInfo&, bool) override {}

  // The record part of a save: stars by the level's star rule, in progress unless completed.
  // True when the merged record was written.
  static bool SaveInfo(ProgressManager& progressManager, StarsType starsType,
                       const GameLevelInfo& gameLevelInfo, bool completed, bool startProgress);

 private:
  ProgressManager& _progressManager;
  IChapterManager& _chapterManager;
  AsyncCaller& _asyncCaller;
  StarsType _starsType;
  const uint64_t _queueTag = AsyncCaller::NewOwnerTag();
};
