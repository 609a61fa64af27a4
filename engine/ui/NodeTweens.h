/*
 * Each shortcut hands the tween manager a getter, a setter, an end value and a duration, then ties
 * the resulting tween to a node's lifetime handle. The lambdas capture the node, graphic or group
 * by reference, so that handle is what keeps them from running on a destroyed object. Values are
 * written through the normal setters, and two tweens that write the same property at once
 * overwrite each other.
 */
#pragma once
// Tween shortcuts for nodes and graphics. Every tween is tied to its node's lifetime, so it dies
// quietly (no callbacks) when the node is destroyed. A tween of a graphic assumes the graphic
// stays on its node while the tween runs.
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"

namespace engine {

inline Tween DOMove(TweenManager& m, Node& n, Vector3 end, float duration) {
  return m.To<Vector3>([&n] { return n.Position(); }, [&n](Vector3 v) { n.SetPosition(v); }, end, duration)
      .SetTarget(n.Handle());
}
// Works on the pivot in the parent's space, which includes the anchor offset that DOAnchorPos
// leaves out. In a 200-wide parent with a centred pivot, a node anchored at the left edge with
// anchored x 30 has local x -70.
inline Tween DOLocalMove(TweenManager& m, Node& n, Vector3 end, float duration) {
  return m
      .To<Vector3>([&n] { return n.LocalPosition(); }, [&n](Vector3 v) { n.SetLocalPosition(v); }, end,
                   duration)
      .SetTarget(n.Handle());
}
inline Tween DOAnchorPos(TweenManager& m, Node& n, Vector2 end, float duration) {
  return m
      .To<Vector2>([&n] { return n.AnchoredPosition(); }, [&n](Vector2 v) { n.SetAnchoredPosition(v); }, end,
                   duration)
      .SetTarget(n.Handle());
}
inline Tween DOAnchorPosX(TweenManager& m, Node& n, float end, float duration) {
  return m
      .To<float>([&n] { return n.AnchoredPosition().x; },
                 [&n](float v) {
                   // The other axis is read afresh on each write, so an X and a Y tween can run
                   // together.
                   n.SetAnchoredPosition({v, n.AnchoredPosition().y});
                 },
                 end, duration)
      .SetTarget(n.Handle());
}
inline Tween DOAnchorPosY(TweenManager& m, Node& n, float end, float duration) {
  return m
      .To<float>([&n] { return n.AnchoredPosition().y; },
                 [&n](float v) {
                   n.SetAnchoredPosition({n.AnchoredPosition().x, v});
                 },
                 end, duration)
      .SetTarget(n.Handle());
}
inline Tween DOAnchorPos3D(TweenManager& m, Node& n, Vector3 end, float duration) {
  return m
      .To<Vector3>([&n] { return n.AnchoredPosition3D(); }, [&n](Vector3 v) { n.SetAnchoredPosition3D(v); },
                   end, duration)
      .SetTarget(n.Handle());
}
// The end value is added to the anchor span: with stretched anchors, zero means the parent's size,
// not an empty rectangle.
inline Tween DOSizeDelta(TweenManager& m, Node& n, Vector2 end, float duration) {
  return m.To<Vector2>([&n] { return n.SizeDelta(); }, [&n](Vector2 v) { n.SetSizeDelta(v); }, end, duration)
      .SetTarget(n.Handle());
}
inline Tween DOScale(TweenManager& m, Node& n, Vector3 end, float duration) {
  return m
      .To<Vector3>([&n] { return n.LocalScale(); }, [&n](Vector3 v) { n.SetLocalScale(v); }, end, duration)
      .SetTarget(n.Handle());
}
inline Tween DOScale(TweenManager& m, Node& n, float end, float duration) {
  return DOScale(m, n, Vector3{end, end, end}, duration);
}
// The angle is tweened as a plain number with no choice of the shorter way round: 350 to 10 is a
// change of -340, not +20.
inline Tween DORotate(TweenManager& m, Node& n, float degrees, float duration) {
  return m.To<float>([&n] { return n.Rotation(); }, [&n](float v) { n.SetRotation(v); }, degrees, duration)
      .SetTarget(n.Handle());
}
inline Tween DOColor(TweenManager& m, Graphic& g, Color end, float duration) {
  return m.To<Color>([&g] { return g.GetColor(); }, [&g](Color c) { g.SetColor(c); }, end, duration)
      .SetTarget(g.GetNode().Handle());
}
// Only alpha is replaced, in the colour current at each write. DOColor writes alpha too, so the
// two conflict on one graphic.
inline Tween DOFade(TweenManager& m, Graphic& g, float alpha, float duration) {
  return m
      .To<float>([&g] { return g.GetColor().a; }, [&g](float a) { g.SetColor(g.GetColor().WithAlpha(a)); },
                 alpha, duration)
      .SetTarget(g.GetNode().Handle());
}
// The lifetime followed is the node's, so the group must stay on its node while the tween runs.
inline Tween DOFade(TweenManager& m, CanvasGroup& group, float alpha, float duration) {
  return m
      .To<float>([&group] { return group.Alpha(); }, [&group](float a) { group.SetAlpha(a); }, alpha,
                 duration)
      .SetTarget(group.GetNode().Handle());
}

}  // namespace engine
