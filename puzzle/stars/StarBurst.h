#pragma once
// A short burst of golden sparkles flying out of a point: the time line's "time given back"
// effect, and the win windows' fireworks. The sparkles are made once and reused by every burst,
// and one tween drives them all, so a burst set off while a window animates allocates nothing.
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
  // Ends the burst where it is; the sparkles vanish.
  void Stop();
  bool IsPlaying() const { return _run.IsActive(); }
  int BurstCount() const { return _bursts; }

 private:
  struct Spark {
    engine::Vector2 end;
    float size = 1;
    float life = 1;
  };
  float Next();
  void Advance(float seconds);
  engine::TweenManager& _tweens;
  const engine::Sprite* _sprite;
  int _count;
  std::vector<engine::Image*> _sparkles;
  std::vector<Spark> _sparks;
  std::function<float()> _random;
  uint32_t _seed = 12345;
  engine::Tween _run;
  int _bursts = 0;
};
