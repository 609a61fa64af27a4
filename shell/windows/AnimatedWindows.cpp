/*
 * Builds the show and hide motions as sequences of tweens. The canvas is switched on as the first
 * step of a show and off as the last step of a hide, so the motion is visible both ways; the fast
 * forms start no tween. A missing panel or fade group drops its own step and leaves the canvas
 * switch in place.
 */
#include "shell/windows/AnimatedWindows.h"

#include "engine/ui/NodeTweens.h"

using namespace engine;

void BaseWindowAnimatedAlpha::HideFast() {
  SetCanvasEnabled(false);
  SetAlpha(0);
}

void BaseWindowAnimatedAlpha::ShowFast() {
  SetCanvasEnabled(true);
  SetAlpha(1);
}

Tween BaseWindowAnimatedAlpha::Hide() {
  Sequence s = NewSequence();
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 0, Duration).SetEase(Ease::InQuad));
  s.AppendCallback([this] { SetCanvasEnabled(false); });
  return s;
}

Tween BaseWindowAnimatedAlpha::Show() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { SetCanvasEnabled(true); });
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 1, Duration).SetEase(Ease::OutQuad));
  return s;
}

Vector2 BaseWindowAnimatedPos::GetPos(Side side) {
  Node* panel = _slide.windowTransform;
  Node* parent = panel ? panel->Parent() : nullptr;
  _parentSize = parent ? parent->RectSize() : Vector2{};
  // With a 1080 by 1920 parent and a multiplier of 1, Left gives (-1080, 0) and Top (0, 1920).
  // With no panel or no parent the size is zero, so the result is zero on both axes.
  const float w = _parentSize.x * _slide.multiplierPos;
  const float h = _parentSize.y * _slide.multiplierPos;
  switch (side) {
    case Side::Left:
      return {-w, 0};
    case Side::Right:
      return {w, 0};
    case Side::Top:
      return {0, h};
    case Side::Bottom:
      return {0, -h};
  }
  return {0, 0};
}

Tween BaseWindowAnimatedPos::Move(Vector2 to, Ease ease) {
  return DOAnchorPos(_tweens, *_slide.windowTransform, to, Duration).SetEase(ease);
}

void BaseWindowAnimatedPos::HideFast() {
  SetCanvasEnabled(false);
}

void BaseWindowAnimatedPos::ShowFast() {
  if (_slide.windowTransform) _slide.windowTransform->SetAnchoredPosition({0, 0});
  SetCanvasEnabled(true);
}

Tween BaseWindowAnimatedPos::Hide() {
  Sequence s = NewSequence();
  // The target is worked out while the sequence is built, so a parent resized during the slide is
  // not followed.
  if (_slide.windowTransform) s.Append(Move(GetPos(_slide.hideSide), Ease::InQuad));
  s.AppendCallback([this] { SetCanvasEnabled(false); });
  return s;
}

Tween BaseWindowAnimatedPos::Show() {
  // In from the side it leaves to.
  if (_slide.windowTransform) _slide.windowTransform->SetAnchoredPosition(GetPos(_slide.hideSide));
  Sequence s = NewSequence();
  s.AppendCallback([this] { SetCanvasEnabled(true); });
  if (_slide.windowTransform) s.Append(Move({0, 0}, Ease::OutQuad));
  return s;
}

// Dereferences the fade group unchecked; Hide and Show test it before calling.
Tween BaseWindowAnimatedPosAlpha::Fade(float alpha, Ease ease) {
  return DOFade(_tweens, *_canvasGroup, alpha, Duration).SetEase(ease);
}

void BaseWindowAnimatedPosAlpha::HideFast() {
  SetCanvasEnabled(false);
  if (_canvasGroup) _canvasGroup->SetAlpha(0);
}

void BaseWindowAnimatedPosAlpha::ShowFast() {
  if (_canvasGroup) _canvasGroup->SetAlpha(1);
  if (_slide.windowTransform) _slide.windowTransform->SetAnchoredPosition({0, 0});
  SetCanvasEnabled(true);
}

Tween BaseWindowAnimatedPosAlpha::Hide() {
  Sequence s = NewSequence();
  if (_slide.windowTransform) s.Append(Move(GetPos(_slide.hideSide), Ease::InQuad));
  if (_canvasGroup) {
    if (_slide.windowTransform) {
      // Join runs the fade alongside the slide just appended, so both fit in 0.3 s instead of 0.6
      // s. Without a slide there is nothing to join, and the fade becomes a step of its own.
      s.Join(Fade(0, Ease::InQuart));
    } else {
      s.Append(Fade(0, Ease::InQuart));
    }
  }
  s.AppendCallback([this] { SetCanvasEnabled(false); });
  return s;
}

Tween BaseWindowAnimatedPosAlpha::Show() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { SetCanvasEnabled(true); });
  if (_slide.windowTransform) s.Append(Move({0, 0}, Ease::OutQuad));
  if (_canvasGroup) {
    if (_slide.windowTransform) {
      s.Join(Fade(1, Ease::OutQuart));
    } else {
      s.Append(Fade(1, Ease::OutQuart));
    }
  }
  return s;
}
