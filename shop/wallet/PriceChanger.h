#pragma once
// A screen component on a label: shows a small catalogue number multiplied by one of the remote
// coin factors (prices by price_delta, mini-game coin rewards by reward_delta_mg, other coin
// rewards by reward_delta_other), put into a text pattern with one "{0}".
//
// Template form: { "type": "PriceChanger", "value": 3, "deltaType": "Price", "template": "{0}",
//                  "text": "Path/To/Label" } — deltaType by name or number; without "text" the
// label on the same node.
#include <cstdint>
#include <string>

#include "engine/ui/Component.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "remote/config/RemoteKey.h"

class PriceChanger : public engine::Component {
 public:
  enum class PriceDeltaType : int { Price = 0, RewardMiniGames = 1, RewardOther = 2 };

  PriceChanger() = default;
  PriceChanger(engine::Label* text, int value, PriceDeltaType deltaType, std::string pattern)
      : _text(text), _value(value), _deltaType(deltaType), _template(std::move(pattern)) {}

  void Initialize(int value, PriceDeltaType deltaType, std::string pattern);
  // The remote factor (the remote value, not a local one).
  void UpdateDelta();
  void UpdatePrice();
  void Start() override;

  // Throws std::out_of_range for a value outside the known set.
  static RemoteKey GetKey(PriceDeltaType type);

  void SetLabel(engine::Label* text) { _text = text; }
  engine::Label* GetLabel() const { return _text; }
  int Value() const { return _value; }
  PriceDeltaType DeltaType() const { return _deltaType; }
  int Delta() const { return _delta; }

  // Registers "PriceChanger" with the screen templates.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry);

 private:
  engine::Label* _text = nullptr;
  int _value = 0;
  PriceDeltaType _deltaType = PriceDeltaType::Price;
  std::string _template;
  int _delta = 0;
};
