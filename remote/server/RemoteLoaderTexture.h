#pragma once
// The file loader for pictures: PNG and JPEG files, checked against their header (at most 4096 x
// 4096 pixels and the server's file cap) before they are decoded, and decoded on a worker thread.
// The texture object is made on the main thread, where its drawable copy is made on first draw.
// A picture that is refused or does not decode still gives a texture, a 1 x 1 transparent one,
// as the game's owners of these pictures expect; it is not cached.
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/PictureDecoder.h"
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

// What a picture that was refused or did not decode becomes.
engine::RgbaImage PlaceholderPicture();

template <class KeyType>
class RemoteLoaderTexture : public RemoteLoader<KeyType, TexturePtr, engine::RgbaImage> {
  using Base = RemoteLoader<KeyType, TexturePtr, engine::RgbaImage>;

 public:
  static constexpr int MaxSide = 4096;
  using Base::Base;

 protected:
  typename Base::Decoder MakeDecoder() const override {
    const engine::PictureLimits limits{MaxSide, MaxSide, this->Servers().GetLimits().MaxFileBytes};
    return [limits](const std::vector<uint8_t>& bytes) { return engine::DecodePicture(bytes, limits); };
  }
  TexturePtr Make(std::optional<engine::RgbaImage> decoded) override {
    return std::make_shared<LoadedTexture>(decoded ? std::move(*decoded) : PlaceholderPicture());
  }
};

}  // namespace Server
