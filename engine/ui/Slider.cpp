/*
 * Turns presses, drags and setter calls into a clamped value and moves the fill and handle to
 * match. All of them end in Set, the one place that writes the value: it stores, calls Apply, then
 * raises the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::SetRange(float min, float max) {
  _min = min;
  _max = std::max(min, max);
  Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
  _whole = whole;
  Set(_value, true);
}

float Slider::Clamp(float value) const {
  // NaN and infinities become the minimum, because std::clamp cannot order a NaN.
  if (!std::isfinite(value)) value = _min;
  value = std::clamp(value, _min, _max);
  return _whole ? std::round(value) : value;
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void Slider::Set(float value, bool notify) {
  const float clamped = Clamp(value);
  const bool changed = clamped != _value;
  _value = clamped;
  // Runs even when the value is unchanged, since a new range moves the graphics: 5 sits at 0.5 in
  // 0..10 but at 0.25 in 0..20.
  Apply();
  if (changed && notify) OnValueChanged.Invoke(_value);
}

void Slider::FromPointer(const PointerEventData& data) {
  if (!_interactable || !NodePtr()) return;
  Vector2 c[4];
  GetNode().GetWorldCorners(c);
  const float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
  if (right <= left) return;
  const float t = std::clamp((data.position.x - left) / (right - left), 0.0f, 1.0f);
  SetValue(_min + t * (_max - _min));
}

void Slider::OnPointerDown(PointerEventData& data) { FromPointer(data); }
void Slider::OnDrag(PointerEventData& data) { FromPointer(data); }

void Slider::Apply() {
  const float t = NormalizedValue();
  if (_fill) {
    _fill->SetAnchors({0, 0}, {t, 1});
    _fill->SetSizeDelta({0, 0});
  }
  if (_handle) _handle->SetAnchors({t, 0.5f}, {t, 0.5f});
}

}  // namespace engine
