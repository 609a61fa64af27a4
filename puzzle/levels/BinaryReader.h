/*
 * Both typed reads share one bounds-checked step that takes four bytes and advances the position,
 * so calls must follow the order of the data.
 */
#pragma once
// Little-endian reads of int32 and float32 from a block of bytes, never past its end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const uint8_t> bytes) : _bytes(bytes) {}

  bool ReadInt32(int32_t& value) {
    uint32_t raw;
    if (!ReadRaw(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
  }
  bool ReadSingle(float& value) {
    uint32_t raw;
    if (!ReadRaw(raw)) return false;
    std::memcpy(&value, &raw, sizeof value);
    return true;
  }
  size_t Remaining() const { return _bytes.size() - _position; }
  size_t Position() const { return _position; }

 private:
  bool ReadRaw(uint32_t& raw) {
    // A failed read leaves the position and the caller's value untouched.
    if (Remaining() < 4) return false;
    const uint8_t* p = _bytes.data() + _position;
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513 on a host of either byte order.
    raw = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
          (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    _position += 4;
    return true;
  }

  // Only a view: the bytes must outlive the reader.
  std::span<const uint8_t> _bytes;
  size_t _position = 0;
};
