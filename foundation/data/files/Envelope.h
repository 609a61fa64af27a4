#pragma once
// The frame around every data file: it names the record type and its schema and carries the
// payload's length and CRC, so that a foreign, truncated or damaged file is known before the
// payload decoder reads a byte of it.
//
//   offset  size  field
//        0     4  magic "ZDAT"
//        4     2  format version (1)
//        6     2  schema version of the record type
//        8     4  record type tag
//       12     4  payload length
//       16     4  CRC32 (IEEE) of bytes 0-15 and the payload
//       20     n  payload: the record in cereal's portable binary layout
// All numbers little-endian.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace DataFiles {

class Envelope {
 public:
  static constexpr uint8_t Magic[4] = {'Z', 'D', 'A', 'T'};
  static constexpr uint16_t FormatVersion = 1;
  static constexpr size_t HeaderSize = 20;
  // Our records are small; a larger length is damage, not data.
  static constexpr uint32_t MaxPayload = 16u * 1024u * 1024u;

  // Fills in the header before the payload that `bytes` already holds after HeaderSize bytes.
  static void Seal(std::vector<uint8_t>& bytes, uint32_t typeTag, uint16_t schemaVersion);
  // The payload inside, or false with the reason.
  static bool Open(std::span<const uint8_t> file, uint32_t typeTag, uint16_t schemaVersion,
                   std::span<const uint8_t>& payload, std::string& error);

  static uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
};

constexpr uint32_t FourCC(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}

}  // namespace DataFiles
