#pragma once
// The stored record of one level index: best stars, the level id it plays, whether it was won
// and whether a board of an unfinished try is saved, and the try counters. One file per index,
// "{index}.aa" in the records folder.
#include <cstdint>

#include "foundation/data/files/Serializer.h"

namespace Progress {

struct LevelInfo {
  // Never stored: a record read from a file comes back false, so a reader that passes a default
  // with Valid set can tell a failed read (see ProgressManager).
  bool Valid = false;
  int32_t StarCount = 0;
  int32_t LevelID = 0;    // -1: unknown, kept from the old record in a merge
  int32_t LevelTime = 0;  // -1: unknown, kept from the old record in a merge
  bool Completed = false;
  bool InProgress = false;
  bool StartProgress = false;
  int32_t BeginCount = 0;
  int32_t TryForAnalytics = 0;
  int32_t SecondChanceShown = 0;
  int32_t SecondChanceContinue = 0;

  LevelInfo() = default;
  LevelInfo(int32_t starCount, int32_t levelId, int32_t levelTime, bool completed, bool inProgress,
            bool startProgress, int32_t beginCount, int32_t tryForAnalytics, int32_t secondChanceShown,
            int32_t secondChanceContinue)
      : Valid(true),
        StarCount(starCount),
        LevelID(levelId),
        LevelTime(levelTime),
        Completed(completed),
        InProgress(inProgress),
        StartProgress(startProgress),
        BeginCount(beginCount),
        TryForAnalytics(tryForAnalytics),
        SecondChanceShown(secondChanceShown),
        SecondChanceContinue(secondChanceContinue) {}

  bool NewGame() const { return !Completed && !InProgress; }
  bool IsReplay() const { return StarCount > 0; }

  template <class Archive>
  void serialize(Archive& ar) {
    ar(StarCount, LevelID, LevelTime, Completed, InProgress, StartProgress, BeginCount, TryForAnalytics,
       SecondChanceShown, SecondChanceContinue);
  }
  bool operator==(const LevelInfo&) const = default;
};

}  // namespace Progress

template <>
struct DataFiles::RecordType<Progress::LevelInfo> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LVIN");
  static constexpr uint16_t Schema = 1;
};
