#pragma once
// The reward popup as a template component type: { "type": "RewardWindow" } with the window fields
// of every window. Its parts are found by name under the window's node:
//   Shadow (Image), Decor/<n> (fade groups, "TimeDelta" from their order), Flying (the container
//   of flying pictures), MiniGames (the mini-games panel); the views Regular, Triple, Block, Theme
//   and Collection, each with Light (glow group), Skip (full-view button) and Buttons (Share with
//   its Reward/Icon and Reward/Count, Continue); Regular: Panel/Title, Panel/IconFrame/Icon,
//   Panel/Count, Panel/Description; Triple: TopPanel/Title, TopPanel/Description, Slots/Slot<i>
//   (Icon, Count); Block: Levels/Level<i> (Text, Done), Reward (Icon, Count); Theme: Wrapper/Preview,
//   Wrapper/Name, ButtonsGroup/Success|Continue|Accept; Collection: Title, Name, Icon.
// A missing part fails the template with its path.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace RewardTemplates {

void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace RewardTemplates
