/*
 * Sizes and positions UI nodes from the top down while measuring them from the bottom up. A change
 * marks controllers dirty along the ancestor chain and tells the UiSystem that layout is pending;
 * ApplyLayout then moves the nodes. Groups ask LayoutPreferredSize for a child's wish, which may
 * call PreferredSize of a group on that child and so recurse through the subtree. The ApplyLayout
 * methods of the groups share one scratch list of children, so measuring must use lists of its
 * own.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void LayoutController::SetDirty() {
  // The flag is set even without a node or system; only the request for a layout step needs both.
  _dirty = true;
  if (NodePtr() && GetNode().System()) GetNode().System()->MarkLayoutPending();
}

void LayoutElement::Changed() {
  // Starts at the parent because that is where a group reads these values; a root has no such
  // reader.
  if (NodePtr() && GetNode().Parent()) MarkLayoutForRebuild(*GetNode().Parent());
}

// Climbs as long as controllers form an unbroken chain, since a new size in one group can change
// the size its parent group asks for. The starting node may lack a controller, so a plain label
// still reaches the group above it; the first ancestor without one ends the walk.
void MarkLayoutForRebuild(Node& node) {
  for (Node* n = &node; n; n = n->Parent()) {
    bool any = false;
    for (size_t i = 0; i < n->ComponentCount(); ++i)
      if (auto* lc = dynamic_cast<LayoutController*>(n->ComponentAt(i))) {
        lc->SetDirty();
        any = true;
      }
    if (!any && n != &node) break;
  }
}

// Inactive children take no space. The ignoreLayout flag counts only while its LayoutElement is
// enabled.
bool LayoutIgnores(const Node& node) {
  if (!node.ActiveSelf()) return true;
  const LayoutElement* e = node.GetComponent<LayoutElement>();
  return e && e->ignoreLayout && e->Enabled();
}

Vector2 LayoutPreferredSize(const Node& node) {
  // Like the engine this mirrors: a node with nothing that states a size asks for none, so a
  // group that sizes its children never feeds their current size back into itself.
  Vector2 size{0, 0};
  // The first group in component order decides the size and graphics are then not asked, so a
  // panel's background picture cannot enlarge a stack that is sized by its children.
  bool fromGroup = false;
  for (size_t i = 0; i < node.ComponentCount() && !fromGroup; ++i) {
    Component* c = node.ComponentAt(i);
    if (auto* group = dynamic_cast<LinearLayoutGroup*>(c)) {
      size = group->PreferredSize();
      fromGroup = true;
    } else if (auto* grid = dynamic_cast<GridLayoutGroup*>(c)) {
      size = grid->PreferredSize();
      fromGroup = true;
    }
  }
  if (!fromGroup) {
    for (size_t i = 0; i < node.ComponentCount(); ++i)
      if (auto* g = dynamic_cast<Graphic*>(node.ComponentAt(i)); g && g->Enabled()) {
        const Vector2 p = g->PreferredSize();
        size = {std::max(size.x, p.x), std::max(size.y, p.y)};
      }
  }
  // Negative values mean unset. Preferred values replace the measured size, then minimums raise
  // the result: measured 120, preferred 50 and minimum 80 give 80.
  if (const LayoutElement* e = node.GetComponent<LayoutElement>(); e && e->Enabled()) {
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
    if (e->minWidth >= 0) size.x = std::max(size.x, e->minWidth);
    if (e->minHeight >= 0) size.y = std::max(size.y, e->minHeight);
  }
  return size;
}

namespace {

void CollectChildren(const Node& node, std::vector<Node*>& out) {
  out.clear();
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    Node* c = node.Child(i);
    if (!LayoutIgnores(*c)) out.push_back(c);
  }
}

// Places a child by its top-left corner (x right, y down from the parent's top-left corner).
void PlaceChild(const Node& parent, Node& child, float x, float y, float w, float h) {
  (void)parent;
  // Both anchors sit on the parent's top-left corner, so the size delta equals the size, and the
  // anchored position runs from that corner to the child's pivot. With y pointing up, the downward
  // distance is negated: x 10, y 20, size 100 by 40 and a centred pivot give (60, -40).
  child.SetAnchors({0, 1}, {0, 1});
  child.SetSizeDelta({w, h});
  const Vector2 pivot = child.Pivot();
  child.SetAnchoredPosition({x + w * pivot.x, -(y + h * (1 - pivot.y))});
}

// TextAnchor counts row by row, three to a row, so the remainder is the column and the quotient
// the row. MiddleRight is 5: column 2 gives 1.0 here and row 1 gives 0.5 in AlignFactorY. The
// factor is the share of free space put before the content.
float AlignFactorX(TextAnchor a) {
  const int col = static_cast<int>(a) % 3;
  return col * 0.5f;
}
float AlignFactorY(TextAnchor a) {
  const int row = static_cast<int>(a) / 3;
  return row * 0.5f;
}

// Reused by the ApplyLayout methods to save an allocation per run. The PreferredSize methods keep
// local vectors, because they run while ApplyLayout is still walking this list and would otherwise
// clear it.
thread_local std::vector<Node*> t_children;

}  // namespace

Vector2 LinearLayoutGroup::PreferredSize() const {
  std::vector<Node*> children;
  CollectChildren(GetNode(), children);
  float along = 0, across = 0;
  for (Node* c : children) {
    const Vector2 p = LayoutPreferredSize(*c);
    // On an axis the group does not control, the child keeps its current size, so that size is
    // what gets counted.
    const Vector2 s =
        Vector2{childControlWidth ? p.x : c->RectSize().x, childControlHeight ? p.y : c->RectSize().y};
    along += _vertical ? s.y : s.x;
    across = std::max(across, _vertical ? s.x : s.y);
  }
  // There is one gap fewer than children: three of 100 with spacing 10 need 320. The test also
  // keeps the unsigned subtraction from wrapping when there are no children.
  if (children.size() > 1) along += spacing * static_cast<float>(children.size() - 1);
  if (_vertical) return {across + padding.left + padding.right, along + padding.top + padding.bottom};
  return {along + padding.left + padding.right, across + padding.top + padding.bottom};
}

void LinearLayoutGroup::ApplyLayout() {
  std::vector<Node*>& children = t_children;
  CollectChildren(GetNode(), children);
  // Only the working list is reversed; the sibling order of the nodes stays.
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  const Vector2 area = GetNode().RectSize();
  const float innerW = area.x - padding.left - padding.right;
  const float innerH = area.y - padding.top - padding.bottom;
  const float innerAlong = _vertical ? innerH : innerW;
  const float innerAcross = _vertical ? innerW : innerH;
  const bool controlAlong = _vertical ? childControlHeight : childControlWidth;
  const bool controlAcross = _vertical ? childControlWidth : childControlHeight;
  const bool expandAlong = _vertical ? childForceExpandHeight : childForceExpandWidth;
  const bool expandAcross = _vertical ? childForceExpandWidth : childForceExpandHeight;

  float total = 0;
  for (Node* c : children) {
    const Vector2 p = controlAlong ? LayoutPreferredSize(*c) : c->RectSize();
    total += _vertical ? p.y : p.x;
  }
  if (children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  // Free space is shared equally on top of the preferred sizes: 500 available and 320 needed by
  // three children gives 60 more to each. Children that do not fit get nothing extra and are not
  // shrunk.
  float extra = 0;
  if (expandAlong && controlAlong && total < innerAlong && !children.empty())
    extra = (innerAlong - total) / static_cast<float>(children.size());
  float cursor = 0;
  // Alignment along the axis matters only when children do not expand to fill it. The clamp makes
  // overflowing content start at the leading padding and run out at the far end.
  if (!(expandAlong && controlAlong)) {
    const float f = _vertical ? AlignFactorY(childAlignment) : AlignFactorX(childAlignment);
    cursor = std::max(0.0f, innerAlong - total) * f;
  }
  for (Node* c : children) {
    const Vector2 pref = LayoutPreferredSize(*c);
    const Vector2 rect = c->RectSize();
    float sizeAlong = controlAlong ? (_vertical ? pref.y : pref.x) + extra : (_vertical ? rect.y : rect.x);
    float sizeAcross;
    if (controlAcross) {
      // A controlled child is capped at the inner size across the stack; an uncontrolled one may
      // be larger, which makes the offset below negative for centred or far alignment.
      sizeAcross = expandAcross ? innerAcross : std::min(innerAcross, _vertical ? pref.x : pref.y);
    } else {
      sizeAcross = _vertical ? rect.x : rect.y;
    }
    const float f = _vertical ? AlignFactorX(childAlignment) : AlignFactorY(childAlignment);
    const float offAcross = (innerAcross - sizeAcross) * f;
    if (_vertical) {
      PlaceChild(GetNode(), *c, padding.left + offAcross, padding.top + cursor, sizeAcross, sizeAlong);
    } else {
      PlaceChild(GetNode(), *c, padding.left + cursor, padding.top + offAcross, sizeAlong, sizeAcross);
    }
    cursor += sizeAlong + spacing;
  }
}

// N columns need N cells but only N - 1 gaps, so one gap is added to the width before dividing:
// inner width 320, cells of 100 and spacing 10 give 330 / 110 = 3. The lower bounds prevent a
// division by zero and keep at least one column for the callers that divide by the result.
int GridLayoutGroup::Columns() const {
  if (constraintCount > 0) return constraintCount;
  const float inner = GetNode().RectSize().x - padding.left - padding.right;
  return std::max(1, static_cast<int>((inner + spacing.x) / std::max(1.0f, cellSize.x + spacing.x)));
}

Vector2 GridLayoutGroup::PreferredSize() const {
  std::vector<Node*> children;
  CollectChildren(GetNode(), children);
  const int cols = Columns();
  const int n = static_cast<int>(children.size());
  // An empty grid still asks for the width of one cell, though for no rows. With fewer children
  // than columns, only the used columns count.
  const int usedCols = std::min(cols, std::max(n, 1));
  // Rounds up so that a partly filled last row counts: 7 children in 3 columns give 9 / 3 = 3
  // rows.
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  const float w = usedCols * cellSize.x + (usedCols - 1) * spacing.x + padding.left + padding.right;
  const float h = rows * cellSize.y + std::max(0, rows - 1) * spacing.y + padding.top + padding.bottom;
  return {w, h};
}

void RadialLayout::ApplyLayout() {
  std::vector<Node*>& children = t_children;
  CollectChildren(GetNode(), children);
  constexpr float kDegrees = 3.14159265358979f / 180.0f;
  for (size_t i = 0; i < children.size(); ++i) {
    const float angle = (startAngle + step * static_cast<float>(i)) * kDegrees;
    Node* child = children[i];
    child->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Measured from the node's centre to the child's pivot; the child's size is left alone. With
    // radius 100, start 0 and step 90 the first two land at (100, 0) and (0, 100).
    child->SetAnchoredPosition({radius * std::cos(angle), radius * std::sin(angle)});
  }
}

void GridLayoutGroup::ApplyLayout() {
  std::vector<Node*>& children = t_children;
  CollectChildren(GetNode(), children);
  const int cols = Columns();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const int usedCols = std::min(cols, n);
  const int rows = (n + cols - 1) / cols;
  const Vector2 area = GetNode().RectSize();
  // The block of cells is aligned as a whole, so a short last row starts at the block's left edge.
  // A block larger than the area gets a negative offset unless it is aligned to the upper left.
  const float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  const float offX =
      padding.left + (area.x - padding.left - padding.right - blockW) * AlignFactorX(childAlignment);
  const float offY =
      padding.top + (area.y - padding.top - padding.bottom - blockH) * AlignFactorY(childAlignment);
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    PlaceChild(GetNode(), *children[i], offX + col * (cellSize.x + spacing.x),
               offY + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
  }
}

void ContentSizeFitter::ApplyLayout() {
  if (horizontalFit == Fit::Unconstrained && verticalFit == Fit::Unconstrained) return;
  // Measured once before either axis is set, so both sizes come from the same state of the node.
  const Vector2 pref = LayoutPreferredSize(GetNode());
  if (horizontalFit == Fit::PreferredSize) GetNode().SetSizeWithCurrentAnchors(0, pref.x);
  if (verticalFit == Fit::PreferredSize) GetNode().SetSizeWithCurrentAnchors(1, pref.y);
}

void AspectRatioFitter::SetMode(Mode mode) {
  if (_mode == mode) return;
  _mode = mode;
  SetDirty();
}

void AspectRatioFitter::SetAspectRatio(float ratio) {
  if (_aspectRatio == ratio) return;
  _aspectRatio = ratio;
  SetDirty();
}

void AspectRatioFitter::ApplyLayout() {
  // Written as a negated comparison so that NaN is turned away too, along with zero, negative and
  // infinite ratios.
  if (!(_aspectRatio > 0) || !std::isfinite(_aspectRatio)) return;
  Node& node = GetNode();
  switch (_mode) {
    case Mode::None:
      return;
    case Mode::WidthControlsHeight:
      node.SetSizeWithCurrentAnchors(1, node.RectSize().x / _aspectRatio);
      return;
    case Mode::HeightControlsWidth:
      node.SetSizeWithCurrentAnchors(0, node.RectSize().y * _aspectRatio);
      return;
    case Mode::FitInParent:
    case Mode::EnvelopeParent: {
      if (!node.Parent()) return;
      const Vector2 parent = node.Parent()->RectSize();
      // An empty parent gives no usable size, so the node keeps its old one.
      if (!(parent.x > 0) || !(parent.y > 0)) return;
      // Width from the height, then the side that does (or does not, for envelope) fit.
      Vector2 size{parent.y * _aspectRatio, parent.y};
      const bool tooWide = size.x > parent.x;
      // In a 400 by 200 parent, ratio 1 first gives 200 by 200, which FitInParent keeps and
      // EnvelopeParent replaces with 400 by 400. Ratio 4 first gives 800 by 200, which
      // EnvelopeParent keeps and FitInParent replaces with 400 by 100.
      if (tooWide == (_mode == Mode::FitInParent)) size = {parent.x, parent.x / _aspectRatio};
      node.SetAnchors({0, 0}, {1, 1});
      node.SetAnchoredPosition({0, 0});
      // With anchors stretched over the parent the size delta is the difference from the parent's
      // size, so 200 wide in a parent of 400 is stored as -200.
      node.SetSizeDelta(size - parent);
      return;
    }
  }
}

}  // namespace engine
