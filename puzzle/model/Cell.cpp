/*
 * Copies, compares and prints tiles; a field added to Cell must be added by hand to both GetCopy
 * and Equals.
 */
#include "puzzle/model/Cell.h"

std::unique_ptr<Cell> Cell::GetCopy() const {
  auto copy = std::make_unique<Cell>(place);
  copy->space = space;
  copy->side = side;
  copy->Id = Id;
  return copy;
}

bool Cell::Equals(const Cell& other) const {
  return Id == other.Id && place == other.place && space == other.space && side == other.side;
}

std::string Cell::ToString() const {
  return std::to_string(Id) + ":" + place.ToString();
}
