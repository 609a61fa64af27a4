/*
 * Works out which tiles are covered by the floor directly above and answers whether a tile can be
 * picked. InitializeBlockers stores, for each covered tile, the overlapping upper tiles, both as
 * pointers and as floor and cell indices. Blocked follows the pointers and reads where those tiles
 * are now, so the map needs no update when a tile moves. The indices serve GetClone, which finds
 * the same tiles in a copied board. The pointers refer to the board's own cells, so the board must
 * outlive the map and keep its cells in place.
 */
#include "puzzle/blocks/OnlyUpBlocksController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

const Cell& CellAt(const Field& field, int floorIndex, int cellIndex) {
  // A negative index would turn into a huge size_t in the casts below, so it is refused first.
  if (floorIndex < 0 || cellIndex < 0) throw std::out_of_range("blocker index is out of range");
  return field.GetFloor(static_cast<size_t>(floorIndex)).GetCell(static_cast<size_t>(cellIndex));
}

// The upper floor's tiles sorted by x, so each lower tile only looks at its neighbours in x.
struct SortedFloor {
  std::vector<std::pair<float, int>> byX;  // x, cell index
  bool usable = true;                      // false when a coordinate is NaN (then compare all)

  explicit SortedFloor(const Floor& floor) {
    byX.reserve(floor.CellCount());
    for (size_t j = 0; j < floor.CellCount(); ++j) {
      float x = floor.GetCell(j).place.x;
      // NaN breaks the strict ordering std::sort requires, so one such tile rules out sorting for
      // the whole floor.
      if (std::isnan(x)) usable = false;
      byX.emplace_back(x, static_cast<int>(j));
    }
    if (usable) std::sort(byX.begin(), byX.end());
  }
};

}  // namespace

bool OnlyUpBlocker::Blocked() const {
  for (const auto& entry : _blockers) {
    // Only blockers still on the board count: once a tile goes to the hand it stops blocking, and
    // it blocks again if it is put back.
    if (entry.Cell->space == Cell::Space::Field) return true;
  }
  return false;
}

bool OnlyUpBlocker::AddAllBlockersForCell(const Field& field, const Cell& cell, int floorIndex,
                                          int cellIndex) {
  size_t upper = static_cast<size_t>(floorIndex) + 1;
  if (floorIndex < 0 || upper >= field.FloorCount()) return false;
  _floorIndex = floorIndex;
  _cellIndex = cellIndex;
  const Floor& above = field.GetFloor(upper);
  bool found = false;
  for (size_t j = 0; j < above.CellCount(); ++j) {
    const Cell& candidate = above.GetCell(j);
    if (candidate.place.IntersectionBy(cell.place)) {
      _blockers.push_back({&candidate, floorIndex + 1, static_cast<int>(j)});
      found = true;
    }
  }
  return found;
}

OnlyUpBlocker OnlyUpBlocker::Clone(const Field& field) const {
  OnlyUpBlocker clone;
  clone._floorIndex = _floorIndex;
  clone._cellIndex = _cellIndex;
  clone._blockers.reserve(_blockers.size());
  for (const auto& entry : _blockers) {
    // Each blocker is looked up by its indices in the new board, so the clone holds no pointer
    // into the old one.
    clone._blockers.push_back(
        {&CellAt(field, entry.FloorIndex, entry.CellIndex), entry.FloorIndex, entry.CellIndex});
  }
  return clone;
}

void OnlyUpBlocksController::InitializeBlockers(const Field& field) {
  // The map is built aside and moved in at the end, so an exception on the way leaves the earlier
  // map whole.
  std::unordered_map<const Cell*, OnlyUpBlocker> map;
  map.reserve(field.CellCount());
  std::vector<int> hits;
  // The top floor gets no entries, as nothing lies above it. Writing f + 1 also avoids the
  // wrap-around that FloorCount() - 1 would give on an empty field.
  for (size_t f = 0; f + 1 < field.FloorCount(); ++f) {
    const Floor& floor = field.GetFloor(f);
    const Floor& above = field.GetFloor(f + 1);
    if (above.CellCount() == 0) continue;
    SortedFloor sorted(above);
    for (size_t i = 0; i < floor.CellCount(); ++i) {
      const Cell& cell = floor.GetCell(i);
      OnlyUpBlocker blocker;
      if (!sorted.usable || std::isnan(cell.place.x)) {
        if (!blocker.AddAllBlockersForCell(field, cell, static_cast<int>(f), static_cast<int>(i))) continue;
      } else {
        // Same answer as AddAllBlockersForCell, found by a sweep over x: the exact overlap
        // test still decides, the window only skips tiles that are surely too far.
        hits.clear();
        float x = cell.place.x;
        // Index -1 sorts before any real index, so a tile at exactly x - 2 is included. For x = 3
        // the window runs from 1 to 5, both ends included.
        auto it = std::lower_bound(sorted.byX.begin(), sorted.byX.end(), std::make_pair(x - 2.0f, -1));
        for (; it != sorted.byX.end() && it->first <= x + 2.0f; ++it) {
          if (above.GetCell(static_cast<size_t>(it->second)).place.IntersectionBy(cell.place))
            hits.push_back(it->second);
        }
        if (hits.empty()) continue;
        std::sort(hits.begin(), hits.end());  // entries keep the upper floor's cell order
        blocker._floorIndex = static_cast<int>(f);
        blocker._cellIndex = static_cast<int>(i);
        blocker._blockers.reserve(hits.size());
        for (int j : hits)
          blocker._blockers.push_back({&above.GetCell(static_cast<size_t>(j)), static_cast<int>(f) + 1, j});
      }
      map.emplace(&cell, std::move(blocker));
    }
  }
  _blockers = std::move(map);
}

bool OnlyUpBlocksController::Blocked(const Cell& cell) const {
  // A tile without an entry is free, whether it was never covered or its entry was removed.
  auto it = _blockers.find(&cell);
  return it != _blockers.end() && it->second.Blocked();
}

bool OnlyUpBlocksController::RemoveBlockers(const Cell& cell) {
  return _blockers.erase(&cell) > 0;
}

std::unique_ptr<IFieldBlocksController> OnlyUpBlocksController::GetClone(const Field& field) const {
  auto clone = std::make_unique<OnlyUpBlocksController>();
  clone->_blockers.reserve(_blockers.size());
  for (const auto& [cell, blocker] : _blockers) {
    // The map key is a pointer into the old board, so the new key comes from the blocker's stored
    // indices.
    const Cell& key = CellAt(field, blocker.FloorIndex(), blocker.CellIndex());
    clone->_blockers.emplace(&key, blocker.Clone(field));
  }
  return clone;
}

const OnlyUpBlocker* OnlyUpBlocksController::Find(const Cell& cell) const {
  auto it = _blockers.find(&cell);
  return it == _blockers.end() ? nullptr : &it->second;
}
