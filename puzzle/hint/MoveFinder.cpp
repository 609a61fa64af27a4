/*
 * Simulates play by moving tiles from Field to Hand or Nowhere and recording the picks in order.
 * The outer search gathers the tiles already in hand, and the recursive one then picks free tiles
 * until enough triples are gone or no free tile is left to try. With an empty hand it takes ready
 * triples straight from the field; otherwise it adds one tile at a time and takes back a pick that
 * fills the hand.
 */
#include "puzzle/hint/MoveFinder.h"

#include <algorithm>
#include <climits>

#include "puzzle/blocks/OnlyUpBlocksController.h"

namespace {
constexpr size_t kHandLimit = 6;  // a seventh tile without a triple would lose
}

MoveFinder::MoveFinder(Field& field, IFieldBlocksController* blocksController)
    : _field(field), _blocksController(blocksController) {
  // _blocksController points either to the caller's map, which must outlive the finder, or to the
  // one owned here.
  if (_blocksController == nullptr) {
    _ownBlocks = std::make_unique<OnlyUpBlocksController>();
    _ownBlocks->InitializeBlockers(field);
    _blocksController = _ownBlocks.get();
  }
}

std::optional<MoveFinder::FoundPlace> MoveFinder::CalculateMoves(int foundMatches) {
  std::vector<FoundPlace> moves;
  std::vector<Cell*> hand;
  for (size_t f = _field.FloorCount(); f-- > 0;) {
    for (const auto& cell : _field.GetFloor(f).Cells()) {
      if (cell->space == Cell::Space::Hand) hand.push_back(cell.get());
    }
  }
  if (hand.size() > kHandLimit) return std::nullopt;
  if (CalculateMoves(foundMatches, moves, hand) && !moves.empty()) return moves.front();
  return std::nullopt;
}

// The count is passed by value, so each level of the recursion keeps its own, while the moves and
// the hand are shared by all levels.
bool MoveFinder::CalculateMoves(int matchesLeft, std::vector<FoundPlace>& moves, std::vector<Cell*>& hand) {
  std::unordered_set<const Cell*> ignore;  // by identity
  while (hand.size() <= kHandLimit) {
    std::vector<FoundPlace> opened = GetOpened(ignore, INT_MAX);
    if (opened.empty()) return true;
    // Tried only with an empty hand, where three equal free tiles can be taken without any other
    // tile using up room.
    if (hand.empty() && TryMatchOpened(opened, moves, matchesLeft)) {
      if (matchesLeft <= 0) return true;
      return CalculateMoves(matchesLeft, moves, hand);
    }

    // The default is the first free tile, from the highest floor that has one; a free tile whose
    // picture is already in hand is preferred, as it brings a triple closer.
    Cell* pick = opened.front().Cell;
    for (const FoundPlace& candidate : opened) {
      bool inHand =
          std::any_of(hand.begin(), hand.end(), [&](const Cell* c) { return c->Id == candidate.Cell->Id; });
      if (inHand) {
        pick = candidate.Cell;
        break;
      }
    }

    // Keeps this level from trying the same tile again after it is taken back; a deeper level
    // starts with its own empty set.
    ignore.insert(pick);
    pick->space = Cell::Space::Hand;
    hand.push_back(pick);
    moves.push_back({pick});
    if (ClearMatching(hand)) --matchesLeft;
    if (matchesLeft <= 0) return true;
    // With six tiles in hand, a pick that completes a triple leaves 6 + 1 - 3 = 4 and the search
    // goes on; one that does not leaves seven, so it is undone and the loop tries another tile.
    if (hand.size() < kHandLimit + 1 && CalculateMoves(matchesLeft, moves, hand)) return true;

    // Only a pick that filled the hand without a triple comes back here, so nothing cleared
    // has to be restored.
    pick->space = Cell::Space::Field;
    moves.erase(
        std::find_if(moves.begin(), moves.end(), [&](const FoundPlace& m) { return m.Cell == pick; }));
    hand.erase(std::find(hand.begin(), hand.end(), pick));
  }
  return false;
}

std::vector<MoveFinder::FoundPlace> MoveFinder::GetOpened(const std::unordered_set<const Cell*>& ignore,
                                                          int maxFound) const {
  std::vector<FoundPlace> opened;
  for (size_t f = _field.FloorCount(); f-- > 0;) {
    for (const auto& cell : _field.GetFloor(f).Cells()) {
      if (cell->space != Cell::Space::Field) continue;
      if (!ignore.empty() && ignore.count(cell.get())) continue;
      if (_blocksController->Blocked(*cell)) continue;
      opened.push_back({cell.get()});
      if (static_cast<int>(opened.size()) >= maxFound) return opened;
    }
  }
  return opened;
}

bool MoveFinder::TryMatchOpened(const std::vector<FoundPlace>& opened, std::vector<FoundPlace>& moves,
                                int& matchesLeft) {
  // Groups by picture, in the order their pictures first appear among the free tiles.
  std::vector<std::pair<int32_t, std::vector<Cell*>>> groups;
  for (const FoundPlace& place : opened) {
    auto it =
        std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == place.Cell->Id; });
    if (it == groups.end()) {
      groups.push_back({place.Cell->Id, {place.Cell}});
    } else {
      it->second.push_back(place.Cell);
    }
  }
  bool any = false;
  for (auto& [id, cells] : groups) {
    if (cells.size() < 3) continue;
    any = true;
    // Takes whole triples only: of seven equal tiles, the rounds at i = 0 and i = 3 take six and
    // the last one stays on the field. Each triple lowers the count, which can therefore drop
    // below zero.
    for (size_t i = 0; i + 3 <= cells.size(); i += 3) {
      for (size_t k = i; k < i + 3; ++k) {
        cells[k]->space = Cell::Space::Nowhere;
        moves.push_back({cells[k]});
      }
      --matchesLeft;
    }
  }
  return any;
}

bool MoveFinder::ClearMatching(std::vector<Cell*>& hand) {
  if (hand.empty()) return false;
  // Only the tile added last can have completed a triple, so its picture is the only one checked.
  const int32_t id = hand.back()->Id;
  std::vector<size_t> positions;
  for (size_t i = hand.size(); i-- > 0;) {
    if (hand[i]->Id == id) positions.push_back(i);
  }
  if (positions.size() < 3) return false;
  for (size_t position : positions) {  // from the end, so the positions stay valid
    hand[position]->space = Cell::Space::Nowhere;
    hand.erase(hand.begin() + static_cast<std::ptrdiff_t>(position));
  }
  return true;
}
