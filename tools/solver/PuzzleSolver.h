#pragma once
// Decides whether a dealt board can be won: every tile cleared in triples without the hand
// filling up. Depth-first over picks with a table of positions already known to lose, moves
// that complete a triple first, and interchangeable free tiles tried once. A node budget turns
// a search that runs too long into Unknown instead of a wrong answer.
#include <cstdint>
#include <vector>

#include "puzzle/model/Field.h"

namespace Tools {

struct SolverOptions {
  int handCapacity = 7;  // 8 with the extra hand cell
  uint64_t nodeBudget = 2'000'000;
};

enum class SolveOutcome { Winnable, Unwinnable, Unknown };

struct SolveResult {
  SolveOutcome outcome = SolveOutcome::Unknown;
  // Winning picks as (floor, cell index), first pick first.
  std::vector<std::pair<int, int>> moves;
  uint64_t nodes = 0;
};

class PuzzleSolver {
 public:
  // Tiles in space Field are on the board, tiles in space Hand start in the hand; the rest are
  // gone. The blocking rule is the game's (OnlyUpBlocksController).
  PuzzleSolver(const Field& field, SolverOptions options = {});
  SolveResult Solve();

 private:
  struct Tile {
    int floor = 0;
    int cell = 0;
    int32_t type = 0;
    std::vector<int> blocks;  // tiles this one lies on
  };

  bool Search(int depth);
  bool IsFree(int tile) const {
    return _onBoard[static_cast<size_t>(tile)] && _blockedBy[static_cast<size_t>(tile)] == 0;
  }
  void Take(int tile);
  void Restore(int tile);

  SolverOptions _options;
  std::vector<Tile> _tiles;
  std::vector<uint64_t> _zobrist;
  std::vector<char> _onBoard;
  std::vector<int> _blockedBy;
  std::vector<int> _handCount;  // by type
  int _handSize = 0;
  int _remaining = 0;
  uint64_t _hash = 0;
  uint64_t _nodes = 0;
  bool _outOfBudget = false;
  std::vector<uint64_t> _lost;  // open-addressing set of losing position hashes
  size_t _lostCount = 0;
  std::vector<int> _path;
  bool _impossible = false;

  bool KnownLost(uint64_t hash) const;
  void MarkLost(uint64_t hash);
};

const char* OutcomeName(SolveOutcome outcome);

}  // namespace Tools
