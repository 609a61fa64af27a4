/*
 * Keeps a tree of UI nodes in which parents own their children, roots belong to the UiSystem, and
 * nodes own their components. Changes to the tree, the active flags or the enabled flags end in
 * SetLive, which tells the system and then runs the enable or disable hook. Rectangles and
 * matrices are cached: setters mark a subtree dirty, and the next getter makes Clean recompute
 * from the parent down. This rests on one invariant: below a dirty node everything is dirty, so a
 * clean node has clean ancestors.
 */
#include "engine/ui/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // Without a node only the flag is stored, and AttachComponent applies it later. A node being
  // destroyed cannot bring a component back to life.
  if (_node) SetLive(_enabled && _node->ActiveInHierarchy() && !_node->IsDestroying());
}

// Hooks run only on a real change, so callers may repeat the same state freely. The flag and the
// system are updated before the hook, which therefore sees the new state.
void Component::SetLive(bool live) {
  if (_live == live) return;
  _live = live;
  if (_node && _node->System()) _node->System()->OnComponentLive(*this, live);
  if (live) {
    OnEnable();
  } else {
    OnDisable();
  }
}

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
  // Children first, so a component's OnDestroy still sees its parent.
  _children.clear();
  if (!_components.empty()) DestroyComponents();
}

// Separate passes keep the teardown orderly: the components are all disabled before the first
// OnDestroy, and still exist until the last one has run. The system drops its references before
// the memory is freed.
void Node::DestroyComponents() {
  _lifetime.End();
  for (auto& c : _components) c->SetLive(false);
  for (auto& c : _components) c->OnDestroy();
  if (_system)
    for (auto& c : _components) _system->OnComponentRemoved(*c);
  _components.clear();
}

Node* Node::CreateChild(std::string name) {
  return AddChild(std::make_unique<Node>(std::move(name)));
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  assert(child->_parent == nullptr && "AddChild takes a detached node; use SetParent to move one");
  Node* raw = child.get();
  raw->_parent = this;
  _children.push_back(std::move(child));
  // The system is set before the active state, so that components woken by the next steps can
  // register with it. Those already live in the detached node are registered by this call.
  raw->SetSystemRecursive(_system);
  raw->MarkDirty();
  raw->UpdateActiveInHierarchy(_activeInHierarchy);
  HierarchyChanged();
  return raw;
}

// Hands ownership to the caller, so dropping the result deletes the node. Roots return null, as
// the system holds them.
std::unique_ptr<Node> Node::Detach(bool forDestruction) {
  if (!_parent) return nullptr;
  Node* parent = _parent;
  auto it = std::find_if(parent->_children.begin(), parent->_children.end(),
                         [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
  // Ownership is taken out before the erase, which would otherwise delete this node.
  std::unique_ptr<Node> self = std::move(*it);
  parent->_children.erase(it);
  _parent = nullptr;
  // A detached node counts as having an active parent, so leaving an inactive one can wake its
  // components. That is skipped for a node about to die, which would run enable hooks just before
  // its destruction.
  if (!forDestruction) UpdateActiveInHierarchy(true);
  SetSystemRecursive(nullptr);
  MarkDirty();
  parent->HierarchyChanged();
  return self;
}

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = _parent; n; n = n->_parent)
    if (n == ancestor) return true;
  return false;
}

// Returns false, leaving the tree as it was, for a move under itself or a descendant, which would
// make a cycle of owners. When the parent stays the same, the node only becomes the last sibling.
bool Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == this || (newParent && newParent->IsChildOf(this))) return false;
  if (newParent == _parent) {
    SetAsLastSibling();
    return true;
  }
  // The world pose must be read before the move, while the old ancestors can still be reached.
  const Vector3 worldPos = Position();
  const Vector2 lossy = LossyScale();
  float worldRot = _rotation;
  for (Node* n = _parent; n; n = n->_parent) worldRot += n->_rotation;
  UiSystem* system = newParent ? newParent->_system : _system;
  if (!newParent && !system) return false;  // nobody would own the node
  std::unique_ptr<Node> self;
  Node* oldParent = _parent;
  if (oldParent) {
    auto it = std::find_if(oldParent->_children.begin(), oldParent->_children.end(),
                           [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    self = std::move(*it);
    oldParent->_children.erase(it);
  } else if (_system) {
    self = _system->TakeRoot(this);
  }
  // A node with neither parent nor system is owned elsewhere, so there is no ownership to pass on;
  // AddChild is the way in for it.
  if (!self) return false;
  _parent = nullptr;
  if (oldParent) oldParent->HierarchyChanged();
  if (newParent) {
    _parent = newParent;
    newParent->_children.push_back(std::move(self));
    SetSystemRecursive(newParent->_system);
    UpdateActiveInHierarchy(newParent->_activeInHierarchy);
    newParent->HierarchyChanged();
  } else {
    system->AddRoot(std::move(self));
    UpdateActiveInHierarchy(true);
  }
  MarkDirty();
  // Without this flag the local values are kept and the node appears wherever they put it under
  // the new parent.
  if (worldPositionStays) {
    float parentRot = 0;
    for (Node* n = _parent; n; n = n->_parent) parentRot += n->_rotation;
    // Rotations add up along the chain, so a world angle of 90 under a parent at 30 becomes 60.
    // Scales divide instead: a world scale of 2 under a parent scale of 4 becomes 0.5, and a zero
    // parent scale leaves the local one as it is.
    _rotation = worldRot - parentRot;
    const Vector2 parentLossy = _parent ? _parent->LossyScale() : Vector2{1, 1};
    _scale.x = parentLossy.x != 0 ? lossy.x / parentLossy.x : _scale.x;
    _scale.y = parentLossy.y != 0 ? lossy.y / parentLossy.y : _scale.y;
    MarkDirty();
    // Comes last because it solves for the anchored position. The size delta is not adjusted, so a
    // node with stretched anchors takes its size from the new parent.
    SetPosition(worldPos);
  }
  return true;
}

int Node::SiblingIndex() const {
  if (!_parent) return _system ? _system->RootIndex(this) : 0;
  for (size_t i = 0; i < _parent->_children.size(); ++i)
    if (_parent->_children[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!_parent) {
    if (_system) _system->SetRootIndex(this, index);
    return;
  }
  auto& list = _parent->_children;
  const int current = SiblingIndex();
  // The target is the index after the move, so it needs no shift for the removed entry: moving
  // index 1 to 3 among four nodes inserts at the end of the remaining three.
  const int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (current == target) return;
  std::unique_ptr<Node> self = std::move(list[current]);
  list.erase(list.begin() + current);
  list.insert(list.begin() + target, std::move(self));
  _parent->HierarchyChanged();
}

// Follows direct children one name at a time, as in "Panel/Title"; the first sibling with a
// matching name wins and there is no backtracking. An empty path or a missing part gives null.
Node* Node::Find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : at->_children)
      if (c->_name == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(at == this ? nullptr : at);
}

// Searches depth first, so a match deep inside the first child comes before a match on the second
// child. The node itself is not tested.
Node* Node::FindDeep(std::string_view name) const {
  for (auto& c : _children) {
    if (c->_name == name) return c.get();
    if (Node* n = c->FindDeep(name)) return n;
  }
  return nullptr;
}

std::string Node::Path() const {
  if (!_parent) return _name;
  return _parent->Path() + "/" + _name;
}

void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
  // Layout skips inactive children, so the parent's groups must hear of the change to close or
  // reopen the gap.
  NotifyParentChildrenChanged();
  if (_system) _system->MarkDrawListDirty();
}

// The walk goes on through the children even when this node's state stays the same. Components in
// an active node are checked again too, and SetLive ignores those that are already right.
void Node::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && _activeSelf;
  if (now != _activeInHierarchy) {
    _activeInHierarchy = now;
    if (now) MarkDirty();
    for (auto& c : _components) c->SetLive(now && c->_enabled && !_destroying);
  } else if (now) {
    for (auto& c : _components) c->SetLive(c->_enabled && !_destroying);
  }
  for (auto& child : _children) child->UpdateActiveInHierarchy(_activeInHierarchy);
}

void Node::SetSystemRecursive(UiSystem* system) {
  // Relies on a subtree sharing one system; an equal pointer here means the descendants need no
  // visit.
  if (_system == system) return;
  // The old system forgets the components before the new one hears of them, and only live ones are
  // announced to the new one.
  if (_system)
    for (auto& c : _components) _system->OnComponentRemoved(*c);
  _system = system;
  if (_system) {
    for (auto& c : _components)
      if (c->_live) _system->OnComponentLive(*c, true);
    _system->MarkDrawListDirty();
  }
  for (auto& child : _children) child->SetSystemRecursive(system);
}

// Layout controllers answer this hook by marking themselves dirty, which is how added, removed,
// reordered or toggled children lead to a new layout.
void Node::HierarchyChanged() {
  for (auto& c : _components) c->OnTransformChildrenChanged();
  if (_system) _system->MarkDrawListDirty();
}

void Node::NotifyParentChildrenChanged() {
  if (_parent) _parent->HierarchyChanged();
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->_node = this;
  _components.push_back(std::move(component));
  if (_system) _system->MarkDrawListDirty();
  // Goes last so that the enable hook finds the component already in the node's list with its node
  // set.
  c->SetLive(c->_enabled && _activeInHierarchy && !_destroying);
}

// Deletes the component, so the caller's pointer is dead afterwards. Its disable and destroy hooks
// run first, while it is still attached; a component of another node is ignored.
void Node::RemoveComponent(Component* component) {
  auto it = std::find_if(_components.begin(), _components.end(),
                         [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
  if (it == _components.end()) return;
  component->SetLive(false);
  component->OnDestroy();
  if (_system) {
    _system->OnComponentRemoved(*component);
    _system->MarkDrawListDirty();
  }
  _components.erase(it);
}

// Inside a system, deletion is queued: this node's components stop at once, but the node stays
// valid for code still using it, and repeated calls do nothing. Without a system a child is
// deleted before the call returns, and a parentless node is left to its owner.
void Node::Destroy() {
  if (_destroying) return;
  if (_system) {
    _destroying = true;
    for (auto& c : _components) c->SetLive(false);
    _system->QueueDestroy(this);
    return;
  }
  if (_parent) {
    std::unique_ptr<Node> self = Detach(true);
    self.reset();
  }
}

// ---- rect transform ----

void Node::MarkDirty() {
  // The version rises even when the node is already dirty. The early return after it is sound
  // because descendants of a dirty node are dirty already, which keeps a run of setter calls
  // cheap.
  ++_version;
  if (_dirty) return;
  _dirty = true;
  for (auto& c : _children) c->MarkDirty();
  if (_system) _system->MarkLayoutPending();
}

// Moving an anchor leaves the anchored position and size delta alone, so the resulting rectangle
// may shift or change size.
void Node::SetAnchorMin(Vector2 v) {
  if (_anchorMin == v) return;
  _anchorMin = v;
  MarkDirty();
}
void Node::SetAnchorMax(Vector2 v) {
  if (_anchorMax == v) return;
  _anchorMax = v;
  MarkDirty();
}
void Node::SetAnchors(Vector2 min, Vector2 max) {
  _anchorMin = min;
  _anchorMax = max;
  MarkDirty();
}
void Node::SetPivot(Vector2 v) {
  if (_pivot == v) return;
  _pivot = v;
  MarkDirty();
}
void Node::SetAnchoredPosition(Vector2 v) {
  if (_anchoredPosition == v) return;
  _anchoredPosition = v;
  MarkDirty();
}
void Node::SetAnchoredPosition3D(Vector3 v) {
  _anchoredPosition = v.XY();
  _z = v.z;
  MarkDirty();
}
void Node::SetSizeDelta(Vector2 v) {
  if (_sizeDelta == v) return;
  _sizeDelta = v;
  MarkDirty();
}
void Node::SetLocalScale(Vector3 v) {
  if (_scale == v) return;
  _scale = v;
  MarkDirty();
}
void Node::SetRotation(float degrees) {
  if (_rotation == degrees) return;
  _rotation = degrees;
  MarkDirty();
}

// Offsets are the distances from the anchors to the lower-left and upper-right corners. Size delta
// (100, 40) with a centred pivot at anchored position zero gives (-50, -20) and (50, 20).
Vector2 Node::OffsetMin() const {
  return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}
Vector2 Node::OffsetMax() const {
  return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2{1, 1} - _pivot);
}
// Moves one corner and holds the other. From the offsets -50 and 50 on x, setting the minimum to
// -30 shrinks the size delta by 20 to 80 and moves the centred pivot by 10, so the maximum stays
// 50.
void Node::SetOffsetMin(Vector2 v) {
  const Vector2 offset = v - OffsetMin();
  _sizeDelta -= offset;
  _anchoredPosition += Vector2::Scale(offset, Vector2{1, 1} - _pivot);
  MarkDirty();
}
void Node::SetOffsetMax(Vector2 v) {
  const Vector2 offset = v - OffsetMax();
  _sizeDelta += offset;
  _anchoredPosition += Vector2::Scale(offset, _pivot);
  MarkDirty();
}

// Axis 0 is the width, other values the height. The part that comes from the anchors is
// subtracted: 300 wide under a parent of 400 with full stretch stores -100. Without a parent the
// size is stored directly, and an unchanged result marks nothing dirty.
void Node::SetSizeWithCurrentAnchors(int axis, float size) {
  const Vector2 parentSize = _parent ? _parent->RectSize() : Vector2{0, 0};
  Vector2 sd = _sizeDelta;
  if (axis == 0) {
    sd.x = size - parentSize.x * (_anchorMax.x - _anchorMin.x);
  } else {
    sd.y = size - parentSize.y * (_anchorMax.y - _anchorMin.y);
  }
  SetSizeDelta(sd);
}

void Node::Stretch() {
  _anchorMin = {0, 0};
  _anchorMax = {1, 1};
  _anchoredPosition = {0, 0};
  _sizeDelta = {0, 0};
  MarkDirty();
}

void Node::Clean() const {
  if (!_dirty) return;
  Rect parentRect;
  // Asking the parent for its rectangle cleans the parent first, and so on up to the root, which
  // keeps the invariant for this node.
  if (_parent) parentRect = _parent->GetRect();
  const Vector2 spanMin = parentRect.position() + Vector2::Scale(parentRect.size(), _anchorMin);
  const Vector2 spanMax = parentRect.position() + Vector2::Scale(parentRect.size(), _anchorMax);
  const Vector2 span = spanMax - spanMin;
  const Vector2 size = span + _sizeDelta;
  // In a 400 by 200 parent with a centred pivot, the top-left anchor is at (-200, 100). An
  // anchored position of (60, -40) puts this node's pivot at (-140, 60) in the parent's space.
  _localPos2 = spanMin + Vector2::Scale(span, _pivot) + _anchoredPosition;
  // The rectangle is in the node's own space with the pivot at the origin, so rotation and scale
  // turn around the pivot.
  _rect = Rect(-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y);
  _local = Affine2::TRS(_localPos2, _rotation, {_scale.x, _scale.y});
  _world = _parent ? _parent->WorldMatrix() * _local : _local;
  _dirty = false;
}

const Rect& Node::GetRect() const {
  Clean();
  return _rect;
}

const Affine2& Node::LocalMatrix() const {
  Clean();
  return _local;
}

const Affine2& Node::WorldMatrix() const {
  Clean();
  return _world;
}

Vector3 Node::LocalPosition() const {
  Clean();
  return {_localPos2.x, _localPos2.y, _z};
}

void Node::SetLocalPosition(Vector3 p) {
  Clean();
  // The reference is where the pivot would be with a zero anchored position. It depends on the
  // parent's rectangle, the anchors and the pivot, so it must come from a clean state.
  const Vector2 reference = _localPos2 - _anchoredPosition;
  _anchoredPosition = p.XY() - reference;
  _z = p.z;
  MarkDirty();
}

Vector3 Node::Position() const {
  Clean();
  float z = _z;
  // Depth is a plain sum over the ancestors; rotation and scale do not affect it, and SetPosition
  // subtracts the parent's sum to match.
  for (Node* n = _parent; n; n = n->_parent) z += n->_z;
  return {_world.tx, _world.ty, z};
}

void Node::SetPosition(Vector3 p) {
  Vector2 local = p.XY();
  float z = p.z;
  if (_parent) {
    local = _parent->InverseTransformPoint(local);
    z -= _parent->Position().z;
  }
  SetLocalPosition({local.x, local.y, z});
}

// Takes the lengths of the matrix's two axes, which lose their signs. A mirror is reported on x
// alone, when the whole matrix mirrors and this node's own x scale is negative; y is never
// negative.
Vector2 Node::LossyScale() const {
  const Affine2& m = WorldMatrix();
  const float sx = std::sqrt(m.a * m.a + m.b * m.b);
  const float sy = std::sqrt(m.c * m.c + m.d * m.d);
  return {m.Determinant() < 0 && _scale.x < 0 ? -sx : sx, sy};
}

void Node::GetWorldCorners(Vector2 out[4]) const {
  const Rect& r = GetRect();
  const Affine2& m = WorldMatrix();
  // Corners run clockwise from the lower left with y up, and keep that order in the node's own
  // space when it is rotated.
  out[0] = m.Apply({r.xMin(), r.yMin()});
  out[1] = m.Apply({r.xMin(), r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.yMin()});
}

bool Node::ContainsWorldPoint(Vector2 world) const {
  const Rect& r = GetRect();
  // Testing in the node's own space makes this exact for rotated and scaled nodes too; points on
  // the edges count as inside.
  const Vector2 p = WorldMatrix().Inverse().Apply(world);
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine
