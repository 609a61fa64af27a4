#include "shop/offers/BoostersOfferWindow.h"

#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/DiContainer.h"
#include "shop/store/StoreManager.h"

void BoostersOfferWindow::Inject(const Windows::DiContainer& container) {
  AToastInfoWindow::Inject(container);
  _store = container.Resolve<Shop::StoreManager>();
}

std::string BoostersOfferWindow::BoostersText(const Shop::StoreManager* store) {
  const Shop::OfferProduct* pack = store ? store->GetOfferProduct(Shop::PurchaseType::booster_pack) : nullptr;
  if (!pack) return "";
  // The switch booster counts only where it is unlocked at all.
  const int switches = RemoteConfigManager::GetInt(RemoteKey::booster_switch_lvl) < 0 ? 0 : pack->Switch;
  std::string text;
  auto add = [&text](const char* name, int count) {
    if (count <= 0) return;
    if (!text.empty()) text += "   ";
    text += std::string(name) + " x" + std::to_string(count);
  };
  add("Switch", switches);
  add("Undo", pack->Undos);
  add("Hint", pack->Hints);
  add("Shuffle", pack->Shuffles);
  return text;
}

void BoostersOfferWindow::Initialize(std::function<void()> onClose) {
  const std::string boosters = BoostersText(_store);
  AToastInfoWindow::Initialize("A hard level!",
                               boosters.empty() ? "Boosters help on this level." : "Boosters help here: " + boosters,
                               "Continue", std::move(onClose));
}
