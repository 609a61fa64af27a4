#pragma once
// Turns the fingers on the screen into presses on items (the board's tile views): each finger is
// followed by its id, the item under a landing finger is found by a hit test of the UI, and the
// tracker can be paused by nested requests (windows, animations) without losing track of fingers.
//
// Every frame with a finger down is processed, so fingers that land while another is held are
// seen, and a held finger's item is re-tested (focus changes).
#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "puzzle/input/TouchSource.h"

namespace Touches {

template <class TGetter, class TItem>
class TouchManager {
 public:
  using TouchInfo = Touches::TouchInfo;

  // `canvas`, when given, limits the hit test to that canvas (the board's).
  TouchManager(TGetter& getter, ITouchSource& touches, engine::UiSystem& ui, const engine::Canvas* canvas = nullptr)
      : Getter(getter), _touches(touches), _ui(ui), _canvas(canvas) {}
  TouchManager(const TouchManager&) = delete;
  TouchManager& operator=(const TouchManager&) = delete;

  void Update() {
    if (InPause > 0) return;
    const bool empty = _touches.TouchCount() == 0;
    if (empty && _lastEmptyTouches) return;
    _lastEmptyTouches = empty;
    _frame.clear();
    _touches.GetTouches(_frame);
    UpdateScreenTouches(_frame);
  }

  void UpdateScreenTouches(const std::vector<TouchInfo>& touches) {
    std::vector<int> seen;
    seen.reserve(touches.size());
    for (const TouchInfo& t : touches) {
      seen.push_back(t.fingerID);
      if (_usingFingers.count(t.fingerID)) {
        if (_touchedFingers.count(t.fingerID)) UpdateTouch(t.fingerID, TryHit(t.position));
      } else {
        _usingFingers[t.fingerID] = t.position;  // known before its press is raised
        AddTouch(t.fingerID, t.position, TryHit(t.position));
      }
      _usingFingers[t.fingerID] = t.position;
    }
    std::vector<int> known;
    for (const auto& entry : _usingFingers) known.push_back(entry.first);
    for (auto it = known.rbegin(); it != known.rend(); ++it)
      if (std::find(seen.begin(), seen.end(), *it) == seen.end()) RemoveTouch(*it);
  }

  // The topmost hit-area graphic under a screen position (pixels, y down); other graphics on top
  // are looked through, not treated as covering.
  const engine::Graphic* TryHit(engine::Vector2 position) {
    _hits.clear();
    _ui.RaycastAll(_ui.ScreenToWorld(position), _hits, _canvas);
    for (engine::Graphic* g : _hits)
      if (dynamic_cast<engine::HitArea*>(g)) return g;
    return nullptr;
  }

  void AddTouch(int fingerID, engine::Vector2 position, const engine::Graphic* hitArea) {
    TItem* item = Getter.GetItemByCollider(hitArea);
    if (item) {
      _touchedFingers[fingerID] = item;
      OnMouseDown.Invoke(item, position);
    } else {
      _ignoreFingers.push_back(fingerID);
      OnMouseDownMiss.Invoke(position);
    }
  }

  void UpdateTouch(int fingerID, const engine::Graphic* hitArea) {
    TItem* item = Getter.GetItemByCollider(hitArea);
    auto it = _touchedFingers.find(fingerID);
    TItem* recorded = it == _touchedFingers.end() ? nullptr : it->second;
    if (item == recorded) return;
    _touchedFingers[fingerID] = item;
    OnMouseFocusChange.Invoke(recorded, item);
  }

  void RemoveTouch(int fingerID) {
    const engine::Vector2 position = _usingFingers.count(fingerID) ? _usingFingers[fingerID] : engine::Vector2{};
    auto ignored = std::find(_ignoreFingers.begin(), _ignoreFingers.end(), fingerID);
    if (ignored != _ignoreFingers.end()) {
      _ignoreFingers.erase(ignored);
      _usingFingers.erase(fingerID);
      OnMouseUpMiss.Invoke(position);
      return;
    }
    TItem* item = nullptr;
    if (auto it = _touchedFingers.find(fingerID); it != _touchedFingers.end()) {
      item = it->second;
      _touchedFingers.erase(it);
    }
    _usingFingers.erase(fingerID);
    OnMouseUp.Invoke(item, position);
  }

  void Pause() {
    ++InPause;
    std::vector<int> held;
    for (const auto& entry : _touchedFingers) held.push_back(entry.first);
    for (int finger : held) {
      UpdateTouch(finger, nullptr);
      _ignoreFingers.push_back(finger);
    }
    _touchedFingers.clear();
  }
  void Unpause() {
    if (InPause > 0) --InPause;
  }

  TGetter& Getter;
  int InPause = 0;

  engine::Event<TItem*, engine::Vector2> OnMouseDown;
  engine::Event<TItem*, engine::Vector2> OnMouseUp;
  engine::Event<TItem*, TItem*> OnMouseFocusChange;
  engine::Event<engine::Vector2> OnMouseDownMiss;
  engine::Event<engine::Vector2> OnMouseUpMiss;

  // For tests.
  size_t KnownFingers() const { return _usingFingers.size(); }
  bool IsIgnored(int fingerID) const {
    return std::find(_ignoreFingers.begin(), _ignoreFingers.end(), fingerID) != _ignoreFingers.end();
  }

 private:
  ITouchSource& _touches;
  engine::UiSystem& _ui;
  const engine::Canvas* _canvas;
  std::map<int, engine::Vector2> _usingFingers;
  std::vector<int> _ignoreFingers;
  std::map<int, TItem*> _touchedFingers;
  bool _lastEmptyTouches = true;
  std::vector<TouchInfo> _frame;
  std::vector<engine::Graphic*> _hits;
};

}  // namespace Touches
