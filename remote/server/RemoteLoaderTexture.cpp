/*
 * Turns decoded pixels into a drawable texture on demand, keeps that texture for later draws, and
 * supplies the blank pixel that stands in for pictures without usable data.
 */
#include "remote/server/RemoteLoaderTexture.h"

#include <SDL2/SDL.h>

namespace Server {

engine::RgbaImage PlaceholderPicture() {
  engine::RgbaImage image;
  image.width = 1;
  image.height = 1;
  image.pixels.assign(1, engine::Color32(0, 0, 0, 0));
  return image;
}

const engine::Texture* LoadedTexture::TextureFor(engine::Renderer& renderer) {
  if (_texture) return _texture.get();
  // The surface borrows _image's pixel buffer instead of copying it, so the pixels must stay in
  // place until the surface is freed. One row is width * 4 bytes: 40 for a picture 10 wide.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(_image.pixels.data(), _image.width, _image.height,
                                                            32, _image.width * 4, SDL_PIXELFORMAT_RGBA32);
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
