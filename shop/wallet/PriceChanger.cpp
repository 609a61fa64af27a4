/*
 * Multiplies a number by a remote factor and writes the formatted product to a label. Registration
 * checks the template data, adds the component and asks the build to link its label. Start falls
 * back to a label on the same node when none is set, then reads the factor and draws. UpdatePrice
 * alone redraws with the factor last read by UpdateDelta.
 */
#include "shop/wallet/PriceChanger.h"

#include <stdexcept>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/Node.h"
#include "remote/config/RemoteConfigManager.h"

void PriceChanger::Initialize(int value, PriceDeltaType deltaType, std::string pattern) {
  _value = value;
  _deltaType = deltaType;
  _template = std::move(pattern);
  UpdateDelta();
  UpdatePrice();
}

void PriceChanger::Start() {
  if (!_text) _text = GetNode().GetComponent<engine::Label>();
  UpdateDelta();
  UpdatePrice();
}

RemoteKey PriceChanger::GetKey(PriceDeltaType type) {
  switch (type) {
    case PriceDeltaType::Price:
      return RemoteKey::price_delta;
    case PriceDeltaType::RewardMiniGames:
      return RemoteKey::reward_delta_mg;
    case PriceDeltaType::RewardOther:
      return RemoteKey::reward_delta_other;
  }
  // A value cast from outside the enum matches no case and ends here instead of silently taking
  // some factor.
  throw std::out_of_range("type is invalid, check PriceDeltaType");
}

void PriceChanger::UpdateDelta() {
  _delta = RemoteConfigManager::GetInt(GetKey(_deltaType));
}

void PriceChanger::UpdatePrice() {
  // Lets Initialize run before a label is known; Start draws again once it has looked for one.
  if (!_text) return;
  // The product in 64 bits: a large catalogue number must not wrap to a negative price.
  const int64_t shown = static_cast<int64_t>(_value) * _delta;
  // A value of 3 with a factor of 100 turns "{0}" into 300; an empty pattern shows the bare
  // product.
  _text->SetText(
      engine::Format(_template.empty() ? std::string_view("{0}") : std::string_view(_template), shown));
}

void PriceChanger::RegisterTemplateComponent(engine::ComponentRegistry& registry) {
  registry.Register("PriceChanger", [](engine::Node& node, const nlohmann::json& data,
                                       engine::TemplateBuild& build, std::string& error) {
    int value = 0;
    PriceDeltaType type = PriceDeltaType::Price;
    std::string pattern;
    if (auto it = data.find("value"); it != data.end()) {
      if (!it->is_number_integer()) {
        error = "\"value\" must be a whole number";
        return false;
      }
      // Read in 64 bits so that 3,000,000,000 fails the range check instead of being narrowed to a
      // different int.
      const int64_t v = it->get<int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) {
        error = "\"value\" is out of range";
        return false;
      }
      value = static_cast<int>(v);
    }
    if (auto it = data.find("deltaType"); it != data.end()) {
      // The order must match the enum's numbers, because the index is cast straight to it:
      // "RewardOther" and 2 give the same type. An unknown name or number leaves -1 and is
      // rejected, while an absent key keeps Price.
      const char* names[] = {"Price", "RewardMiniGames", "RewardOther"};
      int index = -1;
      if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if (v >= 0 && v <= 2) index = static_cast<int>(v);
      } else if (it->is_string()) {
        for (int i = 0; i < 3; ++i)
          if (it->get<std::string>() == names[i]) index = i;
      }
      if (index < 0) {
        error = "\"deltaType\" must be Price, RewardMiniGames or RewardOther";
        return false;
      }
      type = static_cast<PriceDeltaType>(index);
    }
    if (auto it = data.find("template"); it != data.end()) {
      if (!it->is_string()) {
        error = "\"template\" must be a text";
        return false;
      }
      pattern = it->get<std::string>();
    }
    auto* changer = node.AddComponent<PriceChanger>(nullptr, value, type, std::move(pattern));
    if (auto it = data.find("text"); it != data.end()) {
      if (!it->is_string()) {
        error = "\"text\" must be the path of a label";
        return false;
      }
      // The callback holds a plain pointer to the changer, so the component must still exist when
      // the link is resolved.
      build.Link(node, it->get<std::string>(), [changer](engine::Node& target, std::string& linkError) {
        auto* label = target.GetComponent<engine::Label>();
        if (!label) {
          linkError = "'" + target.Name() + "' has no Label";
          return false;
        }
        changer->SetLabel(label);
        return true;
      });
    }
    return true;
  });
}
