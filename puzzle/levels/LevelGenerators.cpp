/*
 * Deals picture ids by shuffling groups of tiles and handing each tile the next id of a running
 * counter. One generator cuts the whole board into zones that may span floors, the other shuffles
 * each floor by itself. A single counter lasts for the whole deal, so a triple begun in one group
 * can finish in the next.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/logging/DDebug.h"
#include "puzzle/levels/ILevelGenerator.h"

// The start is a multiple of 3, so the first run is a full triple. _t reads _typeCount and so must
// stay declared after it.
TripleIdCounter::TripleIdCounter(int32_t typeCount, int32_t packSize, IRandomSource& random)
    : _typeCount(std::clamp(typeCount, 1, std::max(1, std::min(packSize, LayoutLimits::kMaxTypeCount)))),
      _t(3 * random.Range(0, _typeCount - 1)) {}

void TripleIdCounter::Deal(Cell& cell) {
  // With 4 types and a start of 9, the steps 9, 10 and 11 deal id 3; 12 / 3 is no longer below 4,
  // so the next id is 0.
  cell.Id = _t / 3;
  cell.space = Cell::Space::Field;
  _t = (_t + 1) / 3 < _typeCount ? _t + 1 : 0;
}

namespace {

int32_t ZoneCount(float difficulty) {
  if (std::isnan(difficulty) || difficulty < 1.0f) return 1;
  // This is the largest float below 2^31; converting a larger one to int32 would be undefined.
  if (difficulty >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(difficulty);
}

void DealInRandomOrder(std::vector<Cell*>& zone, TripleIdCounter& counter, IRandomSource& random) {
  for (Cell* cell : GetShuffled(std::move(zone), random)) counter.Deal(*cell);
  // The vector was moved from, so clearing it gives the caller a known empty zone to refill.
  zone.clear();
}

}  // namespace

TripleCellsZoneLevelGenerator::TripleCellsZoneLevelGenerator(float difficulty, IRandomSource& random,
                                                             int32_t packSize)
    : _difficulty(ZoneCount(difficulty)), _random(random), _packSize(packSize) {}

void TripleCellsZoneLevelGenerator::GenerateLevel(Field& field, int32_t maxCellsCount) {
  TripleIdCounter counter(maxCellsCount, _packSize, _random);
  size_t total = field.CellCount();
  // More zones than tiles would leave zoneSize 0 and deal the whole board as one zone, the
  // hardest deal; one tile per zone is the most the count can mean.
  size_t zones = std::clamp<size_t>(static_cast<size_t>(_difficulty), 1, std::max<size_t>(total, 1));
  size_t zoneSize = total / zones;
  std::vector<Cell*> zone;
  zone.reserve(zoneSize + 1);
  for (const auto& floor : field.Floors()) {
    for (const auto& cell : floor->Cells()) {
      zone.push_back(cell.get());
      if (zone.size() == zoneSize) DealInRandomOrder(zone, counter, _random);
    }
  }
  // Division leaves a remainder: 100 tiles in 3 zones make three of 33, and the last tile is dealt
  // here.
  if (!zone.empty()) DealInRandomOrder(zone, counter, _random);
  field.Valid = true;
}

TripleCellsLevelGenerator::TripleCellsLevelGenerator(IRandomSource& random, int32_t packSize)
    : _random(random), _packSize(packSize) {}

void TripleCellsLevelGenerator::GenerateLevel(Field& field, int32_t maxCellsCount) {
  DDebug::Log([&] { return "maxCellsCount: " + std::to_string(maxCellsCount); });
  TripleIdCounter counter(maxCellsCount, _packSize, _random);
  for (const auto& floor : field.Floors()) {
    std::vector<Cell*> cells;
    cells.reserve(floor->CellCount());
    for (const auto& cell : floor->Cells()) cells.push_back(cell.get());
    DealInRandomOrder(cells, counter, _random);
  }
}
