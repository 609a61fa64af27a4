#pragma once
// Buttons and toggles. Both tint their target graphic for the pressed and disabled looks and
// answer only while interactable (their own flag and every fade group above them).
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool Interactable() const { return _interactable; }
  void SetInteractable(bool value);
  // Own flag and the fade groups above.
  bool IsInteractable() const;
  Graphic* TargetGraphic() const { return _target; }
  // The graphic may sit on a child: it is left alone once its node has gone.
  void SetTargetGraphic(Graphic* graphic) {
    _target = graphic;
    _targetAlive = graphic ? graphic->GetNode().Handle() : LifetimeHandle();
  }
  bool IsPressed() const { return _pressed && _inside; }

  Color normalTint = Color::White();
  Color pressedTint{0.82f, 0.82f, 0.86f, 1};
  Color disabledTint{0.72f, 0.72f, 0.72f, 0.6f};

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float deltaTime) override;

 protected:
  void Refresh();
  Graphic* _target = nullptr;
  LifetimeHandle _targetAlive;
  bool _interactable = true;
  bool _pressed = false;
  bool _inside = false;
  bool _lastInteractable = true;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> OnClick;
  void OnPointerClick(PointerEventData& data) override;
  // Clicks as a tap would (tests, keyboard shortcuts).
  void Press();
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool IsOn() const { return _isOn; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  // Shown while on (a check mark or a knob).
  void SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    ApplyGraphic();
  }
  Graphic* GetGraphic() const { return _graphic; }
  Event<bool> OnValueChanged;
  void OnPointerClick(PointerEventData& data) override;

 private:
  void ApplyGraphic();
  bool _isOn = false;
  Graphic* _graphic = nullptr;
};

}  // namespace engine
