#pragma once
// A node of the retained UI tree with a rect transform: anchors (min, max) in the parent's
// rectangle, a pivot, an anchored position of the pivot from the anchor reference point, a size
// delta added to the anchored span, local scale and rotation. Canvas space has y growing upward.
//
//   anchor span   = parent rect at anchorMin .. parent rect at anchorMax
//   size          = span size + sizeDelta
//   local position = span min + span size * pivot + anchoredPosition
//   own rect      = (-pivot * size, size) around the pivot
//
// Main thread only. Nodes own their children and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Vector.h"
#include "engine/ui/Affine.h"
#include "engine/ui/Component.h"

namespace engine {

class UiSystem;

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }

  // ---- hierarchy ----
  Node* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  Node* Child(size_t index) const { return index < _children.size() ? _children[index].get() : nullptr; }
  Node* CreateChild(std::string name);
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under newParent (last among its children). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are. A node cannot move
  // under itself or its own descendants (the call is refused and returns false).
  bool SetParent(Node* newParent, bool worldPositionStays = true);
  // Takes the node out of its parent, handing over ownership. A detached node counts as active
  // again; `forDestruction` skips that (no OnEnable on a node about to go).
  std::unique_ptr<Node> Detach(bool forDestruction = false);
  int SiblingIndex() const;
  // Past the last index puts the node last; negative puts it first.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A direct child by name, or a path of names separated by '/'. Null when missing.
  Node* Find(std::string_view path) const;
  // First node of that name in the subtree (depth first, this node excluded).
  Node* FindDeep(std::string_view name) const;
  bool IsChildOf(const Node* ancestor) const;
  // Path from the root, names joined by '/' (for error messages).
  std::string Path() const;

  // ---- active flag ----
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // ---- rect transform ----
  Vector2 AnchorMin() const { return _anchorMin; }
  Vector2 AnchorMax() const { return _anchorMax; }
  Vector2 Pivot() const { return _pivot; }
  Vector2 AnchoredPosition() const { return _anchoredPosition; }
  Vector3 AnchoredPosition3D() const { return {_anchoredPosition.x, _anchoredPosition.y, _z}; }
  Vector2 SizeDelta() const { return _sizeDelta; }
  Vector3 LocalScale() const { return _scale; }
  float Rotation() const { return _rotation; }  // degrees about z, counter-clockwise
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  // Pivot alone: the rectangle moves around the new pivot (see TransformExtensions::SetPivot to keep it).
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetAnchoredPosition3D(Vector3 v);
  void SetSizeDelta(Vector2 v);
  void SetLocalScale(Vector3 v);
  void SetRotation(float degrees);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Size along one axis as given by the parent: sets sizeDelta so the rect has that size.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors stretched over the whole parent with zero offsets.
  void Stretch();

  // The rectangle in its own space (around the pivot) and its size.
  const Rect& GetRect() const;
  Vector2 RectSize() const { return GetRect().size(); }
  // Position of the pivot in the parent's space (z kept).
  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 p);
  // Position of the pivot in world space (screen pixels, y up).
  Vector3 Position() const;
  void SetPosition(Vector3 p);

  const Affine2& LocalMatrix() const;
  const Affine2& WorldMatrix() const;
  Vector2 TransformPoint(Vector2 local) const { return WorldMatrix().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return WorldMatrix().Inverse().Apply(world); }
  // A point of this node's space expressed in an ancestor's (or any node's) space.
  Vector2 TransformPointTo(Vector2 local, const Node& other) const {
    return other.InverseTransformPoint(TransformPoint(local));
  }
  // World rectangle corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector2 out[4]) const;
  bool ContainsWorldPoint(Vector2 world) const;
  Vector2 LossyScale() const;

  // ---- components ----
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <typename T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (auto& c : _components)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : _children) child->GetComponentsInChildren(out, includeInactive);
  }
  size_t ComponentCount() const { return _components.size(); }
  Component* ComponentAt(size_t i) const { return i < _components.size() ? _components[i].get() : nullptr; }
  void RemoveComponent(Component* component);

  // ---- lifetime ----
  // Tweens, routines and callbacks tied to this node hold this handle and stop when it dies.
  LifetimeHandle Handle() const { return _lifetime.Handle(); }
  // Destroys the node at the end of the frame (at once when it belongs to no UI system).
  void Destroy();
  bool IsDestroying() const { return _destroying; }
  UiSystem* System() const { return _system; }

  // Change counter of the transform (any rect, scale, rotation or parent change bumps it).
  uint64_t TransformVersion() const { return _version; }

 private:
  friend class UiSystem;
  void AttachComponent(std::unique_ptr<Component> component);
  void MarkDirty();
  void Clean() const;
  void UpdateActiveInHierarchy(bool parentActive);
  void SetSystemRecursive(UiSystem* system);
  void NotifyParentChildrenChanged();
  void DestroyComponents();
  void HierarchyChanged();

  std::string _name;
  Node* _parent = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  UiSystem* _system = nullptr;
  Lifetime _lifetime;

  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroying = false;

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _anchoredPosition{0, 0};
  float _z = 0;
  Vector2 _sizeDelta{100, 100};
  Vector3 _scale{1, 1, 1};
  float _rotation = 0;

  mutable bool _dirty = true;
  mutable Rect _rect;
  mutable Vector2 _localPos2;
  mutable Affine2 _local;
  mutable Affine2 _world;
  mutable Vector2 _lastReportedSize{-1, -1};
  uint64_t _version = 0;
};

}  // namespace engine
