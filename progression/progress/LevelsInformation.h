#pragma once
// The table of level records by level index, as the progress store keeps it in memory. Reads
// hand out copies; a record written with Valid false leaves the table. Not thread-safe on its
// own: the progress store guards it.
#include <cstdint>
#include <map>
#include <string>

#include "progression/progress/LevelInfo.h"

class LevelsInformation {
 public:
  // A copy with Valid set; an all-zero record with Valid false when the index has none.
  Progress::LevelInfo Get(int32_t level) const;
  // Stores a record with Valid set, removes the index for one without.
  void Set(int32_t level, const Progress::LevelInfo& info);
  bool Contains(int32_t level) const { return InfoDictionary.count(level) != 0; }
  size_t Count() const { return InfoDictionary.size(); }

  // The largest stored index, -1 when there is none.
  int32_t MaxIndex() const;
  int32_t CompletedCount() const;
  int32_t StarsCount() const;
  // Some record is in progress and not only at its start position.
  bool ExistsInProgress() const;
  // "Level count: {0}. Levels: {1}" with the indices joined by blanks.
  std::string ToString() const;

  // The index a new game starts from `from`: the first not completed at or after it, else the
  // first neither completed nor in progress, else the first not completed, else `from`.
  int32_t GetLevelForNewGame(int32_t from) const;

  std::map<int32_t, Progress::LevelInfo> InfoDictionary;
};
