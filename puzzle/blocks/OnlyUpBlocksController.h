#pragma once
// A tile is blocked while a tile of the floor directly above that overlaps it lies on the board.
#include <memory>
#include <unordered_map>
#include <vector>

#include "puzzle/blocks/IFieldBlocksController.h"
#include "puzzle/model/Field.h"

class OnlyUpBlocker final : public IBlocker {
 public:
  struct CellInfo {
    const ::Cell* Cell = nullptr;
    int FloorIndex = 0;
    int CellIndex = 0;
  };

  OnlyUpBlocker() = default;

  bool Blocked() const override;
  bool AddAllBlockersForCell(const Field& field, const Cell& cell, int floorIndex, int cellIndex) override;
  // The same entries bound to the tiles of an exact copy of the board.
  OnlyUpBlocker Clone(const Field& field) const;

  int FloorIndex() const { return _floorIndex; }
  int CellIndex() const { return _cellIndex; }
  const std::vector<CellInfo>& Blockers() const { return _blockers; }

 private:
  friend class OnlyUpBlocksController;
  std::vector<CellInfo> _blockers;
  int _floorIndex = 0;
  int _cellIndex = 0;
};

class OnlyUpBlocksController final : public IFieldBlocksController {
 public:
  OnlyUpBlocksController() = default;

  void InitializeBlockers(const Field& field) override;
  bool Blocked(const Cell& cell) const override;
  bool RemoveBlockers(const Cell& cell) override;
  std::unique_ptr<IFieldBlocksController> GetClone(const Field& field) const override;

  // The entry of a tile, or null when nothing lies above it.
  const OnlyUpBlocker* Find(const Cell& cell) const;
  size_t EntryCount() const { return _blockers.size(); }

 private:
  // Keyed by tile identity: equal tiles are still different keys.
  std::unordered_map<const Cell*, OnlyUpBlocker> _blockers;
};
