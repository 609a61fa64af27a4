#pragma once
// The template component types of the secret chest's home-page strip and popup (the game's own,
// "MGSecret", is registered with the mini games): "MGSecretButtonsView" {"container" (the strip's
// content, with its horizontal layout), "closeIcon", "openIcon" (hidden images whose pictures the
// size button takes)}; "MGSecretButtonsElement" (a card: "Icon", "Time" with "Progress" and "Text",
// "Title", "Description", the "Open" button, the "Size" button with its "Icon");
// "SecretSymbolPopupWindow" ("Panel/Icon").
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace SecretTemplates {
inline constexpr const char* CardTemplate = "MGSecretButtonsElement";
void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);
}  // namespace SecretTemplates
