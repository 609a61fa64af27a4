#pragma once
// One tile. The board owns its tiles; tile views, the blocker map and the rules hold the same
// objects, so a tile has identity: it is never copied implicitly and its address never changes.
#include <cstdint>
#include <memory>
#include <string>

#include "puzzle/model/Place.h"
#include "puzzle/model/TileHandPanelSide.h"

class Cell {
 public:
  enum class Space : int32_t { Nowhere = 0, Field = 1, Hand = 2, ReturnedToField = 3 };

  explicit Cell(Place place_) : place(place_) {}
  Cell(float x, float y) : place(x, y) {}
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  // A new tile with the same place, space, side and id.
  std::unique_ptr<Cell> GetCopy() const;
  // Same id, place (exact), space and side. Maps and sets of tiles still go by identity.
  bool Equals(const Cell& other) const;
  std::string ToString() const;

  Space space = Space::Nowhere;
  int32_t Id = 0;
  Place place;
  TileHandPanelSide side = TileHandPanelSide::Bottom;
};

inline bool IsKnownSpace(int32_t value) {
  return value >= 0 && value <= 3;
}
