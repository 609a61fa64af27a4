#include "engine/render/PictureDecoder.h"

#include <SDL2/SDL_image.h>

#include <climits>
#include <mutex>

#include "engine/render/Texture.h"

namespace engine {
namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t BigEndian16(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// The signature, then the IHDR chunk, which a PNG must begin with: length 13, "IHDR", width,
// height (each 1 to 2^31 - 1).
std::optional<PictureHeader> ReadPngHeader(std::span<const uint8_t> b) {
  static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 24) return std::nullopt;
  for (size_t i = 0; i < sizeof Signature; ++i) {
    if (b[i] != Signature[i]) return std::nullopt;
  }
  if (BigEndian32(&b[8]) != 13 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return std::nullopt;
  const uint32_t width = BigEndian32(&b[16]);
  const uint32_t height = BigEndian32(&b[20]);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return PictureHeader{PictureFormat::Png, static_cast<int>(width), static_cast<int>(height)};
}

// Walks the marker segments after SOI up to the first frame header (SOF0 to SOF15 but DHT, JPG
// and DAC), which gives the size. Anything the walk cannot follow (bytes between segments, a
// scan or the end before any frame header, a truncated segment) is no header.
std::optional<PictureHeader> ReadJpegHeader(std::span<const uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at < b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    while (at < b.size() && b[at] == 0xFF) ++at;  // fill bytes
    if (at >= b.size()) return std::nullopt;
    const uint8_t marker = b[at++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length of their own
    if (marker == 0xD9 || marker == 0xDA || marker == 0x00) return std::nullopt;
    if (at + 2 > b.size()) return std::nullopt;
    const size_t length = BigEndian16(&b[at]);
    if (length < 2 || at + length > b.size()) return std::nullopt;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8) return std::nullopt;
      const int height = BigEndian16(&b[at + 3]);
      const int width = BigEndian16(&b[at + 5]);
      if (width == 0 || height == 0) return std::nullopt;  // a height given later (DNL) is not taken
      return PictureHeader{PictureFormat::Jpeg, width, height};
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::span<const uint8_t> bytes) {
  if (auto png = ReadPngHeader(bytes)) return png;
  return ReadJpegHeader(bytes);
}

std::optional<RgbaImage> DecodePicture(std::span<const uint8_t> bytes, const PictureLimits& limits) {
  if (bytes.empty() || bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
    return std::nullopt;
  }
  const std::optional<PictureHeader> header = ReadPictureHeader(bytes);
  if (!header || header->width > limits.maxWidth || header->height > limits.maxHeight) return std::nullopt;
  SurfacePtr decoded;
  {
    std::lock_guard lock(ImageCodecLock());
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    // The decoder of the format the header was read for, never SDL_image's own guess.
    decoded.reset(header->format == PictureFormat::Png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw));
    SDL_RWclose(rw);
  }
  if (!decoded || decoded->w != header->width || decoded->h != header->height) return std::nullopt;
  return SurfaceToRgba(decoded.get());
}

}  // namespace engine
