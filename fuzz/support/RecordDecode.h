#pragma once
// The data-file reader under fuzzing: arbitrary bytes sealed in a valid envelope of a record
// type (so the decoder is reached past the checksum), and a decode whose result must encode and
// decode again; a refusal must say why.
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// A container kept behind a pointer in its file (an object record). What decodes is given to
// check(read, readBack) after it was encoded and decoded again, and a second encoding must give the
// same bytes as the first. Returns what decoded (null when refused or stored empty).
template <class T, class Check>
std::unique_ptr<T> TryObjectRecord(std::span<const uint8_t> file, Check check) {
  DataFiles::ObjectRecord<T> read;
  std::string error;
  if (!Serializer::Decode(file, read, error)) {
    if (error.empty()) std::abort();
    return nullptr;
  }
  if (!read.Record) return nullptr;
  std::vector<uint8_t> again;
  if (!Serializer::Encode(DataFiles::ObjectView<T>{read.Record.get()}, again, error)) std::abort();
  DataFiles::ObjectRecord<T> back;
  if (!Serializer::Decode(std::span<const uint8_t>(again), back, error) || !back.Record) std::abort();
  std::vector<uint8_t> third;
  if (!Serializer::Encode(DataFiles::ObjectView<T>{back.Record.get()}, third, error)) std::abort();
  if (third != again) std::abort();
  check(*read.Record, *back.Record);
  return std::move(read.Record);
}

}  // namespace fuzz_support
