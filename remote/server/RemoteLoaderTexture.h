#pragma once
// The file loader for pictures: bytes are decoded into pixels (PNG, JPEG and the other formats
// SDL_image reads) and kept with the texture made from them on first draw. A picture that does
// not decode, or is larger than MaxPixels, gives none and is not cached.
#include <memory>
#include <vector>

#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "remote/server/RemoteLoader.h"

namespace Server {

class LoadedTexture {
 public:
  explicit LoadedTexture(engine::RgbaImage image) : _image(std::move(image)) {}
  int Width() const { return _image.width; }
  int Height() const { return _image.height; }
  const engine::RgbaImage& Pixels() const { return _image; }
  // The texture on this renderer, made once (main thread).
  const engine::Texture* TextureFor(engine::Renderer& renderer);
  // A sprite over the whole texture (invalid until TextureFor made one).
  engine::Sprite WholeSprite() const;

 private:
  engine::RgbaImage _image;
  std::unique_ptr<engine::Texture> _texture;
};
using TexturePtr = std::shared_ptr<LoadedTexture>;

// Decodes a picture; none when it does not decode or has more than maxPixels.
TexturePtr DecodeTexture(const std::vector<uint8_t>& bytes, long long maxPixels);

template <class KeyType>
class RemoteLoaderTexture : public RemoteLoader<KeyType, TexturePtr> {
 public:
  static constexpr long long MaxPixels = 4096LL * 4096LL;
  using RemoteLoader<KeyType, TexturePtr>::RemoteLoader;

 protected:
  TexturePtr Convert(const std::vector<uint8_t>& bytes) override { return DecodeTexture(bytes, MaxPixels); }
};

}  // namespace Server
