#pragma once
// A menu page that slides its full view sideways: in from one view width to the named side (Left:
// from the left edge, any other side from the right) over OutCubic, out to that side over InCubic;
// the page's canvas is on exactly while it shows.
#include <functional>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "shell/tabs/ViewAnimator.h"

class ASlidingPage : public AMonoPageAnimator {
 public:
  static constexpr float DefaultDuration = 0.3f;

  struct View {
    engine::Canvas* canvas = nullptr;
    engine::Node* fullView = nullptr;
    float duration = DefaultDuration;
  };
  void SetView(const View& view) { _view = view; }
  const View& GetView() const { return _view; }

 protected:
  explicit ASlidingPage(engine::TweenManager& tweens) : _tweens(tweens) {}
  // A sequence whose first step switches the canvas on and places the view off-screen (then runs
  // `placed`), joined by the slide to 0.
  engine::Sequence SlideIn(Side side, std::function<void()> placed);
  // The slide out, then the canvas off.
  engine::Sequence SlideOut(Side side);
  void PlaceShown();
  void PlaceHidden();
  float Width() const { return _view.fullView ? _view.fullView->RectSize().x : 0; }
  float OffScreenX(Side side) const { return side == Side::Left ? -Width() : Width(); }
  void SetCanvas(bool enabled) {
    if (_view.canvas) _view.canvas->SetEnabled(enabled);
  }

  engine::TweenManager& _tweens;
  View _view;
};
