/*
 * Starts the endless turn and keeps its handle for OnDestroy; from 0 degrees the loops end at -15,
 * -30, -45.
 */
#include "shell/kit/TweenInfiniteRotate.h"

#include "engine/ui/NodeTweens.h"

namespace Scripts::Utilities {

void TweenInfiniteRotate::Start() {
  _tween = engine::DORotate(_tweens, GetNode(), -15.0f, 1.0f)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Incremental);
}

}  // namespace Scripts::Utilities
