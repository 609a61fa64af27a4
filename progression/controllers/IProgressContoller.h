#pragma once
// How the level controller keeps the progress of the level in play, whatever the game mode:
// each mode has its own implementation, made when a level starts and handed the level
// controller's save queue.
#include <cstdint>
#include <memory>

#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"
#include "puzzle/rules/GameLevelInfo.h"

class IProgressContoller {
 public:
  virtual ~IProgressContoller() = default;

  // After every step that changed the board: the record and the board, on the save queue.
  virtual void SaveProgress(const GameLevelInfo& gameLevelInfo, const ILevelProgress& progress,
                            bool completed, bool startProgress) = 0;
  // The saved board (Valid false when there is none), as an object of its own.
  virtual std::unique_ptr<ILevelProgress> LoadProgress(const GameLevelInfo& gameLevelInfo) = 0;
  // Only the record, when the game is over.
  virtual void SaveInfo(const GameLevelInfo& gameLevelInfo, bool completed, bool startProgress) = 0;
  // The record of the mode's level key.
  virtual Progress::LevelInfo LoadInfo(int32_t id) = 0;
  virtual void GameStarted(const GameLevelInfo& levelInfo) = 0;
  // The level ended; won tells a win from a loss.
  virtual void GameFinish(const GameLevelInfo& levelInfo, bool won) = 0;
};
