#pragma once
// The back key (Escape on the desktop, the back key on Android) as a service of the container:
// its tick raises OnBack once per release, unless something blocks it. Only the interaction lock
// blocks and frees it, one stopper per hold. Main thread only.
#include "engine/app/KeyState.h"
#include "engine/core/Event.h"

class BackButton {
 public:
  explicit BackButton(const engine::KeyState& keys = engine::KeyState::Main()) : _keys(keys) {}

  void Initialize() { _stoppers = 0; }
  // Every frame: a release of the key in this frame raises OnBack while nothing blocks it.
  void Tick();
  void Disable() { ++_stoppers; }
  void Enable() {
    if (_stoppers > 0) --_stoppers;
  }
  void EnableAndClear() { _stoppers = 0; }
  int Stoppers() const { return _stoppers; }

  engine::Event<> OnBack;

 private:
  const engine::KeyState& _keys;
  int _stoppers = 0;
};
