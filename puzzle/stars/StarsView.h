#pragma once
// The star counter: a number beside a star icon. It fades with the other game panels, and at a
// win its stars fly from the counter to a target (the star chest) while the number counts down.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"
#include "puzzle/stars/StarElement.h"

class StarsView : public engine::Component {
 public:
  struct Parts {
    engine::Label* starCountText = nullptr;
    engine::Node* starIcon = nullptr;
    engine::Canvas* canvas = nullptr;            // the view's own canvas (its order can be raised)
    engine::Node* tempStarsContainer = nullptr;  // parent of the flying stars
    engine::Node* startPoint = nullptr;          // where flights start
    engine::CanvasGroup* canvasGroup = nullptr;
  };

  // Starts invisible (alpha 0).
  StarsView(engine::TweenManager& tweens, Parts parts);

  void Initialize(int starsCount) { UpdateCount(starsCount); }
  void UpdateCount(int starsCount);
  void Add(int count);
  void UpdateView() { UpdateText(); }
  void UpdateText();
  int Count() const { return _count; }
  engine::Node* StarIconRect() const { return _parts.starIcon; }
  engine::CanvasGroup* Group() const { return _parts.canvasGroup; }

  void ResetView();
  void OverrideCanvas(bool enable, int sortingOrder);
  void ShowFast();
  engine::Tween DOFadeTween(float value, float duration);
  // The flight of (starCountEnd - starCountStart) stars to a world point; onStarMoved gets the
  // running total (starCountStart + landed). Empty when there is nothing to send.
  engine::Sequence MoveStarsTo(std::function<void(int)> onStarMoved, engine::Vector3 positionTo,
                               int starCountStart, int starCountEnd);

  // Stops the flights still in the air (their sequences were killed with a bigger one, or the
  // level ends): their stars go back to the pool. ResetView does it too.
  void StopFlights();

  void OnEnable() override { UpdateText(); }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  int _count = 0;
  std::vector<std::shared_ptr<StarFlightGroup>> _flights;
};
