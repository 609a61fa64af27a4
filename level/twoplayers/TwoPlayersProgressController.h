#pragma once
// The progress of a two-player game: no per-level record, only the one stored game. Saves go
// to the level's save queue as worker steps of their own; of the two-player saves still waiting
// only the newest is kept, and other modes' waiting saves are left alone. A finished game is
// removed at once.
#include <cstdint>
#include <memory>

#include "foundation/threading/AsyncCaller.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "progression/controllers/IProgressContoller.h"

class TwoPlayersProgressController final : public IProgressContoller {
 public:
  TwoPlayersProgressController(TwoPlayersProgressManager& progressManager, AsyncCaller& asyncCaller);

  // `progress` must be a TwoPlayersProgress; any other kind throws std::bad_cast.
  void SaveProgress(const GameLevelInfo& gameLevelInfo, const ILevelProgress& progress, bool completed,
                    bool startProgress) override;
  std::unique_ptr<ILevelProgress> LoadProgress(const GameLevelInfo& gameLevelInfo) override;
  void SaveInfo(const GameLevelInfo&, bool, bool) override {}
  // The stored game's level id, else `id` when it is 0 or more, else a random id from 5 to 89.
  Progress::LevelInfo LoadInfo(int32_t id) override;
  void GameStarted(const GameLevelInfo&) override {}
  void GameFinish(const GameLevelInfo&, bool) override { _progressManager.RemoveProgress(); }

  // The owner tag of every two-player save on a shared queue.
  static uint64_t SaveOwner();

 private:
  TwoPlayersProgressManager& _progressManager;
  AsyncCaller& _asyncCaller;
};
