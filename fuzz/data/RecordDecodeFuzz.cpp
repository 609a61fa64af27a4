// The data-file reader on arbitrary bytes: as a whole file (envelope first), and as a payload
// inside a valid envelope, so the record decoder itself is reached past the checksum. Whatever
// decodes must encode back to bytes that decode to the same record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "foundation/data/files/Serializer.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

template <class T>
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(DataFiles::Envelope::HeaderSize);
  file.insert(file.end(), data, data + size);
  DataFiles::Envelope::Seal(file, DataFiles::RecordType<T>::Tag, DataFiles::RecordType<T>::Schema);
  return file;
}

bool Same(const SampleRecords::LevelProgress& a, const SampleRecords::LevelProgress& b) {
  // Bytes, not ==: a NaN timer read back is still the same record.
  std::vector<uint8_t> x, y;
  std::string e;
  return Serializer::Encode(a, x, e) && Serializer::Encode(b, y, e) && x == y;
}

template <class T, class Check>
void TryDecode(std::span<const uint8_t> file, Check check) {
  T record{};
  std::string error;
  if (!Serializer::Decode(file, record, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  std::vector<uint8_t> again;
  if (!Serializer::Encode(record, again, error)) std::abort();
  T back{};
  if (!Serializer::Decode(std::span<const uint8_t>(again), back, error)) std::abort();
  check(record, back);
}

void CheckBoard(const SampleRecords::LevelProgress& a, const SampleRecords::LevelProgress& b) {
  if (!Same(a, b)) std::abort();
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
