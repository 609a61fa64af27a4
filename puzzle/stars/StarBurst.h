#pragma once
// A short burst of golden sparkles flying out of a point: the time line's "time given back"
// effect. The sparkles are made once and reused by every burst.
#include <functional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"

class StarBurst : public engine::Component {
 public:
  StarBurst(engine::TweenManager& tweens, const engine::Sprite* sprite, int count = 18)
      : _tweens(tweens), _sprite(sprite), _count(count) {}

  // Uniform in [0, 1].
  void SetRandom(std::function<float()> random) { _random = std::move(random); }
  // Restarts the burst from the node's position.
  void Play();
  bool IsPlaying() const { return _playing > 0; }
  int BurstCount() const { return _bursts; }

 private:
  float Next();
  engine::TweenManager& _tweens;
  const engine::Sprite* _sprite;
  int _count;
  std::vector<engine::Image*> _sparkles;
  std::function<float()> _random;
  uint32_t _seed = 12345;
  int _playing = 0;
  int _bursts = 0;
};
