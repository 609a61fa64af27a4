#pragma once
// Small tween helpers the screens share: a label's text swapped with a slide, and one side of a
// rectangle's size.
#include <string>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"

namespace TweenExtensions {

// Changes a label's text with a vertical slide: the old text moves down by `distance` and fades
// out over time / 2 (quartic in), the new text is set, comes in from `distance` above and settles
// over time / 2 (quartic out). The label starts and ends at alpha 1 and local y = resetYPosition.
engine::Sequence DOChangeTextVertical(engine::TweenManager& tweens, engine::Label& label, const std::string& text,
                                      float distance, float time, float resetYPosition);

// Only the width (or only the height) of a node's size delta to `endValue`; the other component
// keeps whatever it has meanwhile. `snapping` rounds every step to whole units.
engine::Tween DOWidthDelta(engine::TweenManager& tweens, engine::Node& rect, float endValue, float duration,
                           bool snapping = false);
engine::Tween DOHeightDelta(engine::TweenManager& tweens, engine::Node& rect, float endValue, float duration,
                            bool snapping = false);

}  // namespace TweenExtensions
