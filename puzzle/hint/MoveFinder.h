#pragma once
// The hint: plays ahead on a copy of the board, picking free tiles into a simulated hand, and
// returns the first pick of a sequence it accepts. It changes the spaces of the board it is
// given, so it must only ever be given a copy.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "puzzle/blocks/IFieldBlocksController.h"
#include "puzzle/model/Field.h"

class MoveFinder {
 public:
  struct FoundPlace {
    ::Cell* Cell = nullptr;
  };

  // Without a blocker map, one is built for the board.
  MoveFinder(Field& field, IFieldBlocksController* blocksController);

  std::optional<FoundPlace> CalculateMoves(int foundMatches);

  bool CalculateMoves(int matchesLeft, std::vector<FoundPlace>& moves, std::vector<Cell*>& hand);
  std::vector<FoundPlace> GetOpened(const std::unordered_set<const Cell*>& ignore, int maxFound) const;
  bool TryMatchOpened(const std::vector<FoundPlace>& opened, std::vector<FoundPlace>& moves,
                      int& matchesLeft);
  bool ClearMatching(std::vector<Cell*>& hand);

 private:
  Field& _field;
  std::unique_ptr<IFieldBlocksController> _ownBlocks;
  IFieldBlocksController* _blocksController;
};
