#pragma once
// The saved board of an unfinished level: every tile with its floor, picture, place and where it
// is, how much of the board is cleared, and the counters the level needs to carry on (star times,
// timers, stars, the eighth hand cell). One file per level index, "{index}.a" in the saves folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "puzzle/model/CellInfo.h"

namespace Progress {

// The stored form of one tile: floor, picture id, place (x, y), space and hand side as int32s.
template <class Archive>
void save(Archive& ar, const CellInfo& cell) {
  ar(cell.Floor, cell.ID, cell.Place.x, cell.Place.y, static_cast<int32_t>(cell.Space),
     static_cast<int32_t>(cell.Side));
}

// Any int32 reads back; the board rebuild checks spaces, sides and places before it uses them.
template <class Archive>
void load(Archive& ar, CellInfo& cell) {
  int32_t space = 0;
  int32_t side = 0;
  ar(cell.Floor, cell.ID, cell.Place.x, cell.Place.y, space, side);
  cell.Space = static_cast<Cell::Space>(space);
  cell.Side = static_cast<TileHandPanelSide>(side);
}

}  // namespace Progress

// A saved board as the level controller sees it, whatever the game mode keeps beside it.
struct ILevelProgress {
  virtual ~ILevelProgress() = default;
  bool Valid = false;  // never stored: true for a board built in memory or read successfully
  std::vector<Progress::CellInfo> CellsHistory;
  int32_t Progress = 0;  // percent of the board cleared, 0..99 while tiles remain
};

struct LevelProgress final : ILevelProgress {
  int32_t TypeCount = 0;
  int32_t Seconds3 = 0;
  int32_t Seconds2 = 0;
  float Timer = 0;
  int32_t StarsCount = 0;
  bool EnabledAdditionalCell = false;
  float TimerAnalytics = 0;

  LevelProgress() = default;

  // From the board's tile views (anything with a Floor and a Cell pointer), in view order; every
  // tile is kept whatever its place, with the side always Top.
  template <class TCellItems>
  LevelProgress(const TCellItems& cellItems, int32_t typeCount, int32_t seconds3, int32_t seconds2,
                int32_t cellCount, float timer, int32_t starsCount, bool enabledAdditionalCell,
                float timerAnalytics)
      : TypeCount(typeCount),
        Seconds3(seconds3),
        Seconds2(seconds2),
        Timer(timer),
        StarsCount(starsCount),
        EnabledAdditionalCell(enabledAdditionalCell),
        TimerAnalytics(timerAnalytics) {
    Valid = true;
    CellsHistory.reserve(static_cast<size_t>(std::size(cellItems)));
    int32_t onField = 0;
    for (const auto& view : cellItems) {
      const auto& cell = *view->Cell;
      CellsHistory.push_back(
          {static_cast<int32_t>(view->Floor), cell.Id, cell.place, cell.space, TileHandPanelSide::Top});
      if (cell.space == Cell::Space::Field) ++onField;
    }
    Progress = PercentCleared(onField, cellCount);
  }

  // (1 - onField / cellCount) x 100 in single precision, cut toward zero; while tiles remain on
  // the board the answer stays within 1..99, so 0 means untouched and 100 never shows. A board
  // of no tiles is 0.
  static int32_t PercentCleared(int32_t onField, int32_t cellCount);

  template <class Archive>
  void save(Archive& ar) const {
    ar(CellsHistory, Progress, TypeCount, Seconds3, Seconds2, Timer, StarsCount, EnabledAdditionalCell,
       TimerAnalytics);
  }
  // A timer that is no number would reach integer conversions in the star rules: such a file
  // is damaged, not a board.
  template <class Archive>
  void load(Archive& ar) {
    ar(CellsHistory, Progress, TypeCount, Seconds3, Seconds2, Timer, StarsCount, EnabledAdditionalCell,
       TimerAnalytics);
    if (!std::isfinite(Timer) || !std::isfinite(TimerAnalytics))
      throw cereal::Exception("board timer is not a finite number");
  }

  bool operator==(const LevelProgress& other) const {
    return Valid == other.Valid && CellsHistory.size() == other.CellsHistory.size() &&
           std::equal(CellsHistory.begin(), CellsHistory.end(), other.CellsHistory.begin(),
                      [](const Progress::CellInfo& a, const Progress::CellInfo& b) {
                        return a.Floor == b.Floor && a.ID == b.ID && a.Place == b.Place &&
                               a.Space == b.Space && a.Side == b.Side;
                      }) &&
           Progress == other.Progress && TypeCount == other.TypeCount && Seconds3 == other.Seconds3 &&
           Seconds2 == other.Seconds2 && Timer == other.Timer && StarsCount == other.StarsCount &&
           EnabledAdditionalCell == other.EnabledAdditionalCell && TimerAnalytics == other.TimerAnalytics;
  }
};

template <>
struct DataFiles::RecordType<LevelProgress> {
  static constexpr uint32_t Tag = DataFiles::FourCC("LVPR");
  static constexpr uint16_t Schema = 1;
};
