/*
 * Holds the part of the serializer that does not depend on the record type: moving whole file
 * images to and from the disk and logging what fails. The templates in Serializer.h encode before
 * WriteRecordFile and decode after ReadRecordFile.
 */
#include "foundation/data/files/Serializer.h"

#include "foundation/logging/DDebug.h"

namespace DataFiles::detail {

void LogSerializeError(const std::string& path, const std::string& error) {
  DDebug::LogErrorFormat("Serializer.Serialize path:{0}; error:{1}", path, error);
}

void LogDeserializeError(const std::string& path, const std::string& error) {
  DDebug::LogErrorFormat("Serializer.Deserialize path:{0}; error:{1}", path, error);
}

engine::IoResult WriteRecordFile(const std::string& path, std::span<const uint8_t> bytes) {
  engine::IoResult result = engine::FileIO::WriteAllBytesAtomic(path, bytes);
  if (!result) {
    // A failure flagged atReplace gets its own log text, which tells it from other write errors.
    if (result.atReplace) {
      DDebug::LogErrorFormat("Serializer.Serialize 2 path:{0}; error:{1}", path, result.error);
    } else {
      LogSerializeError(path, result.error);
    }
  }
  return result;
}

// The read limit comes to 20 + 16777216 + 1 = 16777237 bytes. Existence is tested first because a
// failed read is logged.
bool ReadRecordFile(const std::string& path, std::vector<uint8_t>& bytes) {
  if (!engine::FileIO::Exists(path)) return false;
  // One byte over the largest record tells a too-long file from a full one.
  engine::IoResult result =
      engine::FileIO::ReadAllBytes(path, bytes, Envelope::HeaderSize + Envelope::MaxPayload + 1);
  if (!result) {
    LogDeserializeError(path, result.error);
    return false;
  }
  return true;
}

}  // namespace DataFiles::detail
