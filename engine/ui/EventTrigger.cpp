#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::Execute(EventTriggerType id, PointerEventData& data) {
  // By index and with a copy: a callback may add entries or remove them all.
  for (size_t i = 0; i < _triggers.size(); ++i) {
    if (_triggers[i].eventID != id || !_triggers[i].callback) continue;
    const size_t count = _triggers.size();
    Callback callback = _triggers[i].callback;
    callback(data);
    if (_triggers.size() < count) return;
  }
}

}  // namespace engine
