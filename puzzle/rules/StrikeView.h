#pragma once
// The combo popup over the board: a label (and icon) set for the level's star mode, and a copy of
// the popup template that fades in, rises and fades out for every combo step.
#include <functional>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "puzzle/rules/StarsType.h"
#include "puzzle/rules/StrikeController.h"

class StrikeView : public engine::Component, public IStrikeView {
 public:
  struct Parts {
    engine::Label* secondsText = nullptr;
    engine::Image* icon = nullptr;
    // Makes one copy of the popup template under the given parent (null on failure). The label
    // and icon above belong to the template, so every copy shows what they show.
    std::function<engine::Node*(engine::Node& parent)> animationTransform;
    // Finds the label of a copy, so its text follows the template's.
    std::function<engine::Label*(engine::Node& copy)> copyLabel;
  };

  StrikeView(engine::TweenManager& tweens, Parts parts) : _tweens(tweens), _parts(std::move(parts)) {}

  void Initialize(StarsType starsType);
  void SetStrikeValue(int multiplier) override;
  // Fire and forget; popups may overlap.
  void Show() override;

  size_t PopupsShown() const { return _shown; }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  size_t _shown = 0;
};
