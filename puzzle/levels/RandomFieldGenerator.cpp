/*
 * Builds a random layout by drawing tile positions without replacement from a full grid of floors.
 * The constructor picks the size limits from the level number; generation then draws the tile and
 * floor counts, places the tiles and copies them into a second board in sorted order. All
 * randomness comes from one source, so the order of the draws decides which board a given seed
 * produces.
 */
#include "puzzle/levels/RandomFieldGenerator.h"

#include <algorithm>
#include <cmath>
#include <vector>

RandomFieldGenerator::RandomFieldGenerator(int32_t currentLevel, IRandomSource& random) : _random(random) {
  // Levels of 3 and below, including zero and negatives, share the smallest board.
  if (currentLevel <= 3) {
    _cellCount = {9, 27};
    _maxSizeX = _maxSizeY = 3;
    _floorCount = {1, 3};
  } else if (currentLevel <= 10) {
    _cellCount = {36, 72};
    _maxSizeX = _maxSizeY = 6;
    _floorCount = {2, 4};
  } else if (currentLevel <= 20) {
    _cellCount = {99, 120};
    _maxSizeX = _maxSizeY = 9;
    _floorCount = {3, 4};
  } else {
    _cellCount = {120, 180};
    _maxSizeX = _maxSizeY = 9;
    _floorCount = {3, 4};
  }
}

std::unique_ptr<Field> RandomFieldGenerator::GenerateField() {
  const int32_t w = _maxSizeX, h = _maxSizeY;
  // Rounded down to a multiple of 3 so that the tiles can be dealt in complete triples: 20 becomes
  // 18.
  int32_t n = _random.Range(_cellCount.min, _cellCount.max) / 3 * 3;
  int32_t f = _random.Range(_floorCount.min, _floorCount.max);
  float perFloor = static_cast<float>(n) / static_cast<float>(w) / static_cast<float>(h);
  // Raises the drawn floor count when the tiles would not fit: 18 tiles on a 3 by 3 grid need 2
  // floors even if 1 was drawn.
  int32_t floors = std::max(f, static_cast<int32_t>(std::ceil(perFloor)));

  std::vector<RandomPosition> free;
  free.reserve(static_cast<size_t>(floors * w * h));
  // Centres the grid on the origin: width 3 gives -1, 0, 1 and width 6 gives -2.5 to 2.5. Halves
  // are exact in a float, so the loops hit their end value.
  const float halfW = static_cast<float>(w - 1) / 2.0f, halfH = static_cast<float>(h - 1) / 2.0f;
  for (int32_t floor = 0; floor < floors; ++floor) {
    for (float x = -halfW; x <= halfW; x += 1.0f) {
      for (float y = -halfH; y <= halfH; y += 1.0f) free.push_back({floor, x, y});
    }
  }

  auto field = std::make_unique<Field>();
  for (int32_t i = 0; i < n && !free.empty(); ++i) {
    size_t index = static_cast<size_t>(_random.Range(0, static_cast<int32_t>(free.size()) - 1));
    // Copied before the erase, which shifts later entries into this slot. Removing the position
    // keeps two tiles from sharing a place on one floor.
    RandomPosition position = free[index];
    free.erase(free.begin() + static_cast<std::ptrdiff_t>(index));
    while (field->FloorCount() <= static_cast<size_t>(position.Floor)) field->IncFloors();
    field->GetFloor(static_cast<size_t>(position.Floor))
        .AddCell(std::make_unique<Cell>(position.X, position.Y));
  }

  // Each floor in drawing order along the diagonal; Bounds do not depend on the order.
  auto sorted = std::make_unique<Field>();
  for (const auto& floor : field->Floors()) {
    std::vector<const Cell*> cells;
    for (const auto& cell : floor->Cells()) cells.push_back(cell.get());
    // A stable sort keeps tiles with equal keys in the order drawn, so the result does not depend
    // on the library's sort.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell* a, const Cell* b) { return a->place.Comparer() < b->place.Comparer(); });
    // Added even for a floor without tiles, so floor indexes match the unsorted board.
    Floor& target = sorted->IncFloors();
    for (const Cell* cell : cells) target.AddCell(cell->GetCopy());
  }

  // The time is three per tile, so 18 tiles give 54; the type count is drawn from 6 to 14.
  sorted->InitializeDefault(3 * static_cast<int32_t>(sorted->CellCount()), _random.Range(6, 14), true);
  sorted->Valid = false;
  return sorted;
}
