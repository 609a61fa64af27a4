#pragma once
// The progress of a challenge level. Its board is written (or removed, for a win) on the main
// thread in the week's board folder under the level's combined key; its slot in the current week
// is replaced on the main thread, and the week's record is then rewritten on the save queue's
// worker from a copy. A save drops this controller's own week write that still waits, so a
// burst of saves ends in one write, after the last save; other owners' groups on the shared queue
// are left alone. It also sends the challenge's first-time analytics events.
//
// The level in play carries two ids: Level, its combined key (the board's name), and LevelID, its
// plain level id (its slot in the week).
#include <cstdint>
#include <memory>

#include "foundation/threading/AsyncCaller.h"
#include "progression/controllers/IProgressContoller.h"
#include "progression/weekly/ChallengeController.h"
#include "puzzle/rules/StarsType.h"

class AnalyticsController;

namespace Progress {

class WeeklyProgressController final : public IProgressContoller {
 public:
  static constexpr const char* DayOutdated = "outdated";
  static constexpr const char* DayActual = "actual";
  static constexpr const char* DayUnlocked = "unlocked";

  // analytics may be null (nothing is reported).
  WeeklyProgressController(ChallengeController& challengeController, AsyncCaller& asyncCaller,
                           AnalyticsController* analyticsController, StarsType starsType);

  // The board must be a LevelProgress: any other kind throws std::bad_cast before anything is written.
  void SaveProgress(const GameLevelInfo& gameLevelInfo, const ILevelProgress& progress, bool completed,
                    bool startProgress) override;
  std::unique_ptr<ILevelProgress> LoadProgress(const GameLevelInfo& gameLevelInfo) override;
  // The slot of the level's id; the start flag is always stored false.
  void SaveInfo(const GameLevelInfo& gameLevelInfo, bool completed, bool startProgress) override;
  // id: the combined key.
  Progress::LevelInfo LoadInfo(int32_t id) override;
  void GameStarted(const GameLevelInfo& levelInfo) override;
  // Called before the result is saved: a won game counts its own slot as completed.
  void GameFinish(const GameLevelInfo& levelInfo, bool won) override;

  // The record the slot gets from a save.
  static Progress::LevelInfo SlotRecord(const GameLevelInfo& gameLevelInfo, StarsType starsType,
                                        bool completed);

 private:
  ChallengeController& _challengeController;
  AsyncCaller& _asyncCaller;
  AnalyticsController* _analyticsController;
  StarsType _starsType;
  const uint64_t _queueTag = AsyncCaller::NewOwnerTag();
};

}  // namespace Progress
