#include "remote/server/RemoteLoaderTexture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace Server {

TexturePtr DecodeTexture(const std::vector<uint8_t>& bytes, long long maxPixels) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) return nullptr;
  const long long pixels = static_cast<long long>(decoded->w) * decoded->h;
  if (decoded->w <= 0 || decoded->h <= 0 || pixels > maxPixels) {
    SDL_FreeSurface(decoded);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return nullptr;
  engine::RgbaImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<size_t>(pixels));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(&image.pixels[static_cast<size_t>(y) * rgba->w], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return std::make_shared<LoadedTexture>(std::move(image));
}

const engine::Texture* LoadedTexture::TextureFor(engine::Renderer& renderer) {
  if (_texture) return _texture.get();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(_image.pixels.data(), _image.width, _image.height, 32,
                                                            _image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  _texture = renderer.CreateTexture(surface);
  SDL_FreeSurface(surface);
  return _texture.get();
}

engine::Sprite LoadedTexture::WholeSprite() const {
  engine::Sprite sprite;
  sprite.texture = _texture.get();
  sprite.region = SDL_Rect{0, 0, _image.width, _image.height};
  return sprite;
}

}  // namespace Server
