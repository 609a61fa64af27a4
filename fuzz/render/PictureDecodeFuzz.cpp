// Pictures from outside: the header check and the decode behind it. Whatever comes in, the
// decoder must not crash, and a picture it returns must match its header and the limits.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/render/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  // Smaller than the game's limits, so that each run stays quick; the rules are the same.
  const engine::PictureLimits limits{512, 512, 64 * 1024};
  const auto header = engine::ReadPictureHeader(bytes);
  const auto image = engine::DecodePicture(bytes, limits);
  if (!image) return 0;
  if (!header || header->width != image->width || header->height != image->height) std::abort();
  if (image->width > limits.maxWidth || image->height > limits.maxHeight || size > limits.maxBytes)
    std::abort();
  if (image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height))
    std::abort();
  return 0;
}
