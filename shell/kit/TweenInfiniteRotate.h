#pragma once
// Turns its node about z for ever, 15 degrees a second clockwise: a one-second turn to -15 degrees
// with a linear ease, looped so that every loop carries on from where the last one ended. It
// starts when the component first runs and dies with the node.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"

namespace Scripts::Utilities {

class TweenInfiniteRotate : public engine::Component {
 public:
  explicit TweenInfiniteRotate(engine::TweenManager& tweens) : _tweens(tweens) {}
  void Start() override;
  void OnDestroy() override { _tween.Kill(false); }
  const engine::Tween& Rotation() const { return _tween; }

 private:
  engine::TweenManager& _tweens;
  engine::Tween _tween;
};

}  // namespace Scripts::Utilities
