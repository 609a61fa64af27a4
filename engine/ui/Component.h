#pragma once
// Behaviour attached to a node. The node owns its components. Hooks, in the order they run:
// OnEnable when the component becomes active and enabled (also right when added to an active
// node), Start once before its first Update, Update every frame while active and enabled,
// OnDisable when it stops being active or enabled, OnDestroy when its node is destroyed.
#include <string>

namespace engine {

class Node;
class UiSystem;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& GetNode() const { return *_node; }
  Node* NodePtr() const { return _node; }
  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled and its node active in the hierarchy.
  bool IsActiveAndEnabled() const { return _live; }

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update(float /*deltaTime*/) {}
  virtual void OnDestroy() {}
  // The node's rectangle changed size (reported during the layout step).
  virtual void OnRectTransformDimensionsChange() {}
  // A child was added, removed, re-ordered, shown or hidden.
  virtual void OnTransformChildrenChanged() {}

 protected:
  Component() = default;

 private:
  friend class Node;
  friend class UiSystem;
  void SetLive(bool live);

  Node* _node = nullptr;
  bool _enabled = true;
  bool _live = false;
  bool _started = false;
  bool _inUpdateList = false;
};

}  // namespace engine
