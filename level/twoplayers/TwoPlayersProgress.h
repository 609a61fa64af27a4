#pragma once
// The one stored two-player game: every tile (picture, floor, place, where it is and which hand
// took it last), the cleared share, the layout id, whose turn it is, both scores and the picture
// taken last in the turn (-1 at a turn's start). Kept in "p.tp" in the two-player folder.
#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "level/twoplayers/TwoPlayersTypes.h"
#include "progression/progress/LevelProgress.h"

struct TwoPlayersProgress final : ILevelProgress {
  int32_t LevelId = 0;
  ::Turn Turn = ::Turn::Top;
  std::map<::Turn, int32_t> Scores;
  int32_t LastPickedTileId = 0;

  TwoPlayersProgress() = default;

  // From the board's tile views in view order (anything with a Floor and a Cell pointer).
  template <class TCellItems>
  TwoPlayersProgress(const TCellItems& cellItems, int32_t levelId, ::Turn turn,
                     std::map<::Turn, int32_t> scores, int32_t lastPickedTileId)
      : LevelId(levelId), Turn(turn), Scores(std::move(scores)), LastPickedTileId(lastPickedTileId) {
    Valid = true;
    CellsHistory.reserve(static_cast<size_t>(std::size(cellItems)));
    int32_t onField = 0;
    for (const auto& view : cellItems) {
      const auto& cell = *view->Cell;
      CellsHistory.push_back({static_cast<int32_t>(view->Floor), cell.Id, cell.place, cell.space, cell.side});
      if (cell.space == Cell::Space::Field) ++onField;
    }
    Progress = LevelProgress::PercentCleared(onField, static_cast<int32_t>(CellsHistory.size()));
  }

  int32_t Score(::Turn side) const {
    auto it = Scores.find(side);
    return it == Scores.end() ? 0 : it->second;
  }

  template <class Archive>
  void save(Archive& ar) const {
    ar(CellsHistory, Progress, LevelId, static_cast<int32_t>(Turn), static_cast<uint32_t>(Scores.size()));
    for (const auto& [side, score] : Scores) ar(static_cast<int32_t>(side), score);
    ar(LastPickedTileId);
  }
  // A turn or a score side other than Top and Bottom, or more than two scores, is a damaged file.
  template <class Archive>
  void load(Archive& ar) {
    int32_t turn = 0;
    uint32_t scores = 0;
    ar(CellsHistory, Progress, LevelId, turn, scores);
    if (turn != 0 && turn != 1) throw cereal::Exception("turn is out of range");
    if (scores > 2) throw cereal::Exception("more than two scores");
    Turn = static_cast<::Turn>(turn);
    Scores.clear();
    for (uint32_t i = 0; i < scores; ++i) {
      int32_t side = 0, score = 0;
      ar(side, score);
      if (side != 0 && side != 1) throw cereal::Exception("score side is out of range");
      Scores[static_cast<::Turn>(side)] = score;
    }
    ar(LastPickedTileId);
  }
};

template <>
struct DataFiles::RecordType<TwoPlayersProgress> {
  static constexpr uint32_t Tag = DataFiles::FourCC("TPPR");
  static constexpr uint16_t Schema = 1;
};
