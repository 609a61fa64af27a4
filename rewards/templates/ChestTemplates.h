#pragma once
// The timed and milestone chests' screens as template component types. Parts are found by name
// under the component's node (a missing one fails the template with its path):
//   ChestsPage {"fullView", "duration"}: View/Slots/Slot<0..5> with Empty and Full (Back,
//     BackShadow, BackLight, Shine, Locked/Doski|Lines|Shadow, Unlocked/Doski|Lines, LockedText,
//     Lock, Timer, Indicator/Fill, Button/Text), View/Help (button), View/TestGetChest (button).
//   ChestBadge {"badge", "count" (optional)}: node paths from the template's root.
//   FastOpenChestWindow, OpenDropChestWindow: Panel/OpenNow (button) with Cost (label),
//     Panel/Chest/Doski|Lines|Shadow; the fast-open window also Panel/Secret with Icon.
//   BrokenChestWindow: the window fields only. ChestsTutorialInfoWindow: Panel/Description.
//   ChestLevelView: Button, Active, Unactive, Text. ChestStarsView: Button, Active, Unactive,
//     Count, Bar/Fill (its right anchor is the filled share), Glow (FadeBlinkingAnimation).
//   ChestStarsWinScreen: Text, Start, End, Star (the picture each flying star copies).
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace ChestTemplates {

void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace ChestTemplates
