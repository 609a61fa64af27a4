#pragma once
// Pictures of one colour encoded in memory, the way a server would send them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace test_support {

enum class PictureKind { Png, Jpeg, Bmp };

std::vector<uint8_t> EncodePicture(PictureKind kind, int width, int height,
                                   engine::Color32 colour = engine::Color32(200, 10, 10, 255));
inline std::string AsText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace test_support
