#pragma once
// Base of pooled screen components (tile objects, flying stars). The nested Pool hands items out
// under a given parent and takes them all back at the end of a level; it makes a new copy (from
// the template's CreateCopy) only when no free item is left, and can be pre-warmed so that a big
// board makes no copies in the middle of play.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/ui/Component.h"
#include "engine/ui/Node.h"

template <class T>
class MonoPoolableItem : public engine::Component {
 public:
  // A new copy of this (template) item under _instantiateParent; the template's own parent when
  // that is not set (it then stays set).
  virtual T* CreateCopy() = 0;

  class Pool;

 protected:
  // The parent for a copy being made now.
  engine::Node& InstantiateParent() {
    if (!_instantiateParent) _instantiateParent = GetNode().Parent() ? GetNode().Parent() : &GetNode();
    return *_instantiateParent;
  }
  static inline engine::Node* _instantiateParent = nullptr;
};

template <class T>
class MonoPoolableItem<T>::Pool {
 public:
  static constexpr size_t DefaultInitialSize = 65;

  // Makes `initialSize` copies of the template at once. The template must outlive the pool.
  explicit Pool(T& prefab, size_t initialSize = DefaultInitialSize) : _prefab(prefab) {
    Prewarm(initialSize);
  }
  virtual ~Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Makes copies until the pool holds at least `total` items (handed out or free).
  void Prewarm(size_t total) {
    Prune();
    // Pre-made copies wait under the template's parent; the parent is set only for the call, so
    // no pointer to a node outlives the pool in the shared slot.
    MonoPoolableItem<T>::_instantiateParent = _prefab.GetNode().Parent();
    while (NumTotal() < total) {
      T* item = MakeCopy();
      if (!item) break;
      _free.push_back({item, item->GetNode().Handle()});
    }
    MonoPoolableItem<T>::_instantiateParent = nullptr;
  }

  // An item under `parent`: a free one, or a new copy made there.
  T* SpawnAtParent(engine::Node& parent) {
    MonoPoolableItem<T>::_instantiateParent = &parent;
    T* item = nullptr;
    while (!_free.empty() && !item) {
      Entry e = _free.back();
      _free.pop_back();
      if (e.alive.IsAlive()) item = e.item;
    }
    if (!item) item = MakeCopy();
    MonoPoolableItem<T>::_instantiateParent = nullptr;
    if (!item) return nullptr;
    OnSpawned(item);
    if (item->GetNode().Parent() != &parent) item->GetNode().SetParent(&parent, true);
    return item;
  }

  void Despawn(T* item) {
    if (!item) return;
    OnDespawned(item);
    _free.push_back({item, item->GetNode().Handle()});
  }

  // Gives every handed-out item back.
  void ClearAll() {
    _isClearing = true;
    for (Entry& e : _active)
      if (e.alive.IsAlive()) Despawn(e.item);
    _isClearing = false;
    _active.clear();
  }

  size_t NumActive() const { return _active.size(); }
  size_t NumInactive() const { return _free.size(); }
  size_t NumTotal() const { return _active.size() + _free.size(); }
  // Copies made since the pool was built (the initial ones included).
  size_t CopiesMade() const { return _copies; }
  bool IsActive(const T* item) const {
    return std::any_of(_active.begin(), _active.end(), [item](const Entry& e) { return e.item == item; });
  }

 protected:
  virtual void OnDespawned(T* item) {
    if (!_isClearing) {
      auto it =
          std::find_if(_active.begin(), _active.end(), [item](const Entry& e) { return e.item == item; });
      if (it != _active.end()) _active.erase(it);
    }
    item->GetNode().SetActive(false);
    _originParent = item->GetNode().Parent();
    _originAlive = _originParent ? _originParent->Handle() : engine::LifetimeHandle{};
  }
  virtual void OnSpawned(T* item) {
    assert(item && "a pool never hands out null");
    _active.push_back({item, item->GetNode().Handle()});
    if (_originParent && _originAlive.IsAlive() && item->GetNode().Parent() != _originParent)
      item->GetNode().SetParent(_originParent, true);
  }

 private:
  struct Entry {
    T* item;
    engine::LifetimeHandle alive;  // the item's node; a destroyed node is never handed out
  };

  T* MakeCopy() {
    T* item = _prefab.CreateCopy();
    if (!item) return nullptr;
    ++_copies;
    item->GetNode().SetActive(false);
    return item;
  }
  void Prune() {
    std::erase_if(_free, [](const Entry& e) { return !e.alive.IsAlive(); });
    std::erase_if(_active, [](const Entry& e) { return !e.alive.IsAlive(); });
  }

  T& _prefab;
  std::vector<Entry> _active;
  std::vector<Entry> _free;
  bool _isClearing = false;
  engine::Node* _originParent = nullptr;
  engine::LifetimeHandle _originAlive;
  size_t _copies = 0;
};
