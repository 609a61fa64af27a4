// The readers of the level record and the saved board on arbitrary bytes: as a whole file
// (envelope first), and as a payload inside a valid envelope, so the decoders themselves are
// reached past the checksum. Whatever decodes must encode back to the same bytes, and a board
// read back never carries a timer that is no number.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "progression/progress/LevelInfo.h"
#include "progression/progress/LevelProgress.h"

namespace {

template <class T>
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(DataFiles::Envelope::HeaderSize);
  file.insert(file.end(), data, data + size);
  DataFiles::Envelope::Seal(file, DataFiles::RecordType<T>::Tag, DataFiles::RecordType<T>::Schema);
  return file;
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
  std::vector<uint8_t> third;
  if (!Serializer::Encode(back, third, error) || third != again) std::abort();
  check(record);
}

void CheckRecord(const Progress::LevelInfo& record) {
  if (record.Valid) std::abort();  // the flag is never read from a file
}

void CheckBoard(const LevelProgress& board) {
  if (board.Valid || !std::isfinite(board.Timer) || !std::isfinite(board.TimerAnalytics)) std::abort();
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
