#pragma once
// Pointer events as a list of entries on one node: each entry names an event and the callback it
// runs. The trigger receives every pointer event (it is the node's press and drag handler too), so
// a drag that begins on it stays with it and ends with both the release and the end of the drag.
#include <functional>
#include <vector>

#include "engine/ui/EventSystem.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  BeginDrag,
  Drag,
  EndDrag,
  Scroll,
};

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    EventTriggerType eventID;
    Callback callback;
  };

  void Add(EventTriggerType eventID, Callback callback) {
    _triggers.push_back({eventID, std::move(callback)});
  }
  // Every entry goes (also from inside a callback: the entries after it are not run).
  void RemoveAll() { _triggers.clear(); }
  const std::vector<Entry>& Triggers() const { return _triggers; }

  void OnPointerDown(PointerEventData& d) override { Execute(EventTriggerType::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Execute(EventTriggerType::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Execute(EventTriggerType::PointerClick, d); }
  void OnPointerEnter(PointerEventData& d) override { Execute(EventTriggerType::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Execute(EventTriggerType::PointerExit, d); }
  void OnBeginDrag(PointerEventData& d) override { Execute(EventTriggerType::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Execute(EventTriggerType::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Execute(EventTriggerType::EndDrag, d); }
  void OnScroll(PointerEventData& d) override { Execute(EventTriggerType::Scroll, d); }

 private:
  void Execute(EventTriggerType id, PointerEventData& data);
  std::vector<Entry> _triggers;
};

}  // namespace engine
