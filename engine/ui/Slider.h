#pragma once
// A horizontal slider: a press or a drag over the node sets the value from the pointer's place
// between the node's left and right edges; the fill (stretched from the left) and the handle
// follow the value. Whole numbers round the value. OnValueChanged is raised only when the value
// changes, and not by SetValueWithoutNotify.
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Node.h"

namespace engine {

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  // max below min is taken as min; the value is clamped again.
  void SetRange(float min, float max);
  bool WholeNumbers() const { return _whole; }
  void SetWholeNumbers(bool whole);
  float Value() const { return _value; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 at the minimum, 1 at the maximum.
  float NormalizedValue() const;
  void SetFill(Node* fill) {
    _fill = fill;
    Apply();
  }
  void SetHandle(Node* handle) {
    _handle = handle;
    Apply();
  }
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value) { _interactable = value; }

  Event<float> OnValueChanged;

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

 private:
  float Clamp(float value) const;
  void Set(float value, bool notify);
  void FromPointer(const PointerEventData& data);
  void Apply();

  float _min = 0, _max = 1, _value = 0;
  bool _whole = false;
  bool _interactable = true;
  Node* _fill = nullptr;
  Node* _handle = nullptr;
};

}  // namespace engine
