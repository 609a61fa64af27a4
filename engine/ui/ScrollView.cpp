/*
 * Scrolls content by drag, wheel and per-frame motion, shows long lists with few row nodes, and
 * pools reusable nodes. The scroll code measures how far the content has left the viewport with
 * CalculateOffset and moves it through SetContentPosition, which raises the change event. The
 * recycled list does not listen to that event: it reads the content's anchored y in each Update
 * and reassigns rows when the visible index range changes. The node pool is independent of both
 * and uses lifetime handles to drop nodes destroyed elsewhere.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 ScrollRect::LocalPointer(const PointerEventData& data) const {
  return View().InverseTransformPoint(data.position);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!content) return;
  _dragging = true;
  _velocity = {};
  _pointerStart = LocalPointer(data);
  _contentStart = content->AnchoredPosition();
}

// The position is rebuilt from the drag's start values, not added up per event, so the rubber
// effect does not compound and moving the finger back retraces the path.
void ScrollRect::OnDrag(PointerEventData& data) {
  if (!_dragging || !content) return;
  Vector2 delta = LocalPointer(data) - _pointerStart;
  Vector2 position = _contentStart + delta;
  if (!horizontal) position.x = _contentStart.x;
  if (!vertical) position.y = _contentStart.y;
  // Past the ends the content follows the finger at a fraction of the distance.
  const Vector2 offset = CalculateOffset(position - content->AnchoredPosition());
  const Vector2 viewSize = View().RectSize();
  // Gives the visible overshoot for a real one, approaching but not reaching the viewport size. An
  // overshoot of 100 in a 1000-unit viewport gives (1 - 1 / 1.055) * 1000, about 52.
  auto rubber = [](float over, float size) {
    return (1 - 1 / ((std::fabs(over) * 0.55f / std::max(size, 1.0f)) + 1)) * size * (over < 0 ? -1.f : 1.f);
  };
  // Adding the offset lands exactly on the end; subtracting the rubber value then lets the content
  // hang past it by the reduced amount.
  if (offset.x != 0) position.x = position.x + offset.x - rubber(offset.x, viewSize.x);
  if (offset.y != 0) position.y = position.y + offset.y - rubber(offset.y, viewSize.y);
  SetContentPosition(position);
}

// The velocity is kept, so the next Update can carry on with inertia.
void ScrollRect::OnEndDrag(PointerEventData&) {
  _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!content) return;
  Vector2 p = content->AnchoredPosition();
  if (vertical) p.y -= data.scrollDelta.y * scrollSensitivity;
  if (horizontal) p.x += data.scrollDelta.x * scrollSensitivity;
  SetContentPosition(p);
  // A wheel step gets no elastic phase: any overshoot is undone at once. Listeners may therefore
  // see two changes, the first one out of range.
  const Vector2 offset = CalculateOffset({});
  SetContentPosition(content->AnchoredPosition() + offset);
}

// Returns the correction to add to the content's position, zero on an axis that is disabled or
// already covered. `delta` tests a position before it is applied. With a view from -500 to 500 and
// content from -1200 to 400, the y offset is 100.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) {
  Vector2 offset;
  if (!content) return offset;
  const Rect view = View().GetRect();
  // Content corners in the viewport's space.
  Vector2 c[4];
  content->GetWorldCorners(c);
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vector2 w : c) {
    const Vector2 p = View().InverseTransformPoint(w);
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  x0 += delta.x;
  x1 += delta.x;
  y0 += delta.y;
  y1 += delta.y;
  if (horizontal) {
    if (x1 - x0 <= view.width) {
      offset.x = view.xMin() - x0;  // a short row stays at the start
    } else if (x0 > view.xMin()) {
      offset.x = view.xMin() - x0;
    } else if (x1 < view.xMax()) {
      offset.x = view.xMax() - x1;
    }
  }
  if (vertical) {
    if (y1 - y0 <= view.height) {
      offset.y = view.yMax() - y1;  // a short list stays at the top
    } else if (y1 < view.yMax()) {
      offset.y = view.yMax() - y1;
    } else if (y0 > view.yMin()) {
      offset.y = view.yMin() - y0;
    }
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  // Skipping equal positions keeps Update from raising the event every frame while the content
  // rests.
  if (!content || position == content->AnchoredPosition()) return;
  content->SetAnchoredPosition(position);
  OnValueChanged.Invoke(position);
}

void ScrollRect::Update(float dt) {
  if (!content || dt <= 0) return;
  const Vector2 position = content->AnchoredPosition();
  if (_dragging) {
    const Vector2 v = (position - _prevPosition) / dt;
    // Smooths the drag speed so one uneven frame does not decide the flick; from 0.1 seconds per
    // frame on, the new sample replaces the old value entirely.
    _velocity = Vector2::Lerp(_velocity, v, std::min(1.0f, dt * 10));
    _prevPosition = position;
    return;
  }
  const Vector2 offset = CalculateOffset({});
  Vector2 next = position;
  for (int axis = 0; axis < 2; ++axis) {
    float& v = axis == 0 ? _velocity.x : _velocity.y;
    float& p = axis == 0 ? next.x : next.y;
    const float off = axis == 0 ? offset.x : offset.y;
    if (off != 0) {
      // critically damped pull back over `elasticity` seconds
      const float k = std::min(1.0f, dt / std::max(elasticity, 0.01f));
      p += off * k;
      // Each frame closes a fraction k of the gap: with dt 0.02 and elasticity 0.1, a gap of 100
      // shrinks to 80. Once less than half a unit would remain, the rest is added so the pull ends
      // exactly.
      if (std::fabs(off * (1 - k)) < 0.5f) p += off * (1 - k);
      v = 0;
    } else if (inertia && v != 0) {
      // Raising the rate to dt makes the slowdown independent of frame rate.
      v *= std::pow(decelerationRate, dt);
      if (std::fabs(v) < 1) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  if (!horizontal) next.x = position.x;
  if (!vertical) next.y = position.y;
  SetContentPosition(next);
  // Gives the next drag its starting point for measuring velocity.
  _prevPosition = next;
}

float ScrollRect::VerticalNormalizedPosition() {
  if (!content) return 0;
  const float range = content->RectSize().y - View().RectSize().y;
  // Content that fits counts as being at the top.
  if (range <= 0) return 1;
  // content anchored at the top: y = 0 shows the top, y = range the bottom
  return 1 - std::clamp(content->AnchoredPosition().y / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  if (!content) return;
  const float range = std::max(0.0f, content->RectSize().y - View().RectSize().y);
  Vector2 p = content->AnchoredPosition();
  p.y = (1 - Clamp01(value)) * range;
  SetContentPosition(p);
}

// ---- recycled list ----

void RecycledList::Setup(ScrollRect* scroll, Factory factory, Binder binder) {
  _scroll = scroll;
  _factory = std::move(factory);
  _binder = std::move(binder);
  _dirty = true;
}

void RecycledList::SetCount(int count) {
  _count = std::max(0, count);
  // Forces a placement pass, but rows that stay in range are not bound again; changed data needs
  // Refresh.
  _dirty = true;
  if (_scroll && _scroll->content) {
    Node& content = *_scroll->content;
    // Ten rows at the default sizes give 12 + 12 + 1200 + 9 * 12 = 1332.
    const float h = paddingTop + paddingBottom + _count * rowHeight + std::max(0, _count - 1) * spacing;
    content.SetSizeWithCurrentAnchors(1, h);
  }
  Place();
}

int RecycledList::IndexOf(const Node* row) const {
  for (const Row& r : _rows)
    if (r.node == row) return r.index;
  return -1;
}

void RecycledList::Refresh() {
  for (Row& r : _rows)
    if (r.index >= 0 && _binder) _binder(*r.node, r.index);
}

void RecycledList::Update(float) {
  Place();
}

void RecycledList::Place() {
  if (!_scroll || !_scroll->content || !_factory) return;
  Node& content = *_scroll->content;
  Node& view = _scroll->viewport ? *_scroll->viewport : _scroll->GetNode();
  const float scrolled = content.AnchoredPosition().y;  // content pulled up by this much
  const float viewH = view.RectSize().y;
  const float stride = rowHeight + spacing;
  // With a stride of 132, top padding 12, scroll 500 and view height 600, the window is rows 3 to
  // 8.
  int first = static_cast<int>(std::floor((scrolled - paddingTop) / stride));
  int last = static_cast<int>(std::floor((scrolled + viewH - paddingTop) / stride));
  // The inner max keeps the clamp bounds ordered for an empty list, where first becomes 0 and last
  // -1, so every row is freed.
  first = std::clamp(first, 0, std::max(0, _count - 1));
  last = std::clamp(last, -1, _count - 1);
  if (_count == 0) last = -1;
  if (!_dirty && first == _first && last == _last) return;
  _dirty = false;
  _first = first;
  _last = last;
  // Free rows that left the window, then give each missing index a free row.
  for (Row& r : _rows)
    if (r.index < first || r.index > last) {
      // Spare rows also match the range test, since -1 is below any first index; they are already
      // inactive.
      if (r.index >= 0) r.node->SetActive(false);
      r.index = -1;
    }
  for (int i = first; i <= last; ++i) {
    bool shown = false;
    for (const Row& r : _rows) shown = shown || r.index == i;
    if (shown) continue;
    Row* slot = nullptr;
    for (Row& r : _rows)
      if (r.index < 0) {
        slot = &r;
        break;
      }
    if (!slot) {
      // The factory must attach the row to the content itself; nothing here does so.
      Node* n = _factory(content);
      if (!n) return;
      _rows.push_back(Row{n, -1});
      // Taken after the push because growth can move the stored rows.
      slot = &_rows.back();
    }
    slot->index = i;
    Node& n = *slot->node;
    n.SetAnchors({0, 1}, {1, 1});
    n.SetPivot({0.5f, 1});
    n.SetSizeDelta({n.SizeDelta().x, rowHeight});
    // The pivot and anchors are at the top, so y is minus the row's distance from the content's
    // top: row 3 sits at -(12 + 3 * 132) = -408.
    n.SetAnchoredPosition({n.AnchoredPosition().x, -(paddingTop + i * stride)});
    n.SetActive(true);
    // A reused row still shows its previous index's data, so the binder must set everything that
    // varies.
    if (_binder) _binder(n, i);
  }
}

// ---- pool ----

void NodePool::Prewarm(Node& parent, int count) {
  for (int i = 0; i < count; ++i) {
    Node* n = _factory(parent);
    if (!n) return;
    n->SetActive(false);
    _free.push_back(Entry{n, n->Handle()});
  }
}

Node* NodePool::Spawn(Node& parent) {
  Node* node = nullptr;
  // Takes the most recently freed node first and discards entries whose node has died, without
  // touching the dead pointer.
  while (!_free.empty() && !node) {
    Entry e = _free.back();
    _free.pop_back();
    if (e.alive.IsAlive()) node = e.node;
  }
  if (!node) {
    node = _factory(parent);
    if (!node) return nullptr;
  } else if (node->Parent() != &parent) {
    node->SetParent(&parent, true);
  }
  _active.push_back(Entry{node, node->Handle()});
  node->SetActive(true);
  return node;
}

void NodePool::Despawn(Node* node) {
  auto it = std::find_if(_active.begin(), _active.end(), [node](const Entry& e) { return e.node == node; });
  // An unknown or already returned node is ignored, so it cannot enter the free list twice.
  if (it == _active.end()) return;
  Entry e = *it;
  _active.erase(it);
  if (!e.alive.IsAlive()) return;
  node->SetActive(false);
  _free.push_back(e);
}

void NodePool::DespawnAll() {
  std::vector<Entry> active;
  // Emptying the active list first keeps the loop valid if deactivating a node calls back into the
  // pool.
  active.swap(_active);
  for (Entry& e : active) {
    if (!e.alive.IsAlive()) continue;
    e.node->SetActive(false);
    _free.push_back(e);
  }
}

}  // namespace engine
