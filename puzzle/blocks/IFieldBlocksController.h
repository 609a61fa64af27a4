#pragma once
// The rule that says which tiles may be picked. Game modes hold it through this interface.
#include <memory>

class Cell;
class Field;

class IFieldBlocksController {
 public:
  virtual ~IFieldBlocksController() = default;
  // Builds the map for the board, replacing any earlier one.
  virtual void InitializeBlockers(const Field& field) = 0;
  virtual bool Blocked(const Cell& cell) const = 0;
  // Forgets the tile's entry so it is never blocked again; true when it had one.
  virtual bool RemoveBlockers(const Cell& cell) = 0;
  // The same entries bound to the tiles of `field`, an exact copy (Field::GetCopy) of the board
  // this map was built for. Throws std::out_of_range when the indices do not fit.
  virtual std::unique_ptr<IFieldBlocksController> GetClone(const Field& field) const = 0;
};

class IBlocker {
 public:
  virtual ~IBlocker() = default;
  virtual bool Blocked() const = 0;
  // Collects the tiles that block `cell` (at floorIndex, cellIndex); true when any was found.
  virtual bool AddAllBlockersForCell(const Field& field, const Cell& cell, int floorIndex, int cellIndex) = 0;
};
