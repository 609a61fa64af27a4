/*
 * Builds a board floor by floor, derives its star times, recentres it and copies it. The order of
 * floors is kept throughout, because the index is the height and FindEqualCell relies on it.
 */
#include "puzzle/model/Field.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Halves go to the even neighbour: 90 seconds give 67.5 and then 68, while 30 give 22.5 and then
// 22. Values outside int32 saturate, and NaN fails the first comparison and yields the minimum.
int32_t RoundHalfEvenToInt(float value) {
  float rounded = std::nearbyint(value);  // the default rounding mode sends halves to even
  if (!(rounded > -2147483648.0f)) return std::numeric_limits<int32_t>::min();
  if (rounded >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

}  // namespace

Floor& Field::IncFloors() {
  _floors.push_back(std::make_unique<Floor>());
  return *_floors.back();
}

bool Field::InitializeDefault(int32_t gameTime, int32_t typeCount, bool withRecalculateBounds) {
  Default2StarsSeconds = gameTime;
  TypeCount = typeCount;
  volatile float product = static_cast<float>(gameTime) * 0.75f;
  Default3StarsSeconds = RoundHalfEvenToInt(product);
  if (withRecalculateBounds) return RecalculateToTheCenter();
  return true;
}

bool Field::RecalculateToTheCenter() {
  if (_floors.empty()) return false;
  // The union starts from a real floor, so no foreign point widens it.
  BoardBounds all = _floors[0]->Bounds;
  for (const auto& floor : _floors) all.Encapsulate(floor->Bounds);
  // The origin is fixed before any floor moves, since ApplyOrigin changes the boxes it came from.
  // One shared shift keeps the floors aligned: a union from x 0 to 4 moves everything by -2.
  engine::Vector2 origin(all.center.x, all.center.y);
  for (auto& floor : _floors) floor->ApplyOrigin(origin);
  return true;
}

std::unique_ptr<Field> Field::GetCopy() const {
  auto copy = std::make_unique<Field>();
  copy->_floors.reserve(_floors.size());
  for (const auto& floor : _floors) copy->_floors.push_back(floor->GetCopy());
  return copy;
}

Floor& Field::GetFloor(size_t index) {
  if (index >= _floors.size()) throw std::out_of_range("floor index is out of range");
  return *_floors[index];
}

const Floor& Field::GetFloor(size_t index) const {
  if (index >= _floors.size()) throw std::out_of_range("floor index is out of range");
  return *_floors[index];
}

size_t Field::CellCount() const {
  size_t count = 0;
  for (const auto& floor : _floors) count += floor->CellCount();
  return count;
}

Cell* FindEqualCell(Field& field, const Cell& cell) {
  for (size_t f = field.FloorCount(); f-- > 0;) {
    for (const auto& candidate : field.GetFloor(f).Cells()) {
      if (candidate->Equals(cell)) return candidate.get();
    }
  }
  return nullptr;
}
