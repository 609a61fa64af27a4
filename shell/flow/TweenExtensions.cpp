/*
 * Builds ready-made tweens for a label's text change and for one side of a node's size. The
 * callbacks hold raw pointers to the label and node, so each result has the node's handle as its
 * target, and callers need not keep anything but those objects alive.
 */
#include "shell/flow/TweenExtensions.h"

#include <cmath>

#include "engine/ui/NodeTweens.h"

using namespace engine;

namespace TweenExtensions {

namespace {

void SetLabelAlpha(Label& label, float alpha) {
  Color c = label.GetColor();
  c.a = alpha;
  label.SetColor(c);
}

void SetY(Node& node, float y) {
  Vector2 p = node.AnchoredPosition();
  p.y = y;
  node.SetAnchoredPosition(p);
}

}  // namespace

// With resetYPosition 10, distance 20 and time 0.4, the label slides from 10 to -10 in 0.2 s,
// jumps to 30 with the new text and settles at 10 in another 0.2 s.
Sequence DOChangeTextVertical(TweenManager& tweens, Label& label, const std::string& text, float distance,
                              float time, float resetYPosition) {
  Node& node = label.GetNode();
  const LifetimeHandle life = node.Handle();
  Label* l = &label;
  Node* n = &node;
  const float half = time / 2;
  Sequence seq = tweens.CreateSequence();
  seq.SetTarget(life);
  seq.AppendCallback([l, n, resetYPosition] {
    SetLabelAlpha(*l, 1);
    SetY(*n, resetYPosition);
  });
  seq.Append(DOAnchorPosY(tweens, node, resetYPosition - distance, half).SetEase(Ease::InQuart));
  seq.Join(DOFade(tweens, label, 0, half).SetEase(Ease::InQuart));
  // The text is captured by value because the caller's string may be gone by now. The jump happens
  // at alpha 0, so it is not seen.
  seq.AppendCallback([l, n, text, resetYPosition, distance] {
    l->SetText(text);
    SetY(*n, resetYPosition + distance);
  });
  seq.Append(DOAnchorPosY(tweens, node, resetYPosition, half).SetEase(Ease::OutQuart));
  seq.Join(DOFade(tweens, label, 1, half).SetEase(Ease::OutQuart));
  seq.AppendCallback([l, n, resetYPosition] {
    SetLabelAlpha(*l, 1);
    SetY(*n, resetYPosition);
  });
  return seq;
}

Tween DOWidthDelta(TweenManager& tweens, Node& rect, float endValue, float duration, bool snapping) {
  Node* n = &rect;
  // The height is read afresh at each step, so a height tween can run on the same node at the same
  // time.
  return tweens
      .To<float>([n] { return n->SizeDelta().x; },
                 [n, snapping](float v) { n->SetSizeDelta({snapping ? std::round(v) : v, n->SizeDelta().y}); },
                 endValue, duration)
      .SetTarget(rect.Handle());
}

Tween DOHeightDelta(TweenManager& tweens, Node& rect, float endValue, float duration, bool snapping) {
  Node* n = &rect;
  // Snapping rounds halves away from zero, so 10.5 becomes 11; the width is passed through
  // unrounded.
  return tweens
      .To<float>([n] { return n->SizeDelta().y; },
                 [n, snapping](float v) { n->SetSizeDelta({n->SizeDelta().x, snapping ? std::round(v) : v}); },
                 endValue, duration)
      .SetTarget(rect.Handle());
}

}  // namespace TweenExtensions
