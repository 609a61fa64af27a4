#pragma once
// What the offer windows' template components share: links into a window's Parts and the booster
// slots ("boostSwitch", "boostUndo", "boostHint", "boostShuffle", each + "Count", "radialLayout",
// "radialStartAngles").
#include <nlohmann/json.hpp>

#include <string>

#include "engine/ui/Template.h"
#include "shell/templates/TemplateLinks.h"
#include "shop/offers/BoosterCounts.h"

namespace OfferTemplates {

using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;

// Links into a window's Parts through `edit(parts)`, which returns the member to fill.
template <class W, class Edit>
inline auto Into(W* window, Edit edit) {
  return [window, edit](auto* found) {
    auto parts = window->GetParts();
    edit(parts) = found;
    window->SetParts(parts);
  };
}

// The booster slots of any of the three windows; `slots` picks them out of the window's Parts.
template <class W, class Slots>
inline bool ReadSlots(W& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b, std::string& e, Slots slots) {
  W* window = &w;
  auto parts = w.GetParts();
  if (auto it = j.find("radialStartAngles"); it != j.end()) {
    if (!it->is_array()) {
      e = "radialStartAngles must be a list of numbers";
      return false;
    }
    slots(parts).radialStartAngles.clear();
    for (const nlohmann::json& a : *it) {
      if (!a.is_number()) {
        e = "radialStartAngles must be a list of numbers";
        return false;
      }
      slots(parts).radialStartAngles.push_back(a.get<float>());
    }
  }
  w.SetParts(parts);
  using S = Shop::BoosterSlots;
  bool ok = LinkComponent<engine::RadialLayout>(
      n, j, "radialLayout", b, "radial layout",
      Into(window, [slots](auto& p) -> engine::RadialLayout*& { return slots(p).radialLayout; }), e);
  struct Slot {
    const char* name;
    Shop::BoosterSlot S::*slot;
  };
  for (const Slot& s : {Slot{"boostSwitch", &S::boostSwitch}, Slot{"boostUndo", &S::boostUndo},
                        Slot{"boostHint", &S::boostHint}, Slot{"boostShuffle", &S::boostShuffle}}) {
    auto member = s.slot;
    const std::string count = std::string(s.name) + "Count";
    ok = ok &&
         LinkNode<engine::Node>(n, j, s.name, b,
                        Into(window, [slots, member](auto& p) -> engine::Node*& { return (slots(p).*member).root; }), e) &&
         LinkComponent<engine::Label>(
             n, j, count.c_str(), b, "label",
             Into(window, [slots, member](auto& p) -> engine::Label*& { return (slots(p).*member).count; }), e);
  }
  return ok;
}


}  // namespace OfferTemplates
