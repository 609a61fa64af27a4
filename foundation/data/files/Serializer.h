#pragma once
// The one reader and writer of the game's data files. Each file holds one record: an envelope
// (see Envelope.h) around the record in cereal's portable binary layout. The record type and its
// schema are fixed by the reading code (RecordType<T>), never taken from the file. A write goes
// through a temporary file and an atomic rename; a read never fails towards the caller: a missing
// file answers the default silently, a damaged, truncated, foreign or empty one answers the
// default and logs why.
//
// A record type joins by giving itself an archive function and a type tag:
//   struct LevelRecord { int32_t Stars; template <class A> void serialize(A& ar) { ar(Stars); } };
//   template <> struct DataFiles::RecordType<LevelRecord> {
//     static constexpr uint32_t Tag = DataFiles::FourCC("LVLR");
//     static constexpr uint16_t Schema = 1;
//   };
// Object records are written from a reference (SerializeObject) and read as std::unique_ptr<T>
// (ObjectRecord); a stored empty pointer reads as none.
#include <cereal/archives/portable_binary.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <exception>
#include <memory>
#include <ostream>
#include <span>
#include <streambuf>
#include <string>
#include <vector>

#include "engine/files/FileIO.h"
#include "foundation/data/files/BoundedInputArchive.h"
#include "foundation/data/files/Envelope.h"

namespace DataFiles {

template <class T>
struct RecordType;  // Tag and Schema of each saved record type

template <class T>
struct RecordType<std::unique_ptr<T>> : RecordType<T> {};

// Writes an object record held elsewhere in the very layout of std::unique_ptr<T>.
template <class T>
struct ObjectView {
  const T* Record = nullptr;
  template <class Archive>
  void save(Archive& ar) const {
    ar(static_cast<uint8_t>(Record ? 1 : 0));
    if (Record) ar(*Record);
  }
};
template <class T>
struct RecordType<ObjectView<T>> : RecordType<T> {};

// Reads that layout back into a new T, read as itself: cereal would take a std::unique_ptr of a
// type with virtual functions (every server record) for a registered polymorphic pointer.
template <class T>
struct ObjectRecord {
  std::unique_ptr<T> Record;
  template <class Archive>
  void load(Archive& ar) {
    uint8_t present = 0;
    ar(present);
    if (present > 1) throw cereal::Exception("bad record flag");
    if (!present) return;
    auto record = std::make_unique<T>();
    ar(*record);
    Record = std::move(record);
  }
};
template <class T>
struct RecordType<ObjectRecord<T>> : RecordType<T> {};

namespace detail {

// Appends what the archive writes straight to the file image.
class AppendBuffer : public std::streambuf {
 public:
  explicit AppendBuffer(std::vector<uint8_t>& bytes) : _bytes(bytes) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) _bytes.push_back(static_cast<uint8_t>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    _bytes.insert(_bytes.end(), reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n);
    return n;
  }

 private:
  std::vector<uint8_t>& _bytes;
};

engine::IoResult WriteRecordFile(const std::string& path, std::span<const uint8_t> bytes);
// False when the file is missing (nothing logged) or unreadable (logged).
bool ReadRecordFile(const std::string& path, std::vector<uint8_t>& bytes);
void LogSerializeError(const std::string& path, const std::string& error);
void LogDeserializeError(const std::string& path, const std::string& error);

}  // namespace detail
}  // namespace DataFiles

class Serializer {
 public:
  // Nothing to create: every call is independent, so calls on different files may overlap.
  static void Initialize() {}

  // The whole file image of a record.
  template <class T>
  static bool Encode(const T& record, std::vector<uint8_t>& out, std::string& error) {
    using Type = DataFiles::RecordType<T>;
    out.clear();
    out.resize(DataFiles::Envelope::HeaderSize);
    try {
      DataFiles::detail::AppendBuffer buffer(out);
      std::ostream stream(&buffer);
      {
        cereal::PortableBinaryOutputArchive archive(
            stream, cereal::PortableBinaryOutputArchive::Options::LittleEndian());
        archive(record);
      }
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    if (out.size() - DataFiles::Envelope::HeaderSize > DataFiles::Envelope::MaxPayload) {
      error = "record of " + std::to_string(out.size()) + " bytes is beyond the file limit";
      return false;
    }
    DataFiles::Envelope::Seal(out, Type::Tag, Type::Schema);
    return true;
  }

  // Reads a record from a whole file image; on failure `out` is left as it was.
  template <class T>
  static bool Decode(std::span<const uint8_t> file, T& out, std::string& error) {
    using Type = DataFiles::RecordType<T>;
    std::span<const uint8_t> payload;
    if (!DataFiles::Envelope::Open(file, Type::Tag, Type::Schema, payload, error)) return false;
    try {
      DataFiles::BoundedInputArchive archive(payload.data(), payload.size());
      T record{};
      archive(record);
      if (archive.Remaining() != 0) {
        error = std::to_string(archive.Remaining()) + " bytes left after the record";
        return false;
      }
      out = std::move(record);
      return true;
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
  }

  // Writes the record to path atomically. The result says whether the new record is on disk;
  // on failure the file under path is the old one (or absent, if it never existed).
  template <class T>
  static engine::IoResult Serialize(const std::string& path, const T& record) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Encode(record, bytes, error)) {
      DataFiles::detail::LogSerializeError(path, error);
      return engine::IoResult::Fail(error);
    }
    return DataFiles::detail::WriteRecordFile(path, bytes);
  }

  // An object record given by reference; reads back as std::unique_ptr<T>.
  template <class T>
  static engine::IoResult SerializeObject(const std::string& path, const T* record) {
    return Serialize(path, DataFiles::ObjectView<T>{record});
  }

  template <class T>
  static T Deserialize(const std::string& path, T _default) {
    std::vector<uint8_t> bytes;
    if (!DataFiles::detail::ReadRecordFile(path, bytes)) return _default;
    T record{};
    std::string error;
    if (!Decode(std::span<const uint8_t>(bytes), record, error)) {
      DataFiles::detail::LogDeserializeError(path, error);
      return _default;
    }
    return record;
  }
};
