#pragma once
// Small tween helpers the screens share.
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"

namespace TweenExtensions {

// Changes a label's text with a vertical slide: the old text moves down by `distance` and fades
// out over time / 2 (quartic in), the new text is set, comes in from `distance` above and settles
// over time / 2 (quartic out). The label starts and ends at alpha 1 and local y = resetYPosition.
engine::Sequence DOChangeTextVertical(engine::TweenManager& tweens, engine::Label& label, const std::string& text,
                                      float distance, float time, float resetYPosition);

}  // namespace TweenExtensions
