#pragma once
// The win window's fireworks: a few sparkle bursts (the shared StarBurst) placed by the template,
// set off in three waves and then still, so the window draws nothing once they have faded.
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "puzzle/stars/StarBurst.h"

class WinFireworks final : public engine::Component {
 public:
  static constexpr int Waves = 3;
  static constexpr float WaveSeconds = 0.45f;

  explicit WinFireworks(engine::TweenManager& tweens) : _tweens(tweens) {}
  void SetBursts(std::vector<StarBurst*> bursts) { _bursts = std::move(bursts); }
  const std::vector<StarBurst*>& Bursts() const { return _bursts; }

  // Activates the node and sets the waves off.
  void Play();
  // Stops the waves; the node goes inactive.
  void Stop();
  int Launched() const { return _launched; }

 private:
  engine::TweenManager& _tweens;
  std::vector<StarBurst*> _bursts;
  engine::Sequence _waves;
  int _launched = 0;
};
