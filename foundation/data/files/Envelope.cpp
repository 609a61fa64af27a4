/*
 * Puts a checked header in front of a record and verifies it on reading. Seal fills the header in
 * a buffer whose payload already starts at HeaderSize, and Open tests the same fields before it
 * hands the payload out. Both take the checksum over the first 16 bytes and then the payload,
 * leaving out the checksum's own field at offset 16.
 */
#include "foundation/data/files/Envelope.h"

#include <array>
#include <cstring>

namespace DataFiles {
namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shifts, one for each bit of the index. For 128 the set bit reaches the bottom after
      // seven, so the eighth leaves 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// Low byte first whatever the processor: 0x1234 is stored as 34 12.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
  // Widened before shifting, since a byte promoted to int could overflow at 24 bits.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

std::string TagText(uint32_t tag) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>(tag >> (8 * i));
    s += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return s;
}

}  // namespace

// The inversion on entry undoes the one on return, so passing in an earlier result continues it as
// if both ranges were one.
uint32_t Envelope::Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  const auto& table = CrcTable();
  crc = ~crc;
  for (uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

// The buffer must hold at least HeaderSize bytes, or the length below wraps around.
void Envelope::Seal(std::vector<uint8_t>& bytes, uint32_t typeTag, uint16_t schemaVersion) {
  uint8_t* h = bytes.data();
  std::memcpy(h, Magic, 4);
  Put16(h + 4, FormatVersion);
  Put16(h + 6, schemaVersion);
  Put32(h + 8, typeTag);
  Put32(h + 12, static_cast<uint32_t>(bytes.size() - HeaderSize));
  std::span<const uint8_t> all(bytes);
  uint32_t crc = Crc32(all.subspan(0, 16));
  crc = Crc32(all.subspan(HeaderSize), crc);
  Put32(h + 16, crc);
}

// The payload is a view into file, usable only while those bytes live, and is left unset on
// failure.
bool Envelope::Open(std::span<const uint8_t> file, uint32_t typeTag, uint16_t schemaVersion,
                    std::span<const uint8_t>& payload, std::string& error) {
  if (file.empty()) {
    error = "empty file";
    return false;
  }
  if (file.size() < HeaderSize) {
    error = "file of " + std::to_string(file.size()) + " bytes is shorter than its header";
    return false;
  }
  const uint8_t* h = file.data();
  if (std::memcmp(h, Magic, 4) != 0) {
    error = "not a data file of this game";
    return false;
  }
  if (Get16(h + 4) != FormatVersion) {
    error = "unknown format version " + std::to_string(Get16(h + 4));
    return false;
  }
  if (Get32(h + 8) != typeTag) {
    error = "holds a record of type " + TagText(Get32(h + 8)) + ", expected " + TagText(typeTag);
    return false;
  }
  if (Get16(h + 6) != schemaVersion) {
    error = "record schema " + std::to_string(Get16(h + 6)) + ", expected " + std::to_string(schemaVersion);
    return false;
  }
  const uint32_t length = Get32(h + 12);
  if (length > MaxPayload) {
    error = "payload length " + std::to_string(length) + " is beyond the limit";
    return false;
  }
  // The match is exact, so both a cut-off file and extra bytes at the end are refused.
  if (length != file.size() - HeaderSize) {
    error = "payload length " + std::to_string(length) + " but " + std::to_string(file.size() - HeaderSize) +
            " bytes present";
    return false;
  }
  uint32_t crc = Crc32(file.subspan(0, 16));
  crc = Crc32(file.subspan(HeaderSize), crc);
  if (crc != Get32(h + 16)) {
    error = "checksum mismatch";
    return false;
  }
  payload = file.subspan(HeaderSize);
  return true;
}

}  // namespace DataFiles
