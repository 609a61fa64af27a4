#pragma once
// The board of one level: a stack of floors, index 0 at the bottom. Floors and tiles are owned
// through unique_ptr so their addresses stay put while the board grows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "puzzle/model/Floor.h"

class Field {
 public:
  Field() = default;
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // Appends one empty floor on top and returns it.
  Floor& IncFloors();
  // Star times and type count; the three-star time is round-half-even(0.75 * gameTime).
  // Returns false only when recentring was asked for and the board has no floor.
  bool InitializeDefault(int32_t gameTime, int32_t typeCount, bool withRecalculateBounds);
  // Moves every floor so that the box around all tile centres is centred on (0, 0). An empty
  // floor counts as the point (0, 0). False (nothing moved) when the board has no floor.
  bool RecalculateToTheCenter();
  // Floors and tiles in the same order; type count, star times and Valid are not copied.
  std::unique_ptr<Field> GetCopy() const;

  const std::vector<std::unique_ptr<Floor>>& Floors() const { return _floors; }
  size_t FloorCount() const { return _floors.size(); }
  // Throws std::out_of_range for an index the board does not have.
  Floor& GetFloor(size_t index);
  const Floor& GetFloor(size_t index) const;
  size_t CellCount() const;

  // Visits every tile, floor 0 first, each floor in cell order.
  template <typename F>
  void ForEachCell(F&& visit) const {
    for (const auto& floor : _floors)
      for (const auto& cell : floor->Cells()) visit(static_cast<const Cell&>(*cell));
  }
  template <typename F>
  void ForEachCell(F&& visit) {
    for (auto& floor : _floors)
      for (auto& cell : floor->Cells()) visit(*cell);
  }

  int32_t TypeCount = 0;
  int32_t Default3StarsSeconds = 0;
  int32_t Default2StarsSeconds = 0;
  bool Valid = false;

 private:
  std::vector<std::unique_ptr<Floor>> _floors;
};

// The tile of the board equal to the given one (Cell::Equals), searched from the top floor
// down; used to match a tile of a board copy to the real board. Null when none is equal.
Cell* FindEqualCell(Field& field, const Cell& cell);
