#pragma once
// An owned SDL texture and a sprite: a region of a texture with nine-slice borders.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

#include "engine/math/Vector.h"

namespace engine {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const {
    if (s) SDL_FreeSurface(s);
  }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height) : _texture(texture), _width(width), _height(height) {
    static uint64_t next = 0;
    _id = ++next;
  }
  ~Texture() {
    if (_texture) SDL_DestroyTexture(_texture);
  }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* Native() const { return _texture; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Unique for the life of the process (cache keys outlive textures safely).
  uint64_t Id() const { return _id; }
  // The pixels the texture was made from, kept by software renderers to pre-scale copies.
  SDL_Surface* Pixels() const { return _pixels.get(); }
  void KeepPixels(SurfacePtr pixels) { _pixels = std::move(pixels); }
  // Every pixel fully opaque: drawn without blending when not faded.
  bool Opaque() const { return _opaque; }
  void SetOpaque(bool opaque) { _opaque = opaque; }

 private:
  SDL_Texture* _texture;
  int _width;
  int _height;
  uint64_t _id = 0;
  SurfacePtr _pixels;
  bool _opaque = false;
};

// Nine-slice borders in texture pixels.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

// A picture: a region of a texture (pixels, y down as in the texture), with borders for sliced
// drawing. Sprites are plain values; the texture belongs to whoever made it (a SpriteLibrary).
struct Sprite {
  const Texture* texture = nullptr;
  SDL_Rect region{0, 0, 0, 0};
  SpriteBorder border;
  // Texture pixels per canvas unit for sliced borders: a 2x-drawn panel uses 2.
  float pixelsPerUnit = 1;

  bool IsValid() const { return texture != nullptr && region.w > 0 && region.h > 0; }
  Vector2 Size() const { return {static_cast<float>(region.w), static_cast<float>(region.h)}; }
  bool operator==(const Sprite& o) const {
    return texture == o.texture && region.x == o.region.x && region.y == o.region.y &&
           region.w == o.region.w && region.h == o.region.h;
  }
};

// A new 32-bit RGBA surface (ARGB8888 in memory order of the platform), cleared to transparent.
SurfacePtr CreateRgbaSurface(int width, int height);

}  // namespace engine
