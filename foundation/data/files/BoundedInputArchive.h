#pragma once
// Reads cereal's portable binary layout from bytes in memory, as cereal's own portable reader
// does, with one difference that matters for files from disk: every container size is checked
// against the bytes that remain before anything is allocated, so a few damaged bytes cannot ask
// for gigabytes. Values are read whole or not at all; a short record throws cereal::Exception.
#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace DataFiles {

class BoundedInputArchive : public cereal::InputArchive<BoundedInputArchive, cereal::AllowEmptyClassElision> {
 public:
  BoundedInputArchive(const uint8_t* data, size_t size)
      : cereal::InputArchive<BoundedInputArchive, cereal::AllowEmptyClassElision>(this),
        _data(data),
        _size(size) {
    uint8_t streamLittleEndian = 0;
    LoadBinary<1>(&streamLittleEndian, 1);
    if (streamLittleEndian > 1) throw cereal::Exception("bad byte-order mark");
    _swap = streamLittleEndian != cereal::portable_binary_detail::is_little_endian();
  }

  template <size_t DataSize>
  void LoadBinary(void* out, size_t size) {
    if (size > Remaining()) {
      throw cereal::Exception("record ends after " + std::to_string(_size) + " bytes, " +
                              std::to_string(size) + " more needed at " + std::to_string(_position));
    }
    if (size == 0) return;  // an empty array has no storage to copy into
    std::memcpy(out, _data + _position, size);
    _position += size;
    if (_swap && DataSize > 1) {
      auto* bytes = static_cast<uint8_t*>(out);
      for (size_t i = 0; i + DataSize <= size; i += DataSize) {
        cereal::portable_binary_detail::swap_bytes<DataSize>(bytes + i);
      }
    }
  }

  size_t Remaining() const { return _size - _position; }

  // A stored count of n elements needs at least n bytes after it (no element is stored in fewer).
  void CheckCount(uint64_t count) const {
    if (count > Remaining()) {
      throw cereal::Exception("container of " + std::to_string(count) + " elements in " +
                              std::to_string(Remaining()) + " remaining bytes");
    }
  }

 private:
  const uint8_t* _data;
  size_t _size;
  size_t _position = 0;
  bool _swap = false;
};

template <class T>
inline std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>> CEREAL_LOAD_FUNCTION_NAME(
    BoundedInputArchive& ar, T& t) {
  static_assert(!std::is_floating_point_v<T> || std::numeric_limits<T>::is_iec559, "IEEE 754 reals only");
  ar.template LoadBinary<sizeof(T)>(&t, sizeof(T));
}

// A byte other than 0 or 1 is no bool: the record is damaged.
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedInputArchive& ar, bool& t) {
  uint8_t byte = 0;
  ar.template LoadBinary<1>(&byte, 1);
  if (byte > 1) throw cereal::Exception("bad bool byte");
  t = byte == 1;
}

template <class T>
inline void CEREAL_SERIALIZE_FUNCTION_NAME(BoundedInputArchive& ar, cereal::NameValuePair<T>& t) {
  ar(t.value);
}

template <class T>
inline void CEREAL_SERIALIZE_FUNCTION_NAME(BoundedInputArchive& ar, cereal::SizeTag<T>& t) {
  uint64_t count = 0;
  ar.template LoadBinary<sizeof(count)>(&count, sizeof(count));
  ar.CheckCount(count);
  t.size = static_cast<std::remove_reference_t<T>>(count);
}

template <class T>
inline void CEREAL_LOAD_FUNCTION_NAME(BoundedInputArchive& ar, cereal::BinaryData<T>& bd) {
  using TT = std::remove_pointer_t<T>;
  ar.template LoadBinary<sizeof(TT)>(bd.data, static_cast<size_t>(bd.size));
}

}  // namespace DataFiles

// Records are written with cereal's portable binary writer and read back with the reader above.
namespace cereal::traits::detail {
template <>
struct get_output_from_input<DataFiles::BoundedInputArchive> {
  using type = cereal::PortableBinaryOutputArchive;
};
}  // namespace cereal::traits::detail
