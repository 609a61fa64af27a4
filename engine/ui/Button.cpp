/*
 * Keeps the tint of a clickable element in step with its pointer and interaction state, and turns
 * clicks into events. The pointer hooks only record the press and hover flags and then call
 * Refresh, which works the tint out afresh from the current state. Clicks check again that the
 * element is live and interactable before they invoke OnClick or flip the toggle.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Canvas.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
  _interactable = value;
  Refresh();
}

bool Selectable::IsInteractable() const {
  if (!_interactable) return false;
  const CanvasGroup* g = CanvasGroup::Nearest(&GetNode());
  return !g || g->EffectiveInteractable();
}

// The pressed tint needs both flags: sliding off a held button shows the normal tint, and sliding
// back on restores the pressed one.
void Selectable::Refresh() {
  if (!_target || !_targetAlive) return;
  if (!IsInteractable()) {
    _target->SetStateTint(disabledTint);
  } else if (_pressed && _inside) {
    _target->SetStateTint(pressedTint);
  } else {
    _target->SetStateTint(normalTint);
  }
}

void Selectable::OnEnable() {
  if (!_target) SetTargetGraphic(GetNode().GetComponent<Graphic>());
  _lastInteractable = IsInteractable();
  Refresh();
}

// SendToNode skips components that are not live, so a release would never arrive here; dropping
// the press now keeps the pressed tint from returning on the next enable.
void Selectable::OnDisable() {
  _pressed = false;
  _inside = false;
  Refresh();
}

void Selectable::Update(float) {
  // A fade group above may switch interaction off without telling the button.
  const bool now = IsInteractable();
  if (now != _lastInteractable) {
    _lastInteractable = now;
    Refresh();
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  _pressed = true;
  _inside = true;
  Refresh();
}
void Selectable::OnPointerUp(PointerEventData&) {
  _pressed = false;
  Refresh();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  _inside = true;
  Refresh();
}
void Selectable::OnPointerExit(PointerEventData&) {
  _inside = false;
  Refresh();
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  OnClick.Invoke();
}

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  OnClick.Invoke();
}

void Toggle::SetIsOn(bool value) {
  // The new value is stored before listeners run, so a listener that sets the same value again
  // stops here instead of recursing.
  if (_isOn == value) return;
  _isOn = value;
  ApplyGraphic();
  OnValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  _isOn = value;
  ApplyGraphic();
}

void Toggle::ApplyGraphic() {
  if (_graphic) _graphic->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

}  // namespace engine
