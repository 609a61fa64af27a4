#pragma once
// Gives an image the picture of the platform the game was built for, when it first runs. This is
// the Google Play build: the iOS values are kept but never applied.
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace UI {

class PlatformImageChanger : public engine::Component {
 public:
  struct Pictures {
    const engine::Sprite* gpSprite = nullptr;
    engine::Image::Type gpImageType = engine::Image::Type::Simple;
    const engine::Sprite* iosSprite = nullptr;
    engine::Image::Type iosImageType = engine::Image::Type::Simple;
  };
  PlatformImageChanger() = default;
  // `image` is the target; the image on the same node when null.
  explicit PlatformImageChanger(Pictures pictures, engine::Image* image = nullptr)
      : _pictures(pictures), _image(image) {}
  void SetImage(engine::Image* image) { _image = image; }
  void Start() override;

 private:
  Pictures _pictures;
  engine::Image* _image = nullptr;
};

}  // namespace UI
