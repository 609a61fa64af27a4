#include "shop/offerpack/OfferPack.h"

#include <string>

#include "shell/windows/WindowsManager.h"
#include "shop/offerpack/BuyOfferPackWindow.h"
#include "shop/offerpack/OfferPackRule.h"

namespace Shop {

bool OfferPack::IsTimeForOfferPack(bool changeCounters) {
  return OfferPackRule::IsTimeForOfferPack(changeCounters);
}

void OfferPack::ShowOffer(std::string_view placement, std::function<void(bool)> onClose) {
  BuyOfferPackWindow* window = _windows ? _windows->GetWindow<BuyOfferPackWindow>() : nullptr;
  // The product is chosen before the window opens: with none the request point goes on.
  if (!window || !window->UpdateProducts()) {
    if (onClose) onClose(false);
    return;
  }
  _windows->ShowWindow(window, false);
  window->Initialize(std::string(placement), std::move(onClose));
}

}  // namespace Shop
