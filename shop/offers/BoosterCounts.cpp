/*
 * Turns an offer's contents into what its window shows, and ties a follow-up action to the end of
 * a window's close.
 */
#include "shop/offers/BoosterCounts.h"

#include <algorithm>
#include <string>

#include "shell/windows/WindowsManager.h"

#include "remote/config/RemoteConfigManager.h"

namespace Shop {

std::string OfferPriceText(const std::string& cost) {
  std::string text = cost;
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

int OfferCoins(const OfferProduct& offer) {
  return CoinsOf(offer.Tickets, RemoteConfigManager::GetInt(RemoteKey::reward_delta_other));
}

void CloseThen(WindowsManager* windows, std::function<void()> then) {
  if (!windows) {
    if (then) then();
    return;
  }
  // An inactive sequence would not report completion, so the action then runs directly below
  // instead of being lost.
  engine::Sequence close = windows->CloseLast();
  if (close.IsActive()) close.OnComplete(std::move(then));
  else if (then) then();
}

bool SwitchOffered() { return RemoteConfigManager::GetInt(RemoteKey::booster_switch_lvl) >= 0; }

int BoosterSlots::Show(const OfferProduct& offer) {
  int shown = 0;
  // A slot counts as shown by its count alone, even when its root isn't linked, so the angle
  // follows the offer and not the template.
  auto slot = [&shown](BoosterSlot& s, int count) {
    const bool visible = count > 0;
    if (s.root) s.root->SetActive(visible);
    if (visible && s.count) s.count->SetText(std::to_string(count));
    if (visible) ++shown;
  };
  slot(boostSwitch, SwitchOffered() ? offer.Switch : 0);
  slot(boostUndo, offer.Undos);
  slot(boostHint, offer.Hints);
  slot(boostShuffle, offer.Shuffles);
  // Three slots shown take entry 2. Testing for above 0 first keeps shown - 1 from wrapping to a
  // huge index.
  if (shown > 0 && radialLayout && static_cast<size_t>(shown) <= radialStartAngles.size())
    radialLayout->SetStartAngle(radialStartAngles[static_cast<size_t>(shown - 1)]);
  return shown;
}

}  // namespace Shop
