/*
 * The constructor flattens the field into numbered tiles with blocking links and hand counts, and
 * the search then works only on those arrays. Search applies a pick with Take, recurses, and
 * reverses it with Restore, so a failed branch leaves the arrays, counters and position hash as it
 * found them. Positions where no pick wins go into a hash table through MarkLost, and KnownLost
 * consults it before moves are generated. Solve resets the per-run state, starts the search and
 * turns the path it leaves behind into moves.
 */
#include "tools/solver/PuzzleSolver.h"

#include <algorithm>
#include <map>
#include <random>

#include "puzzle/blocks/OnlyUpBlocksController.h"

namespace Tools {

PuzzleSolver::PuzzleSolver(const Field& field, SolverOptions options) : _options(options) {
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(field);
  std::map<const Cell*, int> index;
  std::map<int32_t, int> typeIndex;
  std::vector<int32_t> typeOf;
  for (size_t f = 0; f < field.FloorCount(); ++f) {
    const Floor& floor = field.GetFloor(f);
    for (size_t i = 0; i < floor.CellCount(); ++i) {
      const Cell& cell = floor.GetCell(i);
      if (cell.space != Cell::Space::Field && cell.space != Cell::Space::Hand) continue;
      // Ids become dense numbers in order of first appearance, because the size is read before the
      // insertion: Ids 7, 3, 7 give types 0, 1, 0. The per-type vectors can then be indexed
      // directly.
      auto [it, added] = typeIndex.try_emplace(cell.Id, static_cast<int>(typeIndex.size()));
      index[&cell] = static_cast<int>(_tiles.size());
      _tiles.push_back({static_cast<int>(f), static_cast<int>(i), it->second, {}});
    }
  }
  _handCount.assign(typeIndex.size(), 0);
  _onBoard.assign(_tiles.size(), 0);
  _blockedBy.assign(_tiles.size(), 0);
  // The fixed seed gives each tile the same key on every run, so the hashes repeat from run to
  // run.
  std::mt19937_64 rng(0x5eed);
  _zobrist.resize(_tiles.size());
  for (auto& z : _zobrist) z = rng();

  std::vector<int> totals(typeIndex.size(), 0);
  for (size_t t = 0; t < _tiles.size(); ++t) {
    const Cell& cell =
        field.GetFloor(static_cast<size_t>(_tiles[t].floor)).GetCell(static_cast<size_t>(_tiles[t].cell));
    ++totals[static_cast<size_t>(_tiles[t].type)];
    if (cell.space == Cell::Space::Hand) {
      ++_handCount[static_cast<size_t>(_tiles[t].type)];
      ++_handSize;
      continue;
    }
    _onBoard[t] = 1;
    ++_remaining;
    // Only board tiles enter the hash. Take and Restore XOR the same key, which removes or adds a
    // tile without rehashing the rest.
    _hash ^= _zobrist[t];
  }
  // Who lies on whom, as the game's blocker map says; only tiles still on the board count.
  for (size_t t = 0; t < _tiles.size(); ++t) {
    if (!_onBoard[t]) continue;
    const Cell& cell =
        field.GetFloor(static_cast<size_t>(_tiles[t].floor)).GetCell(static_cast<size_t>(_tiles[t].cell));
    const OnlyUpBlocker* blocker = blocks.Find(cell);
    if (!blocker) continue;
    for (const auto& entry : blocker->Blockers()) {
      auto it = index.find(entry.Cell);
      if (it == index.end() || !_onBoard[static_cast<size_t>(it->second)]) continue;
      // Each link is stored from both ends: a list in the covering tile and a counter in the
      // covered one. Take and Restore walk the list to keep the counters right, and IsFree needs
      // only the counter.
      _tiles[static_cast<size_t>(it->second)].blocks.push_back(static_cast<int>(t));
      ++_blockedBy[t];
    }
  }
  // Tiles leave only in threes, so a type with 7 tiles, board and hand together, would keep one
  // for ever.
  for (int total : totals) {
    if (total % 3 != 0) _impossible = true;
  }
  for (size_t type = 0; type < _handCount.size(); ++type) {
    // A hand already holding a full triple, or too many tiles, is not a position of the game.
    if (_handCount[type] >= 3) _impossible = true;
  }
  if (_handSize >= _options.handCapacity) _impossible = true;
  // The size must stay a power of two, since the probes wrap with size - 1 as a bit mask.
  _lost.assign(1u << 16, 0);
}

bool PuzzleSolver::KnownLost(uint64_t hash) const {
  uint64_t key = hash | 1;  // 0 marks an empty slot
  size_t mask = _lost.size() - 1;
  // The probe ends at the first empty slot. One always exists because MarkLost keeps the table at
  // most half full.
  for (size_t i = static_cast<size_t>(key) & mask;; i = (i + 1) & mask) {
    if (_lost[i] == 0) return false;
    if (_lost[i] == key) return true;
  }
}

void PuzzleSolver::MarkLost(uint64_t hash) {
  // With 65536 slots the 32769th key triggers the doubling. Keys must be inserted afresh because
  // the mask, and with it their home slot, changes. The nested calls cannot grow the table again,
  // as the old keys fill at most a quarter of it.
  if ((_lostCount + 1) * 2 > _lost.size()) {
    std::vector<uint64_t> old;
    old.swap(_lost);
    _lost.assign(old.size() * 2, 0);
    _lostCount = 0;
    for (uint64_t key : old) {
      if (key != 0) MarkLost(key);
    }
  }
  uint64_t key = hash | 1;
  size_t mask = _lost.size() - 1;
  size_t i = static_cast<size_t>(key) & mask;
  while (_lost[i] != 0 && _lost[i] != key) i = (i + 1) & mask;
  if (_lost[i] == 0) {
    _lost[i] = key;
    ++_lostCount;
  }
}

void PuzzleSolver::Take(int tile) {
  const Tile& t = _tiles[static_cast<size_t>(tile)];
  _onBoard[static_cast<size_t>(tile)] = 0;
  _hash ^= _zobrist[static_cast<size_t>(tile)];
  --_remaining;
  for (int below : t.blocks) --_blockedBy[static_cast<size_t>(below)];
  int& count = _handCount[static_cast<size_t>(t.type)];
  // The third tile of a type never enters the hand: it removes the two waiting there, so the size
  // falls by 2, not 3.
  if (count == 2) {
    count = 0;
    _handSize -= 2;
  } else {
    ++count;
    ++_handSize;
  }
}

void PuzzleSolver::Restore(int tile) {
  const Tile& t = _tiles[static_cast<size_t>(tile)];
  _onBoard[static_cast<size_t>(tile)] = 1;
  _hash ^= _zobrist[static_cast<size_t>(tile)];
  ++_remaining;
  for (int below : t.blocks) ++_blockedBy[static_cast<size_t>(below)];
  int& count = _handCount[static_cast<size_t>(t.type)];
  // A count of 0 just after a Take can only mean that the pick completed a triple, so two tiles
  // return to the hand. This holds only if picks are undone in the reverse of the order they were
  // made.
  if (count == 0) {
    count = 2;
    _handSize += 2;
  } else {
    --count;
    --_handSize;
  }
}

bool PuzzleSolver::Search(int depth) {
  if (_remaining == 0) return _handSize == 0;
  if (++_nodes > _options.nodeBudget) {
    _outOfBudget = true;
    return false;
  }
  // The hand is a function of the tiles gone (each picture's count modulo 3), so the tiles on
  // the board name the whole position.
  if (KnownLost(_hash)) return false;

  struct Move {
    int tile;
    int rank;
  };
  std::vector<Move> moves;
  std::vector<char> seenLeafType(_handCount.size(), 0);
  for (size_t i = 0; i < _tiles.size(); ++i) {
    int tile = static_cast<int>(i);
    if (!IsFree(tile)) continue;
    const Tile& t = _tiles[i];
    int inHand = _handCount[static_cast<size_t>(t.type)];
    // With capacity 7 and 6 tiles in hand, only a pick that completes a triple passes.
    if (inHand < 2 && _handSize + 1 >= _options.handCapacity) continue;  // would fill the hand
    bool leaf = std::none_of(t.blocks.begin(), t.blocks.end(),
                             [&](int b) { return _onBoard[static_cast<size_t>(b)]; });
    if (leaf) {
      // Free tiles of one picture that uncover nothing lead to the same positions.
      if (seenLeafType[static_cast<size_t>(t.type)]) continue;
      seenLeafType[static_cast<size_t>(t.type)] = 1;
    }
    // Lower ranks are tried first. A type with one tile in hand starts at 100, and lying on 3
    // tiles makes it 97, so picks that uncover more lead their group.
    int rank = inHand == 2 ? 0 : (inHand == 1 ? 100 : 200);
    rank -= static_cast<int>(t.blocks.size());
    moves.push_back({tile, rank});
  }
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.rank < b.rank; });

  for (const Move& move : moves) {
    Take(move.tile);
    _path.push_back(move.tile);
    bool won = Search(depth + 1);
    // A win returns without Restore, leaving the picks applied and listed in _path for Solve to
    // read and undo.
    if (won) return true;
    _path.pop_back();
    Restore(move.tile);
    // This must come before MarkLost: a branch cut short by the budget proves nothing about the
    // position.
    if (_outOfBudget) return false;
  }
  MarkLost(_hash);
  return false;
}

SolveResult PuzzleSolver::Solve() {
  SolveResult result;
  if (_impossible) {
    result.outcome = SolveOutcome::Unwinnable;
    return result;
  }
  _nodes = 0;
  _outOfBudget = false;
  _path.clear();
  bool won = Search(0);
  result.nodes = _nodes;
  if (won) {
    result.outcome = SolveOutcome::Winnable;
    for (int tile : _path)
      result.moves.emplace_back(_tiles[static_cast<size_t>(tile)].floor,
                                _tiles[static_cast<size_t>(tile)].cell);
    // Put the board back as it was for a second call.
    for (auto it = _path.rbegin(); it != _path.rend(); ++it) Restore(*it);
    _path.clear();
  } else {
    result.outcome = _outOfBudget ? SolveOutcome::Unknown : SolveOutcome::Unwinnable;
  }
  return result;
}

const char* OutcomeName(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::Winnable:
      return "winnable";
    case SolveOutcome::Unwinnable:
      return "unwinnable";
    case SolveOutcome::Unknown:
      return "unknown";
  }
  return "unknown";
}

}  // namespace Tools
