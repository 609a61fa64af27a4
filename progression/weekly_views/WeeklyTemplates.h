#pragma once
// The weekly views as template component types. Their trees are drawn by code under the node the
// template gives them:
//   ChallengePage (its sliding rectangle made under it) {"duration", "topButtonPosX",
//     "calendarPosY", "calendarPosYLocked", "bottomTransformHeight", "bottomTransformHeightLocked",
//     "gradientOffsetMinY", "gradientOffsetMinLockedY"};
//   WeeklyGameWinWindow and WeeklyChallengeCongratulations (the window fields);
//   WeeklyHomeButton.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace WeeklyViews {
void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}
