#pragma once
// The component types of the levels page's templates: "LevelsPage", "ChapterScroller",
// "ChapterView", "ChapterOnOff" and the "ChapterRewardInfoWindow" window.
namespace engine {
class ComponentRegistry;
class TweenManager;
}  // namespace engine

namespace LevelsPageTemplates {

void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

}  // namespace LevelsPageTemplates
