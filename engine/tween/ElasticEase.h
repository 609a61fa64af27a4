#pragma once
// Elastic curves with a period of their own, the length of one swing (the plain elastic eases
// swing with 0.3, in-and-out with 0.45), for a tween's SetEase(EaseFunction).
#include "engine/tween/Ease.h"

namespace engine {

// `ease` is InElastic, OutElastic or InOutElastic (any other curve is evaluated as it is);
// an amplitude below 1 counts as 1, a period that is not a positive number as the default.
float EvaluateElastic(Ease ease, float t, float amplitude, float period);
EaseFunction ElasticEase(Ease ease, float amplitude, float period);

}  // namespace engine
