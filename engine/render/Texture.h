#pragma once
// An owned SDL texture and a sprite: a region of a texture with nine-slice borders.
#include <SDL2/SDL.h>

#include <memory>

#include "engine/math/Vector.h"

namespace engine {

class Texture {
 public:
  Texture(SDL_Texture* texture, int width, int height) : _texture(texture), _width(width), _height(height) {}
  ~Texture() {
    if (_texture) SDL_DestroyTexture(_texture);
  }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  SDL_Texture* Native() const { return _texture; }
  int Width() const { return _width; }
  int Height() const { return _height; }

 private:
  SDL_Texture* _texture;
  int _width;
  int _height;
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
    return texture == o.texture && region.x == o.region.x && region.y == o.region.y && region.w == o.region.w &&
           region.h == o.region.h;
  }
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const {
    if (s) SDL_FreeSurface(s);
  }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A new 32-bit RGBA surface (ARGB8888 in memory order of the platform), cleared to transparent.
SurfacePtr CreateRgbaSurface(int width, int height);

}  // namespace engine
