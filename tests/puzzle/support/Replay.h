#pragma once
// Checks a solver's answer the way the game would play it.
#include <map>
#include <utility>
#include <vector>

#include "puzzle/blocks/OnlyUpBlocksController.h"

// Plays the picks on the board with the hand's rules and says whether everything was cleared.
inline bool Replay(Field& field, const std::vector<std::pair<int, int>>& moves, int capacity) {
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(field);
  std::map<int32_t, std::vector<Cell*>> hand;
  int handSize = 0;
  for (auto [f, i] : moves) {
    Cell& cell = field.GetFloor(static_cast<size_t>(f)).GetCell(static_cast<size_t>(i));
    if (cell.space != Cell::Space::Field || blocks.Blocked(cell)) return false;
    cell.space = Cell::Space::Hand;
    hand[cell.Id].push_back(&cell);
    ++handSize;
    if (hand[cell.Id].size() == 3) {
      for (Cell* c : hand[cell.Id]) c->space = Cell::Space::Nowhere;
      hand[cell.Id].clear();
      handSize -= 3;
    } else if (handSize >= capacity) {
      return false;
    }
  }
  bool cleared = true;
  field.ForEachCell([&](const Cell& c) { cleared &= c.space == Cell::Space::Nowhere; });
  return cleared;
}
