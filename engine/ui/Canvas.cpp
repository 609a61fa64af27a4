/*
 * Lays root canvases over the screen and works out the fade, interaction and clipping state that
 * UI subtrees inherit. Those inherited values are not cached: a query walks up the parents when
 * asked. Scaler settings flow through Changed into ApplyScreen, which stores the scale and resizes
 * the canvas node. Sorting changes, and switching a canvas, group or mask on or off, mark the draw
 * list dirty.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
void DirtyDrawList(const Component& c) {
  if (c.NodePtr() && c.GetNode().System()) c.GetNode().System()->MarkDrawListDirty();
}
}  // namespace

void Canvas::SetSortingOrder(int order) {
  if (_sortingOrder == order) return;
  _sortingOrder = order;
  DirtyDrawList(*this);
}
void Canvas::SetOverrideSorting(bool value) {
  if (_overrideSorting == value) return;
  _overrideSorting = value;
  DirtyDrawList(*this);
}
// Only the presence of a canvas above counts; whether it is enabled is not checked.
bool Canvas::IsRootCanvas() const {
  for (Node* n = GetNode().Parent(); n; n = n->Parent())
    if (n->GetComponent<Canvas>()) return false;
  return true;
}
float Canvas::ScaleFactor() const {
  if (IsRootCanvas()) return _scaleFactor;
  for (Node* n = GetNode().Parent(); n; n = n->Parent())
    if (auto* c = n->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->_scaleFactor;
  return 1;
}
void Canvas::ApplyScreen(int width, int height) {
  if (!IsRootCanvas()) return;
  float scale = 1;
  if (auto* scaler = GetNode().GetComponent<CanvasScaler>())
    scale = scaler->ComputeScaleFactor(width, height);
  // The negated test also catches NaN, which a plain scale <= 0 would let through to the divisions
  // below.
  if (!(scale > 0)) scale = 1;
  _scaleFactor = scale;
  Node& n = GetNode();
  n.SetAnchors({0, 0}, {0, 0});
  n.SetPivot({0, 0});
  n.SetAnchoredPosition({0, 0});
  n.SetRotation(0);
  n.SetLocalScale({scale, scale, 1});
  // Size is in canvas units, and the local scale brings it back to pixels: a 1080 x 2400 screen at
  // scale 1.25 gives 864 x 1920 units.
  n.SetSizeDelta({width / scale, height / scale});
}
void Canvas::OnEnable() {
  DirtyDrawList(*this);
  // A root canvas covers the screen from the moment it is live.
  if (UiSystem* s = GetNode().System(); s && IsRootCanvas()) ApplyScreen(s->ScreenWidth(), s->ScreenHeight());
}
void Canvas::OnDisable() {
  DirtyDrawList(*this);
}

void CanvasScaler::Changed() {
  // A setter called before the scaler has a node or system only stores its value.
  if (NodePtr() && GetNode().System()) {
    UiSystem* s = GetNode().System();
    if (auto* c = GetNode().GetComponent<Canvas>()) c->ApplyScreen(s->ScreenWidth(), s->ScreenHeight());
  }
}
void CanvasScaler::SetReferenceResolution(Vector2 value) {
  _reference = value;
  Changed();
}
void CanvasScaler::SetMatchWidthOrHeight(float value) {
  _match = Clamp01(value);
  Changed();
}
void CanvasScaler::SetMode(Mode mode) {
  _mode = mode;
  Changed();
}
void CanvasScaler::SetConstantScaleFactor(float value) {
  _constantScale = value > 0 ? value : 1;
  Changed();
}
float CanvasScaler::ComputeScaleFactor(int w, int h) const {
  if (_mode == Mode::ConstantPixelSize) return _constantScale;
  if (_reference.x <= 0 || _reference.y <= 0 || w <= 0 || h <= 0) return 1;
  // Blend in log space so that halving one side and doubling the other balance out.
  const float logW = std::log2(w / _reference.x);
  const float logH = std::log2(h / _reference.y);
  // With reference 1080 x 1920 and match 0.5, a 540 x 3840 screen gives logs -1 and 1, which blend
  // to 0 and so to scale 1. A plain average of the ratios 0.5 and 2 would give 1.25.
  return std::pow(2.0f, logW + (logH - logW) * _match);
}

CanvasGroup* CanvasGroup::Nearest(const Node* node) {
  for (const Node* n = node; n; n = n->Parent())
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) return g;
  return nullptr;
}
CanvasGroup* CanvasGroup::ParentGroup() const {
  if (_ignoreParentGroups) return nullptr;
  return Nearest(GetNode().Parent());
}
// Alphas multiply up the chain, so 0.5 inside 0.5 gives 0.25. The walk ends after a group that
// ignores its parents, whose own alpha still counts.
float CanvasGroup::EffectiveAlpha() const {
  float a = _alpha;
  for (CanvasGroup* g = ParentGroup(); g; g = g->ParentGroup()) a *= g->_alpha;
  return a;
}
bool CanvasGroup::EffectiveInteractable() const {
  for (const CanvasGroup* g = this; g; g = g->ParentGroup())
    if (!g->_interactable) return false;
  return true;
}
bool CanvasGroup::EffectiveBlocksRaycasts() const {
  for (const CanvasGroup* g = this; g; g = g->ParentGroup())
    if (!g->_blocksRaycasts) return false;
  return true;
}
void CanvasGroup::OnEnable() {
  DirtyDrawList(*this);
}
void CanvasGroup::OnDisable() {
  DirtyDrawList(*this);
}

RectMask* RectMask::ParentMask() const {
  for (Node* n = GetNode().Parent(); n; n = n->Parent())
    if (auto* m = n->GetComponent<RectMask>(); m && m->IsActiveAndEnabled()) return m;
  return nullptr;
}
// Takes the bounding box of the four corners, so a rotated mask clips to a larger upright
// rectangle. The parent's result already includes the masks above it, so one intersection per
// level is enough.
Rect RectMask::WorldClip() const {
  Vector2 c[4];
  GetNode().GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  if (RectMask* parent = ParentMask()) {
    const Rect pr = parent->WorldClip();
    x0 = std::max(x0, pr.xMin());
    y0 = std::max(y0, pr.yMin());
    x1 = std::min(x1, pr.xMax());
    y1 = std::min(y1, pr.yMax());
  }
  // Masks that do not overlap would give a maximum below the minimum; it is raised to the minimum,
  // so x from 20 to 10 becomes zero width at 20.
  return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
bool RectMask::Contains(Vector2 world) const {
  const Rect r = WorldClip();
  return world.x >= r.xMin() && world.x <= r.xMax() && world.y >= r.yMin() && world.y <= r.yMax();
}
void RectMask::OnEnable() {
  DirtyDrawList(*this);
}
void RectMask::OnDisable() {
  DirtyDrawList(*this);
}

}  // namespace engine
