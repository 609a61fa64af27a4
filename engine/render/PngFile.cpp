/*
 * Moves pictures between files, SDL surfaces and plain RGBA vectors. The vector overload of
 * WritePng checks and copies its pixels into a surface, then hands that to the surface overload,
 * which does the saving. ReadPng runs the other way and ends in SurfaceToRgba, whose rows are
 * packed without padding. The codec lock is held just around the SDL_image calls; copying,
 * converting and renaming run outside it.
 */
#include "engine/render/PngFile.h"

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine {

std::mutex& ImageCodecLock() {
  static std::mutex lock;
  return lock;
}

bool WritePng(const std::string& path, SDL_Surface* surface) {
  if (!surface || path.empty()) return false;
  const std::string temp = path + ".tmp";
  int saved = 0;
  {
    std::lock_guard lock(ImageCodecLock());
    saved = IMG_SavePNG(surface, temp.c_str());
  }
  // A failed save may leave part of a file behind, so the temporary one is removed; the target has
  // not been touched yet.
  if (saved != 0) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool WritePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    return false;
  SurfacePtr s = CreateRgbaSurface(image.width, image.height);
  if (!s) return false;
  // Row by row, because a surface's pitch may be wider than width * 4 bytes.
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                image.pixels.data() + static_cast<size_t>(y) * image.width,
                static_cast<size_t>(image.width) * 4);
  }
  return WritePng(path, s.get());
}

std::optional<RgbaImage> ReadPng(const std::string& path, long long maxPixels) {
  SDL_Surface* loaded = nullptr;
  {
    std::lock_guard lock(ImageCodecLock());
    loaded = IMG_Load(path.c_str());
  }
  if (!loaded) return std::nullopt;
  SurfacePtr owner(loaded);
  // Multiplied in 64 bits: 65536 x 65536 would overflow an int.
  if (static_cast<long long>(loaded->w) * loaded->h > maxPixels) return std::nullopt;
  return SurfaceToRgba(loaded);
}

std::optional<RgbaImage> SurfaceToRgba(SDL_Surface* surface) {
  if (!surface || surface->w <= 0 || surface->h <= 0) return std::nullopt;
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return std::nullopt;
  RgbaImage out;
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(out.width) * 4);
  }
  return out;
}

}  // namespace engine
