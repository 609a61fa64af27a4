#include "shell/screen/LockedSequence.h"

#include <memory>

#include "shell/screen/Screen.h"

namespace GlobalSettings {
namespace {

// Shared by the sequence's first and last steps and its kill. When the tween manager drops the
// sequence without a kill (its target's lifetime ended), the last copy goes and gives back a hold
// that is still out.
struct LockHold {
  Screen* screen;
  engine::LifetimeHandle alive;
  bool held = false;

  void Take() {
    if (held || !alive) return;
    held = true;
    screen->DisableInteractions();
  }
  void Release() {
    if (!held) return;
    held = false;
    if (alive) screen->EnableInteractions();
  }
  ~LockHold() { Release(); }
};

}  // namespace

engine::Sequence LockedSequence(engine::TweenManager& tweens, Screen& screen,
                                const std::function<void(engine::Sequence&)>& build) {
  auto hold = std::make_shared<LockHold>(LockHold{&screen, screen.Handle()});
  engine::Sequence sequence = tweens.CreateSequence();
  sequence.AppendCallback([hold] { hold->Take(); });
  if (build) build(sequence);
  sequence.AppendCallback([hold] { hold->Release(); });
  sequence.OnKill([hold] { hold->Release(); });
  return sequence;
}

}  // namespace GlobalSettings
