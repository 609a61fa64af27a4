#pragma once
// The weekly views' layouts, drawn by code from the standard shapes and the emoji pictures:
// each builder makes the nodes of one view under a parent and fills the view's references. The
// templates place the views and give their sizes; tests build the same trees without a renderer
// (a null library leaves the pictures plain).
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"

namespace engine {
class SpriteLibrary;
}
class CalendarView;
class ProgressView;

namespace WeeklyLayouts {

// A child with its anchors, pivot, position and size.
engine::Node* Child(engine::Node& parent, const std::string& name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                    engine::Vector2 position, engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f});
// A child centred on its parent's centre.
engine::Node* Centred(engine::Node& parent, const std::string& name, engine::Vector2 position, engine::Vector2 size);
engine::Image* AddImage(engine::Node& node, const engine::SpriteLibrary* sprites, const char* sprite,
                        engine::Color color, bool sliced = false);
engine::Label* AddLabel(engine::Node& node, const std::string& text, float size, engine::Color color,
                        bool bold = false);
engine::Color Rgb(int r, int g, int b, int a = 255);

// The bar: `width` wide, the three circles at its left end, middle and right end.
void BuildProgressView(ProgressView& view, engine::Node& root, const engine::SpriteLibrary* sprites, float width);
// Seven columns over `width`, each a header and three level marks; the month label above them.
void BuildCalendarView(CalendarView& view, engine::Node& root, const engine::SpriteLibrary* sprites, float width);

}  // namespace WeeklyLayouts

class ChallengePage;
class LoadingAnimation;
class WeeklyGameWinWindow;
class WeeklyChallengeCongratulations;
class WeeklyHomeButton;
namespace engine {
class TweenManager;
}

namespace WeeklyLayouts {

// A spinner of eight dots under `parent` (hidden until it plays).
LoadingAnimation* BuildSpinner(engine::Node& parent, const engine::SpriteLibrary* sprites,
                                     engine::TweenManager& tweens, float size);
// The page's whole content under `view` (its sliding rectangle).
void BuildChallengePage(ChallengePage& page, engine::Node& view, const engine::SpriteLibrary* sprites,
                        engine::TweenManager& tweens);
// A window's panel under its root.
void BuildWeeklyWinWindow(WeeklyGameWinWindow& window, engine::Node& root, const engine::SpriteLibrary* sprites,
                          engine::TweenManager& tweens);
void BuildCongratulations(WeeklyChallengeCongratulations& window, engine::Node& root,
                          const engine::SpriteLibrary* sprites, engine::TweenManager& tweens);
void BuildHomeButton(WeeklyHomeButton& button, engine::Node& root, const engine::SpriteLibrary* sprites);

}  // namespace WeeklyLayouts
