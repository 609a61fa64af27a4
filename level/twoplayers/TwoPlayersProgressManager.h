#pragma once
// Owns the one stored two-player game ("p.tp"). Writes come from the level's save queue on a
// worker, reads, checks and removals from the main thread; one lock keeps each of them whole, and
// a removal outdates every write queued before it, so a late write cannot bring a removed game
// back. A file that does not read, or whose tiles the board builder refuses, is no stored game:
// it is set aside once as "p.tp.damaged".
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "foundation/data/files/IFileManager.h"
#include "level/twoplayers/TwoPlayersProgress.h"

class IRandomSource;

class TwoPlayersProgressManager {
 public:
  static constexpr int32_t FirstRandomLevel = 5;
  static constexpr int32_t LastRandomLevel = 89;

  // `random` draws the level ids of new games (none: a generator of its own).
  explicit TwoPlayersProgressManager(IFileManager& fileManager, IRandomSource* random = nullptr);
  ~TwoPlayersProgressManager();

  // Writes the record; false when nothing was written (a record with nothing taken, or a failed
  // write, which keeps the previous file).
  bool SaveProgress(const TwoPlayersProgress& progress);
  // The same for a write queued at `generation`: nothing is written when a removal came after it.
  bool SaveProgress(const TwoPlayersProgress& progress, uint64_t generation);
  // The stored game (Valid true), or the empty record.
  TwoPlayersProgress LoadProgress();
  bool HasProgress();
  void RemoveProgress();
  // A level id for a new game, 5 to 89.
  int32_t GetRandomLevelForTwoPlayersGame();

  // Grows with every removal; a queued write carries the value it was queued at.
  uint64_t Generation() const { return _generation.load(); }
  std::string Path() const { return _fileManager.GetTwoPlayersProgressPath(); }

 private:
  bool WriteLocked(const TwoPlayersProgress& progress);

  IFileManager& _fileManager;
  IRandomSource* _random;
  std::unique_ptr<IRandomSource> _ownRandom;
  std::mutex _mutex;
  std::atomic<uint64_t> _generation{0};
};
