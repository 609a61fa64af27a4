/*
 * Fills a surface with one colour, encodes it straight into a memory buffer, and trims that buffer
 * to the bytes written; any failure throws.
 */
#include "tests/support/pictures/TestPictures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <mutex>
#include <stdexcept>

#include "engine/render/PngFile.h"
#include "engine/render/Texture.h"

namespace test_support {

std::vector<uint8_t> EncodePicture(PictureKind kind, int width, int height, engine::Color32 colour) {
  engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw std::runtime_error("no surface");
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, colour.r, colour.g, colour.b, colour.a));
  // Room for any of the three encodings of such a plain picture.
  std::vector<uint8_t> buffer(static_cast<size_t>(width) * height * 4 + 4096);
  // The stream writes into the buffer's own storage, so the buffer must not be resized until the
  // stream is closed. For 100 x 50 pixels it has 24096 bytes.
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  int failed = 0;
  {
    std::lock_guard lock(engine::ImageCodecLock());
    switch (kind) {
      case PictureKind::Png:
        failed = IMG_SavePNG_RW(surface.get(), rw, 0);
        break;
      case PictureKind::Jpeg:
        failed = IMG_SaveJPG_RW(surface.get(), rw, 0, 90);
        break;
      case PictureKind::Bmp:
        failed = SDL_SaveBMP_RW(surface.get(), rw, 0);
        break;
    }
  }
  // The write position is the encoded size and must be read before the close. The check comes
  // after it, so a failed encoding also frees the stream.
  const Sint64 size = SDL_RWtell(rw);
  SDL_RWclose(rw);
  if (failed != 0 || size <= 0) throw std::runtime_error("encoding failed");
  buffer.resize(static_cast<size_t>(size));
  return buffer;
}

}  // namespace test_support
