#pragma once
// One flying reward picture: laid over the screen rectangle it starts from (size, pivot and world
// position copied, then the pivot moved to the centre without moving it), with the reward's
// sprite, starting at scale 0. The caller scales and moves Image() afterwards. With particles, a
// burst of sparkles trails it from 0.15 s on. Pooled: Dispose stops the sparkles and hides it.
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"

class StarBurst;

class MgWinWindowAnimationElement : public engine::Component {
 public:
  static constexpr float ParticlesDelaySeconds = 0.15f;

  // `image` is the picture on this node or a child; `particle` the trail (may be null).
  MgWinWindowAnimationElement(engine::TweenManager& tweens, engine::Image* image, StarBurst* particle)
      : _tweens(tweens), _image(image), _particle(particle) {}

  void Init(const engine::Node& imageTransform, const engine::Sprite* sprite, bool particles);
  void Dispose();
  engine::Image* Image() const { return _image; }
  bool ParticlesStarted() const { return _particlesStarted; }

 private:
  engine::TweenManager& _tweens;
  engine::Image* _image;
  StarBurst* _particle;
  engine::Tween _particlesDelay;
  bool _particlesStarted = false;
};
