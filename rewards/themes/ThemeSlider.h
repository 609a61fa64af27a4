#pragma once
// A paged row of theme slides: a few visible at once, dragged freely or paged with the previous
// and next buttons, which move the row to a slide's start.
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"

namespace engine {
class Button;
class Node;
class ScrollRect;
class TweenManager;
}  // namespace engine

namespace UI {

class ThemeSlider final : public engine::Component {
 public:
  static constexpr float PageSeconds = 0.3f;
  // Previous goes one slide back only from a row resting this close to a slide's start; further
  // in, it first returns to that slide's start.
  static constexpr float SnapBackUnits = 50.0f;

  struct Parts {
    engine::Node* content = nullptr;
    engine::ScrollRect* scrollRect = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* prevButton = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetTweens(engine::TweenManager* tweens) { _tweens = tweens; }
  void SetSlidesVisible(int count) { _slidesVisible = count; }

  int CurrentSlide() const { return _currentSlide; }
  // Clamped to the slides that can start the visible row (0 when all of them fit).
  void SetCurrentSlide(int slide);
  int MaxSlidesIndex() const { return _maxSlidesIndex; }
  float SlideWidth() const { return _slideWidth; }

  void NextClicked();
  void PrevClicked();
  void OnValueChangedHandler();
  void ScrollToCurrent();
  void CheckButtonActive();

  void Start() override;
  void OnDestroy() override;

 private:
  float ContentOffset() const;

  Parts _parts;
  engine::TweenManager* _tweens = nullptr;
  int _slidesVisible = 3;
  int _currentSlide = 0;
  float _slideWidth = 0;
  float _totalWidth = 0;
  int _maxSlidesIndex = 0;
  engine::Tween _tween;
  engine::SubscriptionBag _subscriptions;
};

}  // namespace UI
