/*
 * Construction fixes the size limits for a level, and each generation draws a new board within
 * them from the shared random source.
 */
#pragma once
// A random layout on a grid of whole tile steps, sized by the level number.
#include <cstdint>

#include "puzzle/levels/IFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"

class RandomFieldGenerator final : public IFieldGenerator {
 public:
  // A free grid slot, with X and Y centred on the origin.
  struct RandomPosition {
    int32_t Floor = 0;
    float X = 0;
    float Y = 0;
  };
  // Both bounds are included.
  struct Range {
    int32_t min = 0;
    int32_t max = 0;
  };

  RandomFieldGenerator(int32_t currentLevel, IRandomSource& random);
  std::unique_ptr<Field> GenerateField() override;

  int32_t MaxSizeX() const { return _maxSizeX; }
  int32_t MaxSizeY() const { return _maxSizeY; }
  Range FloorCount() const { return _floorCount; }
  Range CellCount() const { return _cellCount; }

 private:
  int32_t _maxSizeX = 0;
  int32_t _maxSizeY = 0;
  Range _floorCount;
  Range _cellCount;
  // Not owned; it must outlive the generator.
  IRandomSource& _random;
};
