#pragma once
// Checks a solver's answer the way the game would play it: on a small model of the hand (any
// capacity), or as a player's taps on the real board, hand and rules.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "tests/puzzle/rules/RulesFixture.h"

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

// Plays the picks of a dealt board as taps on the game's own renderer, blocker marks, eight-cell
// hand and single-player rules: every pick must hit a tile that is on the board and marked free
// when it is made, no pick may fill the hand, and the last one must win the level.
inline ::testing::AssertionResult ReplayThroughRules(const Field& dealt,
                                                     const std::vector<std::pair<int, int>>& moves) {
  std::vector<FloorSpec> floors;
  for (size_t f = 0; f < dealt.FloorCount(); ++f) {
    FloorSpec& floor = floors.emplace_back();
    for (const auto& cell : dealt.GetFloor(f).Cells()) {
      if (cell->space != Cell::Space::Field)
        return ::testing::AssertionFailure() << "a tile is not on the board";
      floor.push_back({cell->place.x, cell->place.y, cell->Id});
    }
  }
  RulesFixture game;
  game.Start(floors);
  for (size_t n = 0; n < moves.size(); ++n) {
    const auto [f, i] = moves[n];
    const Cell* cell = &game.field->GetFloor(static_cast<size_t>(f)).GetCell(static_cast<size_t>(i));
    CellItem* view = nullptr;
    for (CellItem* v : game.renderer->CellItems())
      if (v->Cell == cell) view = v;
    if (!view || cell->space != Cell::Space::Field || view->Blocked)
      return ::testing::AssertionFailure()
             << "pick " << n << " (floor " << f << ", tile " << i << ") is not a free tile on the board";
    game.rules->CellPick(*view, true, false);
    if (game.Count("failed") > 0) return ::testing::AssertionFailure() << "pick " << n << " filled the hand";
  }
  if (game.Count("completed") != 1 || game.hand->TileCount() != 0)
    return ::testing::AssertionFailure()
           << "not won: " << game.hand->TileCount() << " tiles left in the hand";
  return ::testing::AssertionSuccess();
}
