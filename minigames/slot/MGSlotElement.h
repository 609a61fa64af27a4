#pragma once
// One pooled symbol view of a drum: an icon and the currency it stands for. The drum tells it which
// extended position it shows; the drum's placement step then skins and moves it.
#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"
#include "foundation/types/CurrencyType.h"
#include "shell/tabs/DynamicList.h"

class MGSlotElement : public engine::Component, public IDinamicItem {
 public:
  explicit MGSlotElement(engine::Image* icon = nullptr) : _icon(icon) {}

  void Init(const engine::Sprite* iconSprite, CurrencyType slotReward) {
    if (_icon) _icon->SetSprite(iconSprite);
    _slotReward = slotReward;
    if (!GetNode().ActiveSelf()) GetNode().SetActive(true);
  }
  void OnSetView(int index) override {
    _currentIndex = index;
    OnChangeView(index);
  }

  engine::Image* Icon() const { return _icon; }
  CurrencyType SlotReward() const { return _slotReward; }
  // The extended position shown; -1 until the view is first placed.
  int CurrentIndex() const { return _currentIndex; }
  engine::Node& RectTransform() const { return GetNode(); }

  engine::Event<int> OnChangeView;

 private:
  engine::Image* _icon = nullptr;
  CurrencyType _slotReward = CurrencyType::Coin;
  int _currentIndex = -1;
};
