#include "level/end/WinFireworks.h"

using namespace engine;

void WinFireworks::Play() {
  GetNode().SetActive(true);
  _waves.Kill();
  _waves = _tweens.CreateSequence();
  _waves.SetTarget(GetNode().Handle());
  for (int wave = 0; wave < Waves; ++wave) {
    // Each wave sets off every other burst, the next wave the rest, so the sky never repeats at once.
    _waves.AppendCallback([this, wave] {
      for (size_t i = 0; i < _bursts.size(); ++i)
        if (static_cast<int>(i % 2) == wave % 2 || _bursts.size() == 1) {
          _bursts[i]->Play();
          ++_launched;
        }
    });
    _waves.AppendInterval(WaveSeconds);
  }
}

void WinFireworks::Stop() {
  _waves.Kill();
  for (StarBurst* burst : _bursts) burst->Stop();
  GetNode().SetActive(false);
}
