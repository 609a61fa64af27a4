/*
 * Pages a row of slides by moving its content node to a multiple of the slide width. Start
 * measures the row and must run after the slides are in place, since the slide width and the last
 * index are computed there. Dragging updates the current slide from the content's offset, while
 * the buttons change the slide first and then scroll to it.
 */
#include "rewards/themes/ThemeSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

namespace UI {

void ThemeSlider::Start() {
  const int slides = _parts.content ? static_cast<int>(_parts.content->ChildCount()) : 0;
  // Fewer slides than fit: the row stays at its start and neither button pages.
  _maxSlidesIndex = std::max(0, slides - _slidesVisible);
  _totalWidth = _parts.content ? _parts.content->RectSize().x : 0.0f;
  // Slides are taken as equally wide: 5 slides in a row of 1000 give 200 each, and with 3 visible
  // the last index is 2.
  _slideWidth = slides > 0 ? _totalWidth / static_cast<float>(slides) : 0.0f;
  _subscriptions.Clear();
  if (_parts.scrollRect)
    _subscriptions += _parts.scrollRect->OnValueChanged.Subscribe([this](Vector2) { OnValueChangedHandler(); });
  if (_parts.nextButton) _subscriptions += _parts.nextButton->OnClick.Subscribe([this] { NextClicked(); });
  if (_parts.prevButton) _subscriptions += _parts.prevButton->OnClick.Subscribe([this] { PrevClicked(); });
  CheckButtonActive();
}

void ThemeSlider::OnDestroy() {
  // Stopped where it is; both the tween and the handlers capture this, so none may remain.
  if (_tween) _tween.Kill(false);
  _subscriptions.Clear();
}

void ThemeSlider::SetCurrentSlide(int slide) { _currentSlide = std::clamp(slide, 0, _maxSlidesIndex); }

// The content moves to negative x as the row advances, so the sign is turned to give a positive
// distance.
float ThemeSlider::ContentOffset() const {
  return _parts.content ? -_parts.content->AnchoredPosition().x : 0.0f;
}

void ThemeSlider::OnValueChangedHandler() {
  if (_slideWidth <= 0) return;
  // With slides of 200, an offset of 450 gives slide 2; a row pulled past its start gives a
  // negative number, which is clamped to 0.
  SetCurrentSlide(static_cast<int>(std::floor(ContentOffset() / _slideWidth)));
  CheckButtonActive();
}

void ThemeSlider::NextClicked() {
  SetCurrentSlide(_currentSlide + 1);
  ScrollToCurrent();
}

void ThemeSlider::PrevClicked() {
  // With slides of 200, an offset of 430 is 30 into slide 2 and goes to slide 1, while 480 is 80
  // in and returns to the start of slide 2.
  if (_slideWidth > 0 && std::fmod(ContentOffset(), _slideWidth) < SnapBackUnits) SetCurrentSlide(_currentSlide - 1);
  ScrollToCurrent();
}

void ThemeSlider::ScrollToCurrent() {
  if (_tween) _tween.Kill(true);
  _tween = {};
  if (!_parts.content) return;
  const float target = -_slideWidth * static_cast<float>(_currentSlide);
  auto setInput = [this](bool on) {
    if (_parts.scrollRect) {
      _parts.scrollRect->StopMovement();
      _parts.scrollRect->SetEnabled(on);
    }
    if (_parts.nextButton) _parts.nextButton->SetInteractable(on);
    if (_parts.prevButton) _parts.prevButton->SetInteractable(on);
  };
  // Without a tween manager the row jumps to its place and the input is left on.
  if (!_tweens) {
    _parts.content->SetAnchoredPosition({target, _parts.content->AnchoredPosition().y});
    CheckButtonActive();
    return;
  }
  // The row pages with input off, so a drag or a second tap cannot fight the slide.
  setInput(false);
  _tween = DOAnchorPosX(*_tweens, *_parts.content, target, PageSeconds).OnComplete([this, setInput] {
    // This enables both buttons, so the check has to follow to switch off the one at an end of the
    // row.
    setInput(true);
    CheckButtonActive();
  });
}

void ThemeSlider::CheckButtonActive() {
  if (_parts.prevButton) _parts.prevButton->SetInteractable(_currentSlide > 0);
  if (_parts.nextButton) _parts.nextButton->SetInteractable(_currentSlide < _maxSlidesIndex);
}

}  // namespace UI
