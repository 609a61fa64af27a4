#pragma once
// Deals picture ids to every tile of a board, in triples.
#include <climits>
#include <cstdint>

#include "puzzle/levels/LayoutLimits.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/model/Field.h"

class ILevelGenerator {
 public:
  virtual ~ILevelGenerator() = default;
  // maxCellsCount is the number of picture types (the board's TypeCount).
  virtual void GenerateLevel(Field& field, int32_t maxCellsCount) = 0;
};

// Ids come in runs of three from a random first type upward, wrapping to type 0.
class TripleIdCounter {
 public:
  // typeCount is clamped to [1, packSize] so that every id names a picture of the pack.
  TripleIdCounter(int32_t typeCount, int32_t packSize, IRandomSource& random);
  void Deal(Cell& cell);
  int32_t TypeCount() const { return _typeCount; }

 private:
  int32_t _typeCount;
  int32_t _t;
};

class TripleCellsZoneLevelGenerator final : public ILevelGenerator {
 public:
  // The zone count is difficulty truncated toward zero, at least 1 and at most the tile count.
  TripleCellsZoneLevelGenerator(float difficulty, IRandomSource& random,
                                int32_t packSize = LayoutLimits::kMaxTypeCount);
  void GenerateLevel(Field& field, int32_t maxCellsCount) override;
  int32_t Difficulty() const { return _difficulty; }

 private:
  int32_t _difficulty;
  IRandomSource& _random;
  int32_t _packSize;
};

class TripleCellsLevelGenerator final : public ILevelGenerator {
 public:
  explicit TripleCellsLevelGenerator(IRandomSource& random, int32_t packSize = LayoutLimits::kMaxTypeCount);
  void GenerateLevel(Field& field, int32_t maxCellsCount) override;

 private:
  IRandomSource& _random;
  int32_t _packSize;
};
