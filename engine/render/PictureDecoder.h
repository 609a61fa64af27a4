#pragma once
// Pictures from outside (server files, their cached copies): PNG and JPEG only, sized from their
// header before anything is decoded, so that a few hundred bytes claiming a huge picture cannot
// make the decoder allocate gigabytes. Decoding is safe on any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/PngFile.h"

namespace engine {

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0;
  int height = 0;
};

struct PictureLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  size_t maxBytes = 16u * 1024u * 1024u;
};

// Format and size from the first bytes of a PNG (its IHDR chunk) or a JPEG (its first frame
// header); none when the bytes start no picture of either kind or the size cannot be read.
std::optional<PictureHeader> ReadPictureHeader(std::span<const uint8_t> bytes);

// The header is checked against the limits first (none when the file is longer than maxBytes or
// the picture wider or taller than allowed, without decoding); then the picture is decoded with
// its own format's decoder into RGBA pixels. None when it does not decode or comes out in
// another size than its header said.
std::optional<RgbaImage> DecodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits = {});

}  // namespace engine
