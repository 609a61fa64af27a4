#pragma once
// Rebuilds boards from saved tiles. A saved board is outside input (a file on the device): a
// floor, space, id or place out of range, or too many tiles, gives no board.
#include <cstdint>
#include <vector>

#include "puzzle/levels/IFieldGenerator.h"
#include "puzzle/model/CellInfo.h"

class LoadProgressFieldGenerator final : public IFieldGenerator {
 public:
  // The fields of the saved single-player board (LevelProgress) that the rebuild reads.
  LoadProgressFieldGenerator(int32_t level, bool valid, std::vector<Progress::CellInfo> cellsHistory,
                             int32_t typeCount, int32_t seconds2);
  template <typename TLevelProgress>
  static LoadProgressFieldGenerator FromProgress(int32_t level, const TLevelProgress& progress) {
    return LoadProgressFieldGenerator(
        level, progress.Valid,
        std::vector<Progress::CellInfo>(std::begin(progress.CellsHistory), std::end(progress.CellsHistory)),
        progress.TypeCount, progress.Seconds2);
  }

  std::unique_ptr<Field> GenerateField() override;

 private:
  int32_t _level;
  bool _valid;
  std::vector<Progress::CellInfo> _cellsHistory;
  int32_t _typeCount;
  int32_t _seconds2;
};

class LoadTwoPlayersProgressFieldGeneration final : public IFieldGenerator {
 public:
  explicit LoadTwoPlayersProgressFieldGeneration(std::vector<Progress::CellInfo> cellsHistory);
  template <typename TTwoPlayersProgress>
  static LoadTwoPlayersProgressFieldGeneration FromProgress(const TTwoPlayersProgress& progress) {
    return LoadTwoPlayersProgressFieldGeneration(
        std::vector<Progress::CellInfo>(std::begin(progress.CellsHistory), std::end(progress.CellsHistory)));
  }

  std::unique_ptr<Field> GenerateField() override;

 private:
  std::vector<Progress::CellInfo> _cellsHistory;
};
