#pragma once
// One floor of a board: its tiles in insertion order (a tile's position is its cell index, which
// the blocker map relies on) and the box around their centres.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "puzzle/model/BoardBounds.h"
#include "puzzle/model/Cell.h"

class Floor {
 public:
  Floor() = default;
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;

  // Appends the tile and grows Bounds to its centre; returns the stored tile.
  Cell& AddCell(std::unique_ptr<Cell> cell);
  bool ExistsCell(float x, float y) const { return ExistsCell(Place(x, y)); }
  bool ExistsCell(const Place& place) const;
  void ApplyOrigin(engine::Vector2 origin);
  std::unique_ptr<Floor> GetCopy() const;

  const std::vector<std::unique_ptr<Cell>>& Cells() const { return _cells; }
  size_t CellCount() const { return _cells.size(); }
  // Throws std::out_of_range for an index the floor does not have.
  Cell& GetCell(size_t index);
  const Cell& GetCell(size_t index) const;

  BoardBounds Bounds;

 private:
  std::vector<std::unique_ptr<Cell>> _cells;
};
