// The readers of the level record and the saved board on arbitrary bytes: as a whole file
// (envelope first), and as a payload inside a valid envelope, so the decoders themselves are
// reached past the checksum. Whatever decodes must encode back to the same bytes, and a board
// read back never carries a timer that is no number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/support/RecordDecode.h"
#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;

void CheckRecord(const Progress::LevelInfo& record, const Progress::LevelInfo& back) {
  if (record.Valid || !SameBytes(record, back)) std::abort();  // the flag is never read from a file
}

void CheckBoard(const LevelProgress& board, const LevelProgress& back) {
  if (board.Valid || !std::isfinite(board.Timer) || !std::isfinite(board.TimerAnalytics)) std::abort();
  if (!SameBytes(board, back)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> raw(data, size);
  TryDecode<Progress::LevelInfo>(raw, CheckRecord);
  TryDecode<LevelProgress>(raw, CheckBoard);
  const std::vector<uint8_t> record = Sealed<Progress::LevelInfo>(data, size);
  TryDecode<Progress::LevelInfo>(std::span<const uint8_t>(record), CheckRecord);
  const std::vector<uint8_t> board = Sealed<LevelProgress>(data, size);
  TryDecode<LevelProgress>(std::span<const uint8_t>(board), CheckBoard);
  return 0;
}
