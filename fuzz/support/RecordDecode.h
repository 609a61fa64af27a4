#pragma once
// The data-file reader under fuzzing: arbitrary bytes sealed in a valid envelope of a record
// type (so the decoder is reached past the checksum), and a decode whose result must encode and
// decode again; a refusal must say why.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "foundation/data/files/Serializer.h"

namespace fuzz_support {

template <class T>
std::vector<uint8_t> Sealed(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file(DataFiles::Envelope::HeaderSize);
  file.insert(file.end(), data, data + size);
  DataFiles::Envelope::Seal(file, DataFiles::RecordType<T>::Tag, DataFiles::RecordType<T>::Schema);
  return file;
}

// Compared as bytes, not with ==: a NaN read back is still the same record.
template <class T>
bool SameBytes(const T& a, const T& b) {
  std::vector<uint8_t> x, y;
  std::string e;
  return Serializer::Encode(a, x, e) && Serializer::Encode(b, y, e) && x == y;
}

// check(record, readBack) on what decoded.
template <class T, class Check>
void TryDecode(std::span<const uint8_t> file, Check check) {
  T record{};
  std::string error;
  if (!Serializer::Decode(file, record, error)) {
    if (error.empty()) std::abort();
    return;
  }
  std::vector<uint8_t> again;
  if (!Serializer::Encode(record, again, error)) std::abort();
  T back{};
  if (!Serializer::Decode(std::span<const uint8_t>(again), back, error)) std::abort();
  check(record, back);
}

}  // namespace fuzz_support
