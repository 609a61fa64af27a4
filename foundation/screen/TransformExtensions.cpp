/*
 * Changes single components of a node's layout by reading the current value, replacing one part
 * and writing the whole back. The helpers hold no state, so each call works from what the node
 * reports at that moment. SetPivot is the exception in shape: it also corrects the local position,
 * and must read the old geometry before it changes the pivot.
 */
#include "foundation/screen/TransformExtensions.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

void TransformExtensions::SetAnchorPositionX(Node& t, float x) {
  t.SetAnchoredPosition({x, t.AnchoredPosition().y});
}
void TransformExtensions::SetAnchorPositionY(Node& t, float y) {
  t.SetAnchoredPosition({t.AnchoredPosition().x, y});
}
void TransformExtensions::SetAnchorMinX(Node& t, float v) {
  t.SetAnchorMin({v, t.AnchorMin().y});
}
void TransformExtensions::SetAnchorMinY(Node& t, float v) {
  t.SetAnchorMin({t.AnchorMin().x, v});
}
void TransformExtensions::SetAnchorMaxX(Node& t, float v) {
  t.SetAnchorMax({v, t.AnchorMax().y});
}
void TransformExtensions::SetAnchorMaxY(Node& t, float v) {
  t.SetAnchorMax({t.AnchorMax().x, v});
}
// Moves both anchors to the same x in one SetAnchors call, keeping each anchor's own y.
void TransformExtensions::SetAnchorMinMaxX(Node& t, float x) {
  t.SetAnchors({x, t.AnchorMin().y}, {x, t.AnchorMax().y});
}
void TransformExtensions::SetAnchorMinMaxY(Node& t, float y) {
  t.SetAnchors({t.AnchorMin().x, y}, {t.AnchorMax().x, y});
}
void TransformExtensions::SetWidthDelta(Node& t, float w) {
  t.SetSizeDelta({w, t.SizeDelta().y});
}
void TransformExtensions::SetHeightDelta(Node& t, float h) {
  t.SetSizeDelta({t.SizeDelta().x, h});
}
void TransformExtensions::SetLocalPositionX(Node& t, float v) {
  const Vector3 p = t.LocalPosition();
  t.SetLocalPosition({v, p.y, p.z});
}
void TransformExtensions::SetLocalPositionY(Node& t, float v) {
  const Vector3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, v, p.z});
}
void TransformExtensions::SetPositionX(Node& t, float v) {
  const Vector3 p = t.Position();
  t.SetPosition({v, p.y, p.z});
}
void TransformExtensions::SetPositionY(Node& t, float v) {
  const Vector3 p = t.Position();
  t.SetPosition({p.x, v, p.z});
}
// The 2D forms write 1 to z, whatever depth scale the node had before.
void TransformExtensions::SetScale2D(Node& t, float s) {
  t.SetLocalScale({s, s, 1});
}
void TransformExtensions::SetScale2D(Node& t, float x, float y) {
  t.SetLocalScale({x, y, 1});
}
void TransformExtensions::SetScale2D(Node& t, Vector2 v) {
  t.SetLocalScale({v.x, v.y, 1});
}
void TransformExtensions::SetScale(Node& t, float s) {
  t.SetLocalScale({s, s, s});
}
void TransformExtensions::SetScale(Node& t, float x, float y, float z) {
  t.SetLocalScale({x, y, z});
}
void TransformExtensions::SetScale(Node& t, Vector3 v) {
  t.SetLocalScale(v);
}

void TransformExtensions::SetPivot(Node* t, Vector2 pivot) {
  if (!t) return;
  const Vector2 size = t->RectSize();
  const Vector2 old = t->Pivot();
  const Vector3 p = t->LocalPosition();
  t->SetPivot(pivot);
  // Shifts the position by the pivot change times the size. For size (100, 40), position (10, 20)
  // and a pivot going from (0.5, 0.5) to (0, 0): x = 10 - 0.5 * 100 = -40 and y = 20 - 0.5 * 40 =
  // 0.
  t->SetLocalPosition({p.x - (old.x - pivot.x) * size.x, p.y - (old.y - pivot.y) * size.y, p.z});
}

void GraphicExtensions::SetAlpha(engine::Graphic& g, float alpha) {
  g.SetColor(g.GetColor().WithAlpha(alpha));
}
