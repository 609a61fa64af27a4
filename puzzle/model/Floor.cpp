/*
 * Keeps the tiles of a floor and the box around their centres in step: adding a tile grows the
 * box, and moving the floor shifts both.
 */
#include "puzzle/model/Floor.h"

#include <stdexcept>

Cell& Floor::AddCell(std::unique_ptr<Cell> cell) {
  engine::Vector3 point(cell->place.x, cell->place.y, 0);
  if (_cells.empty()) {
    // The first tile replaces the starting box instead of growing it, so tiles at x 3 and 5 give
    // centre 4, with no trace of the origin.
    Bounds = BoardBounds(point, engine::Vector3::Zero());
  } else {
    Bounds.Encapsulate(point);
  }
  _cells.push_back(std::move(cell));
  return *_cells.back();
}

bool Floor::ExistsCell(const Place& place) const {
  for (const auto& cell : _cells) {
    if (cell->place.IntersectionBy(place)) return true;
  }
  return false;
}

void Floor::ApplyOrigin(engine::Vector2 origin) {
  for (auto& cell : _cells) {
    cell->place.x -= origin.x;
    cell->place.y -= origin.y;
  }
  // A shift leaves the extents unchanged, so moving the centre is enough.
  Bounds.center.x -= origin.x;
  Bounds.center.y -= origin.y;
}

std::unique_ptr<Floor> Floor::GetCopy() const {
  auto copy = std::make_unique<Floor>();
  copy->_cells.reserve(_cells.size());
  // Going through AddCell rebuilds Bounds from the copied places.
  for (const auto& cell : _cells) copy->AddCell(cell->GetCopy());
  return copy;
}

Cell& Floor::GetCell(size_t index) {
  if (index >= _cells.size()) throw std::out_of_range("cell index is out of range");
  return *_cells[index];
}

const Cell& Floor::GetCell(size_t index) const {
  if (index >= _cells.size()) throw std::out_of_range("cell index is out of range");
  return *_cells[index];
}
