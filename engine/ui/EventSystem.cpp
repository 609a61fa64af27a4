/*
 * Turns queued SDL mouse and finger events into press, drag, click, hover and scroll calls on UI
 * nodes. HandleSdlEvent filters and stores events; Process later converts them to screen pixels
 * and feeds the pointer methods, which raycast and send to the handler nodes found. Each pointer
 * keeps a record of its press, drag and hover nodes between events. Handlers may call
 * SetEnabled(false) in the middle of a dispatch, which drops all records, so the code compares
 * _cancels around calls to notice it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/MainThread.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Node pointers are kept from one event to the next and may outlive their nodes, so the handle is
// asked before the pointer is used.
Node* Alive(Node* node, const LifetimeHandle& h) {
  return node && h.IsAlive() ? node : nullptr;
}
}  // namespace

EventSystem::EventSystem(UiSystem& ui) : _ui(ui) {
  _pointers.reserve(10);
  _queue.reserve(32);
  _activeList.reserve(10);
  s_current = this;
}

EventSystem::~EventSystem() {
  // A newer event system may have taken over as current; that one must stay registered.
  if (s_current == this) s_current = nullptr;
}

EventSystem::Pointer* EventSystem::Find(int id) {
  for (Pointer& p : _pointers)
    if (p.data.pointerId == id) return &p;
  return nullptr;
}

void EventSystem::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Switched off before the handlers run, so a handler that calls back into the pointer methods
  // returns at once while the records are being walked.
  _enabled = enabled;
  if (!enabled) {
    // Counted rather than read from _enabled, because a handler may switch input off and on again:
    // the flag would look unchanged though the records are gone.
    ++_cancels;
    for (Pointer& p : _pointers) Cancel(p);
    _pointers.clear();
    _queue.clear();
    RefreshActiveList();
  }
}

// Closes what was begun, in the order release, drag end, hover exit. Click eligibility is cleared
// first so that the handlers see a release that will not click. The caller removes the record.
void EventSystem::Cancel(Pointer& p) {
  PointerEventData& d = p.data;
  d.eligibleForClick = false;
  if (Node* press = Alive(d.pointerPress, d.pressAlive))
    SendToNode<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (d.dragging)
    if (Node* drag = Alive(d.pointerDrag, d.dragAlive))
      SendToNode<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  UpdateHover(d, nullptr);
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  d.dragging = false;
}

void EventSystem::UpdateHover(PointerEventData& d, Node* newEnter) {
  Node* old = Alive(d.pointerEnter, d.enterAlive);
  if (old == newEnter) return;
  // Exit from the old chain up to the common ancestor, enter the new chain below it.
  Node* common = nullptr;
  // Finds the deepest node on both parent chains. Moving from child A to child B of one panel
  // exits A and enters B, while the panel and everything above it hear nothing.
  for (Node* a = old; a && !common; a = a->Parent())
    for (Node* b = newEnter; b; b = b->Parent())
      if (a == b) {
        common = a;
        break;
      }
  for (Node* n = old; n && n != common; n = n->Parent())
    SendToNode<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  // Changed between the two passes: exit handlers still see the old node in the event data, enter
  // handlers the new one.
  d.pointerEnter = newEnter;
  d.enterAlive = newEnter ? newEnter->Handle() : LifetimeHandle();
  for (Node* n = newEnter; n && n != common; n = n->Parent())
    SendToNode<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::PointerDown(int id, Vector2 screen) {
  if (!_enabled) return;
  Pointer* existing = Find(id);
  if (existing && existing->down) {
    PointerUp(id, screen);  // a lost release: finish the old press first
    // Finishing a finger's press erases its record, so the earlier pointer is stale; the mouse's
    // record survives.
    existing = Find(id);
  }
  if (!existing) {
    // With multi-touch off a new finger is refused while another finger has a record. The mouse is
    // not limited.
    if (!_multiTouch && id >= 0)
      for (Pointer& other : _pointers)
        if (other.data.pointerId >= 0) return;
    _pointers.push_back(Pointer{});
    existing = &_pointers.back();
    existing->data.pointerId = id;
  }
  Pointer& p = *existing;
  PointerEventData& d = p.data;
  d.dragging = false;
  d.delta = {};
  d.screenPosition = screen;
  d.position = _ui.ScreenToWorld(screen);
  d.pressPosition = d.position;
  d.hit = _ui.Raycast(d.position);
  Node* hitNode = d.hit ? d.hit->NodePtr() : nullptr;
  const uint64_t cancels = _cancels;
  UpdateHover(d, hitNode);
  if (_cancels != cancels) return;  // a handler took the lock: the press is gone
  Node* press = FindHandlerNode<IPointerDownHandler>(hitNode);
  Node* clickNode = FindHandlerNode<IPointerClickHandler>(hitNode);
  // An element that handles only clicks still becomes the pressed one, since PointerUp sends a
  // click only to pointerPress.
  if (!press) press = clickNode;
  d.pointerPress = press;
  d.pressAlive = press ? press->Handle() : LifetimeHandle();
  d.eligibleForClick = true;
  d.pointerDrag = FindHandlerNode<IDragHandler>(hitNode);
  d.dragAlive = d.pointerDrag ? d.pointerDrag->Handle() : LifetimeHandle();
  // Marked as held before the handler is called, so ActivePointers already lists this press when
  // OnPointerDown runs. The call comes last because it may drop the record.
  p.down = true;
  RefreshActiveList();
  if (press) SendToNode<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::PointerMove(int id, Vector2 screen) {
  if (!_enabled) return;
  Pointer* p = Find(id);
  const Vector2 world = _ui.ScreenToWorld(screen);
  if (!p) {
    // Only the mouse can move without a press. A finger with no record was refused or cancelled,
    // and its moves are ignored until it presses again.
    if (id != -1) return;
    // Hover of the mouse without a press.
    _pointers.push_back(Pointer{});
    p = &_pointers.back();
    p->data.pointerId = id;
  }
  PointerEventData& d = p->data;
  d.delta = world - d.position;
  d.position = world;
  d.screenPosition = screen;
  d.hit = _ui.Raycast(world);
  UpdateHover(d, d.hit ? d.hit->NodePtr() : nullptr);
  if (!p->down) return;
  Node* drag = Alive(d.pointerDrag, d.dragAlive);
  const uint64_t cancels = _cancels;
  // Distance is measured from the press point, not summed over moves: with a threshold of 12,
  // being 8 right and 8 up (about 11.3) is still a press, 9 and 9 (about 12.7) starts a drag.
  // Without a drag handler the press stays eligible for a click however far it travels.
  if (drag && !d.dragging && Vector2::Distance(world, d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    SendToNode<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    if (_cancels != cancels) return;
    Node* press = Alive(d.pointerPress, d.pressAlive);
    if (press && press != drag) {
      // The drag takes the pointer over: the pressed element is released without a click.
      SendToNode<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      if (_cancels != cancels) return;
      // Cleared so that PointerUp does not release the same element a second time.
      d.pointerPress = nullptr;
    }
    d.eligibleForClick = false;
  }
  // The move that starts a drag also delivers the first OnDrag, right after OnBeginDrag.
  if (d.dragging && drag) SendToNode<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
  RefreshActiveList();
}

void EventSystem::PointerUp(int id, Vector2 screen) {
  if (!_enabled) return;
  Pointer* p = Find(id);
  if (!p || !p->down) return;
  PointerEventData& d = p->data;
  const Vector2 world = _ui.ScreenToWorld(screen);
  d.delta = world - d.position;
  d.position = world;
  d.screenPosition = screen;
  d.hit = _ui.Raycast(world);
  Node* overNode = d.hit ? d.hit->NodePtr() : nullptr;
  Node* press = Alive(d.pointerPress, d.pressAlive);
  // A handler that takes the interaction lock (a click that starts a transition) cancels every
  // pointer, this one included: nothing of it may be touched after that.
  const uint64_t cancels = _cancels;
  if (press) SendToNode<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  if (_cancels != cancels) return;
  // Looked up again: the release handler may have destroyed things.
  press = Alive(d.pointerPress, d.pressAlive);
  // The click handler is searched upwards from the release point, so releasing over a child of the
  // pressed button, such as its label, still clicks it.
  if (press && d.eligibleForClick && FindHandlerNode<IPointerClickHandler>(overNode) == press)
    SendToNode<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (_cancels != cancels) return;
  if (d.dragging)
    if (Node* drag = Alive(d.pointerDrag, d.dragAlive))
      SendToNode<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  if (_cancels != cancels) return;
  d.pointerPress = nullptr;
  d.pointerDrag = nullptr;
  d.dragging = false;
  p->down = false;
  // Touches leave the screen when lifted; the mouse keeps hovering.
  if (id >= 0) {
    UpdateHover(d, nullptr);
    _pointers.erase(_pointers.begin() + (p - _pointers.data()));
  }
  RefreshActiveList();
}

// Uses throwaway event data, so scrolling leaves the hover and press state of the mouse alone. The
// search goes upwards, so a wheel turn over an item reaches the scrolling container around it.
void EventSystem::Scroll(Vector2 screen, Vector2 delta) {
  if (!_enabled) return;
  PointerEventData d;
  d.pointerId = -1;
  d.screenPosition = screen;
  d.position = _ui.ScreenToWorld(screen);
  d.scrollDelta = delta;
  d.hit = _ui.Raycast(d.position);
  Node* target = FindHandlerNode<IScrollHandler>(d.hit ? d.hit->NodePtr() : nullptr);
  if (target) SendToNode<IScrollHandler>(target, [&](IScrollHandler& h) { h.OnScroll(d); });
}

bool EventSystem::IsPointerOverUi(Vector2 screen) {
  return _ui.Raycast(_ui.ScreenToWorld(screen)) != nullptr;
}

void EventSystem::RefreshActiveList() {
  _activeList.clear();
  for (const Pointer& p : _pointers)
    if (p.down) _activeList.push_back(ActivePointer{p.data.pointerId, p.data.screenPosition});
}

void EventSystem::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL can also report touches as mouse events; letting those in would handle one finger
      // twice, as itself and as pointer -1.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_MOUSEWHEEL:
      break;
    default:
      return;
  }
  // Events beyond 256 waiting are dropped. If a release is lost this way, the next PointerDown of
  // that pointer finishes the old press.
  if (_enabled && _queue.size() < 256) _queue.push_back(e);
}

void EventSystem::Process() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!_enabled) {
    _queue.clear();
    return;
  }
  const float w = static_cast<float>(_ui.ScreenWidth()), h = static_cast<float>(_ui.ScreenHeight());
  // Both conditions are read again on each pass because a handler may disable input, which empties
  // the queue during the loop.
  for (size_t i = 0; i < _queue.size() && _enabled; ++i) {
    const SDL_Event& e = _queue[i];
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        _lastMouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
        PointerDown(-1, _lastMouse);
        break;
      case SDL_MOUSEBUTTONUP:
        PointerUp(-1, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        _lastMouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        PointerMove(-1, _lastMouse);
        break;
      case SDL_FINGERDOWN:
        // SDL gives finger positions as fractions of the window, so 0.5 on a 1080 wide screen
        // becomes 540. The mask keeps the id at zero or above, apart from the mouse's -1 and on
        // the side that PointerUp treats as a touch.
        PointerDown(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * w, e.tfinger.y * h});
        break;
      case SDL_FINGERUP:
        PointerUp(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * w, e.tfinger.y * h});
        break;
      case SDL_FINGERMOTION:
        PointerMove(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), {e.tfinger.x * w, e.tfinger.y * h});
        break;
      case SDL_MOUSEWHEEL:
        // The last position the mouse reported (in the renderer's logical pixels, like the
        // motion events), not the window-space position SDL_GetMouseState would give.
        Scroll(_lastMouse, {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
      default:
        break;
    }
  }
  _queue.clear();
}

}  // namespace engine
