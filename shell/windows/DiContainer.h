#pragma once
// The scene's container: the services and scene objects that screen parts receive, bound by type.
// A part that wants them implements IInjectable; the scene injects its parts when it is built and
// the window manager injects each window it builds. IAutoinjectable marks the parts inside a
// window that the window's initialisation injects, inactive ones included. Main thread only.
#include <map>
#include <typeindex>
#include <vector>

#include "engine/ui/Node.h"

namespace Windows {

class DiContainer;

class IInjectable {
 public:
  virtual ~IInjectable() = default;
  virtual void Inject(const DiContainer& container) = 0;
};

class IAutoinjectable : public virtual IInjectable {};

class DiContainer {
 public:
  // `object` becomes what Resolve<T> answers (a later Bind of the same T replaces it).
  template <class T>
  void Bind(T& object) {
    _objects[std::type_index(typeid(T))] = &object;
  }
  // Null when nothing of exactly T is bound.
  template <class T>
  T* Resolve() const {
    auto it = _objects.find(std::type_index(typeid(T)));
    return it == _objects.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Injects one component when it takes injection.
  void Inject(engine::Component& component) const {
    if (auto* part = dynamic_cast<IInjectable*>(&component)) part->Inject(*this);
  }
  // Every component of type T (IInjectable or IAutoinjectable) under `root`, inactive nodes too.
  template <class T = IInjectable>
  int InjectHierarchy(engine::Node& root) const {
    std::vector<engine::Component*> all;
    root.GetComponentsInChildren(all, true);
    int injected = 0;
    for (engine::Component* c : all)
      if (auto* part = dynamic_cast<T*>(c)) {
        part->Inject(*this);
        ++injected;
      }
    return injected;
  }

 private:
  std::map<std::type_index, void*> _objects;
};

}  // namespace Windows
