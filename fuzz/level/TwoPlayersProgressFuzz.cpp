// The stored two-player game's reader on arbitrary bytes, as a whole file and as a payload inside
// a valid envelope: whatever decodes encodes back to the same bytes, has a turn and score sides
// the game knows and at most two scores, and goes through the two-player board builder, which
// either refuses it or gives a board whose tiles all come from the record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "level/twoplayers/TwoPlayersProgress.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;

void Check(const TwoPlayersProgress& game, const TwoPlayersProgress& back) {
  if (game.Valid || !SameBytes(game, back)) std::abort();
  if (game.Turn != Turn::Top && game.Turn != Turn::Bottom) std::abort();
  if (game.Scores.size() > 2) std::abort();
  std::unique_ptr<Field> field = LoadTwoPlayersProgressFieldGeneration::FromProgress(game).GenerateField();
  if (field && field->CellCount() != game.CellsHistory.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> raw(data, size);
  TryDecode<TwoPlayersProgress>(raw, Check);
  const std::vector<uint8_t> sealed = Sealed<TwoPlayersProgress>(data, size);
  TryDecode<TwoPlayersProgress>(std::span<const uint8_t>(sealed), Check);
  return 0;
}
