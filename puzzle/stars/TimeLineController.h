#pragma once
// The line above the board in the plain timer star mode: it empties as the level's time runs,
// with a mark for three stars (lit while a quarter of the two-star time is still left) and one
// for two stars. Time given back by a combo shows a burst of sparkles; at a win the earned stars
// fly from the line to the star chest.
#include <functional>
#include <utility>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "puzzle/stars/StarBurst.h"
#include "puzzle/stars/StarFlights.h"
#include "puzzle/view/IViewAnimator.h"

class TimeLineController : public engine::Component, public IViewAnimator {
 public:
  static constexpr float PROGRESS_Y = 150;

  struct Parts {
    engine::Node* orangeLine1 = nullptr;  // the last quarter of the time
    engine::Node* orangeLine2 = nullptr;  // the first three quarters
    engine::CanvasGroup* point3 = nullptr;
    engine::CanvasGroup* point2 = nullptr;
    engine::Node* leftPoint = nullptr;
    engine::Node* rightPoint = nullptr;
    StarBurst* particles = nullptr;  // inactive until first used
    StarCurve curve = DefaultStarCurve;
    std::function<engine::Node*(engine::Node& parent)> starTemplate;  // a new flying star
    engine::Node* tempStarsContainer = nullptr;
    std::vector<engine::Node*> dots;
    float duration = 0.4f;
  };

  TimeLineController(engine::TweenManager& tweens, Parts parts);

  void SetValue(float percent);
  void SetStarCount(int starCount);
  engine::Tween ShowStar(engine::CanvasGroup* star);
  engine::Tween HideStar(engine::CanvasGroup* star);
  void SpawnParticles();

  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;
  float OffsetTop() const;

  engine::Sequence MoveStars(engine::Vector3 positionTo, std::function<void()> endMoveStar);
  engine::Sequence MoveStarsTo(engine::Vector3 positionFrom, engine::Vector3 positionTo,
                               std::function<void()> startMoveEnd);
  engine::Tween DOMove(engine::Node& obj, engine::Vector3 to, float duration);
  // Takes away the stars of win flights still in the air (stopped with a bigger sequence).
  void StopFlights();

  // Uniform in [-1, 1], one draw per flight.
  void SetRandom(std::function<float()> random) { _random = std::move(random); }
  int Stars() const { return _stars; }
  engine::Node* RectTransformSafe() { return &GetNode(); }
  const Parts& GetParts() const { return _parts; }

 private:
  engine::TweenManager& _tweens;
  Parts _parts;
  int _stars = -1;
  std::function<float()> _random;
  std::vector<std::pair<engine::Node*, engine::LifetimeHandle>> _flying;
};
