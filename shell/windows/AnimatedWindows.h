#pragma once
// Windows that animate their show and hide (0.3 s each way): a fade of the whole window, a slide
// of its panel from and to a side of its parent, or both at once.
#include "engine/math/Vector.h"
#include "shell/tabs/ViewAnimator.h"
#include "shell/windows/BaseWindow.h"

// Fades a fade group: InQuad out, OutQuad in.
class BaseWindowAnimatedAlpha : public BaseWindow {
 public:
  static constexpr float Duration = 0.3f;
  using BaseWindow::BaseWindow;
  void SetCanvasGroup(engine::CanvasGroup* group) { _canvasGroup = group; }
  engine::CanvasGroup* CanvasGroupView() const { return _canvasGroup; }

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;

 protected:
  void SetAlpha(float alpha) {
    if (_canvasGroup) _canvasGroup->SetAlpha(alpha);
  }
  engine::CanvasGroup* _canvasGroup = nullptr;
};

// Slides its panel: in from the hide side (placed there at the call), out to the hide side;
// InQuad out, OutQuad in. The off-screen distance is `_multiplierPos` parent sizes.
class BaseWindowAnimatedPos : public BaseWindow {
 public:
  static constexpr float Duration = 0.3f;
  struct Slide {
    engine::Node* windowTransform = nullptr;
    Side showSide = Side::Top;
    Side hideSide = Side::Bottom;
    float multiplierPos = 1;
  };
  using BaseWindow::BaseWindow;
  void SetSlide(const Slide& slide) { _slide = slide; }
  const Slide& GetSlide() const { return _slide; }

  // The anchored position of the panel just outside its parent on that side: Left (-W·m, 0),
  // Right (W·m, 0), Top (0, H·m), Bottom (0, -H·m); the parent's size is read at every call.
  engine::Vector2 GetPos(Side side);

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;

 protected:
  engine::Tween Move(engine::Vector2 to, engine::Ease ease);
  Slide _slide;
  engine::Vector2 _parentSize;
};

// Slides and fades together: alpha InQuart out, OutQuart in. The show starts from where the panel
// is (a window just built from its template only fades in).
class BaseWindowAnimatedPosAlpha : public BaseWindowAnimatedPos {
 public:
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetCanvasGroup(engine::CanvasGroup* group) { _canvasGroup = group; }
  engine::CanvasGroup* CanvasGroupView() const { return _canvasGroup; }

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;

 private:
  engine::Tween Fade(float alpha, engine::Ease ease);
  engine::CanvasGroup* _canvasGroup = nullptr;
};
