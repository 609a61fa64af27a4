#pragma once
// The one way transitions hold the interaction lock: a sequence whose first step takes it and whose
// last step releases it, with the steps `build` appends in between. Killed before its last step
// (or dropped because its target went), the sequence gives the lock back once; it never releases
// more than it took. The sequence's OnKill belongs to the lock: callers use OnComplete.
#include <functional>

#include "engine/tween/TweenManager.h"

namespace GlobalSettings {

class Screen;

engine::Sequence LockedSequence(engine::TweenManager& tweens, Screen& screen,
                                const std::function<void(engine::Sequence&)>& build);

}  // namespace GlobalSettings
