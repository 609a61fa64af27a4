// The data-file reader on arbitrary bytes: as a whole file (envelope first), and as a payload
// inside a valid envelope, so the record decoder itself is reached past the checksum. Whatever
// decodes must encode back to bytes that decode to the same record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "fuzz/support/RecordDecode.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

using fuzz_support::SameBytes;
using fuzz_support::Sealed;
using fuzz_support::TryDecode;

void CheckBoard(const SampleRecords::LevelProgress& a, const SampleRecords::LevelProgress& b) {
  if (!SameBytes(a, b)) std::abort();
}
void CheckChests(const std::unique_ptr<SampleRecords::ChestList>& a,
                 const std::unique_ptr<SampleRecords::ChestList>& b) {
  if ((a == nullptr) != (b == nullptr) || (a && !(*a == *b))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Board = SampleRecords::LevelProgress;
  using Chests = std::unique_ptr<SampleRecords::ChestList>;
  std::span<const uint8_t> raw(data, size);
  TryDecode<Board>(raw, CheckBoard);
  TryDecode<Chests>(raw, CheckChests);
  const std::vector<uint8_t> board = Sealed<Board>(data, size);
  TryDecode<Board>(std::span<const uint8_t>(board), CheckBoard);
  const std::vector<uint8_t> chests = Sealed<SampleRecords::ChestList>(data, size);
  TryDecode<Chests>(std::span<const uint8_t>(chests), CheckChests);
  return 0;
}
