/*
 * Switches off a list of components once, at first enable or at start as the settings choose, and
 * can also remove them from their nodes. Components must be added before that moment, since the
 * list is then emptied for good; removal is queued for Update.
 */
#include "shell/kit/DisableComponents.h"

#include "engine/ui/Node.h"

void DisableComponents::Add(engine::Component* component) {
  if (component && component->NodePtr()) _components.push_back({component, component->GetNode().Handle()});
}

void DisableComponents::OnEnable() {
  if (_awake) return;
  _awake = true;
  if (_settings.onAwake) SwitchOff();
}

void DisableComponents::Start() {
  if (!_settings.onAwake && _settings.onStart) SwitchOff();
}

void DisableComponents::Update(float) {
  if (_toRemove.empty()) return;
  std::vector<Target> gone;
  // Taking the queue over first keeps the loop intact if a removal queues more.
  gone.swap(_toRemove);
  for (const Target& t : gone)
    if (StillThere(t)) t.component->GetNode().RemoveComponent(t.component);
}

bool DisableComponents::StillThere(const Target& target) const {
  if (!target.node) return false;
  const engine::Node& node = target.component->GetNode();
  for (size_t i = 0; i < node.ComponentCount(); ++i)
    if (node.ComponentAt(i) == target.component) return true;
  return false;
}

void DisableComponents::SwitchOff() {
  if (_acted) return;
  _acted = true;
  for (const Target& t : _components) {
    if (!StillThere(t)) continue;
    t.component->SetEnabled(false);
    if (_settings.destroy) _toRemove.push_back(t);
  }
  _components.clear();
}
