#pragma once
// Pointer input for the UI. A press raycasts the topmost target (highest canvas order first, then
// the last in sibling order) and finds the element that handles it by walking up from the hit;
// fade groups that do not block raycasts let it through, while a target with alpha 0 still blocks.
// The release goes to the pressed element, and so does the click, when the pointer is released
// over it without having started a drag. A global switch turns all of it off (the interaction
// lock): presses in progress are then cancelled without a click.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/ui/Node.h"

namespace engine {

class UiSystem;
class Graphic;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;        // world: pixels, y up
  Vector2 screenPosition;  // pixels, y down
  Vector2 pressPosition;   // world position of the press
  Vector2 delta;           // world movement since the last event
  Vector2 scrollDelta;
  Graphic* hit = nullptr;        // topmost raycast target under the pointer now
  Node* pointerPress = nullptr;  // the pressed element
  Node* pointerDrag = nullptr;   // the element that handles the drag
  Node* pointerEnter = nullptr;  // the hovered node
  bool dragging = false;
  bool eligibleForClick = false;
  LifetimeHandle pressAlive, dragAlive, enterAlive;
};

class IEventHandler {
 public:
  virtual ~IEventHandler() = default;
};
class IPointerDownHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IPointerEnterHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler : public virtual IEventHandler {
 public:
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IBeginDragHandler : public virtual IEventHandler {
 public:
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler : public virtual IEventHandler {
 public:
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler : public virtual IEventHandler {
 public:
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler : public virtual IEventHandler {
 public:
  virtual void OnScroll(PointerEventData& data) = 0;
};

// The nearest node at or above `from` with an active component implementing H.
template <typename H>
Node* FindHandlerNode(Node* from) {
  for (Node* n = from; n; n = n->Parent()) {
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      Component* c = n->ComponentAt(i);
      if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c)) return n;
    }
  }
  return nullptr;
}

// Sends an event to every active handler of H on one node; returns whether any took it.
template <typename H, typename F>
bool SendToNode(Node* node, F&& call) {
  if (!node) return false;
  bool any = false;
  for (size_t i = 0; i < node->ComponentCount(); ++i) {
    Component* c = node->ComponentAt(i);
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<H*>(c)) {
      call(*h);
      any = true;
    }
  }
  return any;
}

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem* Current() { return s_current; }

  // The global switch: while off no element receives pointer input.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return _enabled; }
  // With multi-touch off only the first finger counts.
  void SetMultiTouch(bool enabled) { _multiTouch = enabled; }
  bool MultiTouch() const { return _multiTouch; }
  // Movement (pixels) before a press turns into a drag.
  float dragThreshold = 12;

  // Pointer input in screen pixels (y down). Ids: fingers >= 0, the mouse -1.
  void PointerDown(int pointerId, Vector2 screen);
  void PointerMove(int pointerId, Vector2 screen);
  void PointerUp(int pointerId, Vector2 screen);
  void Scroll(Vector2 screen, Vector2 delta);

  // Queues SDL mouse and finger events; Process dispatches them in the event-system step.
  void HandleSdlEvent(const SDL_Event& event);
  void Process();

  // Pointers held down now (id, screen position), in press order.
  struct ActivePointer {
    int id;
    Vector2 screen;
  };
  const std::vector<ActivePointer>& ActivePointers() const { return _activeList; }
  bool IsPointerOverUi(Vector2 screen);

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
  };
  Pointer* Find(int id);
  void UpdateHover(PointerEventData& data, Node* newEnter);
  void Cancel(Pointer& p);
  void RefreshActiveList();

  UiSystem& _ui;
  bool _enabled = true;
  bool _multiTouch = true;
  uint64_t _cancels = 0;  // times the switch went off (every pointer was dropped)
  std::vector<Pointer> _pointers;
  std::vector<SDL_Event> _queue;
  std::vector<ActivePointer> _activeList;
  Vector2 _lastMouse;
  static inline EventSystem* s_current = nullptr;
};

}  // namespace engine
