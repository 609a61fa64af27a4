/*
 * Bridges the level's progress interface to the one stored two-player game: a save is copied and
 * left to the worker queue, while loads and level lookups go straight to the manager on the
 * calling thread.
 */
#include "level/twoplayers/TwoPlayersProgressController.h"

TwoPlayersProgressController::TwoPlayersProgressController(TwoPlayersProgressManager& progressManager,
                                                           AsyncCaller& asyncCaller)
    : _progressManager(progressManager), _asyncCaller(asyncCaller) {}

uint64_t TwoPlayersProgressController::SaveOwner() {
  static const uint64_t owner = AsyncCaller::NewOwnerTag();
  return owner;
}

void TwoPlayersProgressController::SaveProgress(const GameLevelInfo&, const ILevelProgress& progress, bool,
                                                bool) {
  // The record is complete before it is queued: the worker only writes it.
  auto record = std::make_shared<const TwoPlayersProgress>(dynamic_cast<const TwoPlayersProgress&>(progress));
  // Taken when the save is queued: if a removal raises the count from 3 to 4 before the worker
  // runs this step, the step still carries 3 and writes nothing.
  const uint64_t generation = _progressManager.Generation();
  TwoPlayersProgressManager* manager = &_progressManager;
  _asyncCaller.ClearQueue(SaveOwner());
  _asyncCaller.Append([manager, record, generation] { manager->SaveProgress(*record, generation); }, false,
                      SaveOwner());
}

std::unique_ptr<ILevelProgress> TwoPlayersProgressController::LoadProgress(const GameLevelInfo&) {
  return std::make_unique<TwoPlayersProgress>(_progressManager.LoadProgress());
}

Progress::LevelInfo TwoPlayersProgressController::LoadInfo(int32_t id) {
  Progress::LevelInfo info;
  info.Valid = true;
  // A stored game wins over a given id: with level 12 stored, LoadInfo(40) gives 12.
  const TwoPlayersProgress stored = _progressManager.LoadProgress();
  if (stored.Valid)
    info.LevelID = stored.LevelId;
  else if (id >= 0)
    info.LevelID = id;
  else
    info.LevelID = _progressManager.GetRandomLevelForTwoPlayersGame();
  return info;
}
