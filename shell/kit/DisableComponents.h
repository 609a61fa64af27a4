#pragma once
// Switches other components off when its object comes to life (onAwake, the default) or, failing
// that, when it first runs (onStart): disables them, or with `destroy` (the default) removes them.
// It acts at most once. Removal waits for the component's first update, so that no node's list of
// components changes while that node is being switched on or off.
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/ui/Component.h"

class DisableComponents : public engine::Component {
 public:
  struct Settings {
    bool onAwake = true;
    bool onStart = false;
    bool destroy = true;
  };
  DisableComponents() = default;
  explicit DisableComponents(Settings settings) : _settings(settings) {}

  const Settings& GetSettings() const { return _settings; }
  // A component to switch off (it stays the caller's until removed); a component of a node that
  // has gone by then is skipped.
  void Add(engine::Component* component);
  bool Acted() const { return _acted; }

  void OnEnable() override;
  void Start() override;
  void Update(float deltaTime) override;

 private:
  struct Target {
    engine::Component* component;
    engine::LifetimeHandle node;
  };
  void SwitchOff();
  bool StillThere(const Target& target) const;

  Settings _settings;
  std::vector<Target> _components;
  std::vector<Target> _toRemove;
  bool _awake = false;
  bool _acted = false;
};
