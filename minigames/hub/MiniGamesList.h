#pragma once
// The games the mini-games window holds: each game's template component types and the name of
// its template, built under the window's "Games" holder in this order.
#include <functional>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"

namespace MiniGames {

// Every component type of the window, its host and its games.
void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens,
                                engine::TemplateLibrary& templates, std::function<bool()> isTablet);

}  // namespace MiniGames
