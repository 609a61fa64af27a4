#pragma once
// The offer pack window's template component: BuyOfferPackWindow {the window fields, "subTitle",
// "coinsCount", "price" (labels), "buyButton", "closeButton", per booster "boostSwitch",
// "boostUndo", "boostHint", "boostShuffle" (the view) and the same names + "Count" (its label),
// "radialLayout" and "radialStartAngles" (the start angle for 1 to 4 boosters shown)}.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace OfferPackTemplates {
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}
