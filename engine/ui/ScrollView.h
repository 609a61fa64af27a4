#pragma once
// A scroll view: dragging moves the content inside the viewport, with inertia after a flick and an
// elastic pull back at the ends. RecycledList keeps only the rows that can be seen, re-binding
// them to new indices as the content scrolls, so a long list costs a screenful of nodes.
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Node.h"

namespace engine {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Node* content = nullptr;
  Node* viewport = nullptr;  // the node itself when null
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float elasticity = 0.1f;          // seconds to pull back
  float scrollSensitivity = 60;

  // 0 at the bottom (or left) end, 1 at the top (or right) end.
  float VerticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float value);
  Vector2 Velocity() const { return _velocity; }
  void StopMovement() { _velocity = {}; }
  bool IsDragging() const { return _dragging; }
  Event<Vector2> OnValueChanged;

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;
  void Update(float deltaTime) override;

 private:
  Node& View() const { return viewport ? *viewport : GetNode(); }
  // How far the content must move to cover the viewport again (viewport units).
  Vector2 CalculateOffset(Vector2 delta);
  Vector2 LocalPointer(const PointerEventData& data) const;
  void SetContentPosition(Vector2 position);

  bool _dragging = false;
  Vector2 _pointerStart;
  Vector2 _contentStart;
  Vector2 _velocity;
  Vector2 _prevPosition;
};

// Rows of a vertical list inside a ScrollRect's content; row nodes come from a factory and are
// reused. Rows are placed top-down with a fixed height and spacing.
class RecycledList : public Component {
 public:
  using Factory = std::function<Node*(Node& parent)>;
  using Binder = std::function<void(Node& row, int index)>;

  void Setup(ScrollRect* scroll, Factory factory, Binder binder);
  void SetCount(int count);
  int Count() const { return _count; }
  float rowHeight = 120;
  float spacing = 12;
  float paddingTop = 12;
  float paddingBottom = 12;

  // Rows made so far (a screenful and one more).
  size_t RowNodes() const { return _rows.size(); }
  // Index shown by a row node, or -1 when it is spare.
  int IndexOf(const Node* row) const;
  // Re-binds every visible row (the data changed).
  void Refresh();
  void Update(float deltaTime) override;

 private:
  struct Row {
    Node* node;
    int index;
  };
  void Place();

  ScrollRect* _scroll = nullptr;
  Factory _factory;
  Binder _binder;
  int _count = 0;
  std::vector<Row> _rows;
  int _first = -1;
  int _last = -1;
  bool _dirty = true;
};

// Copies of one template, handed out and taken back; nodes are made only when none is free.
class NodePool {
 public:
  using Factory = std::function<Node*(Node& parent)>;
  explicit NodePool(Factory factory) : _factory(std::move(factory)) {}
  // Makes `count` copies under `parent`, inactive, ready to hand out.
  void Prewarm(Node& parent, int count);
  // A free copy re-parented under `parent` (keeping its world position) and activated.
  Node* Spawn(Node& parent);
  // Deactivates the copy; it stays under its parent until spawned again.
  void Despawn(Node* node);
  void DespawnAll();
  size_t ActiveCount() const { return _active.size(); }
  size_t FreeCount() const { return _free.size(); }

 private:
  struct Entry {
    Node* node;
    LifetimeHandle alive;
  };
  Factory _factory;
  std::vector<Entry> _free;
  std::vector<Entry> _active;
};

}  // namespace engine
