/*
 * Opens the store's message windows through whichever window manager is currently set, and turns a
 * ticket amount into its analytics text. With no manager or no success window the purchase flow
 * still continues, because the closing callback is then run directly.
 */
#include "shop/window/StoreScreens.h"

#include "foundation/localization/LocalizationManager.h"
#include "sdk/store/DesktopStoreService.h"
#include "shell/windows/MessageWindows.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shell/windows/WindowsManager.h"
#include "shop/window/InAppSuccessPack.h"

using Localization::LocalizationManager;

namespace Shop {

std::string StoreScreens::TicketsText(double tickets) {
  return sdk::DesktopStoreService::BarePrice(tickets) + "tickets";
}

void StoreScreens::ShowNoConnection(const std::string& textKey) {
  if (!_windows) return;
  NoConnectionWindow::Open(*_windows, textKey);
}

void StoreScreens::ShowPurchaseSuccess(const Product& product, int coins, const std::vector<ProductReward>& rewards,
                                       std::function<void()> onClosed) {
  InAppSuccessPack* window = _windows ? _windows->GetWindow<InAppSuccessPack>() : nullptr;
  if (!window) {
    // The caller may be waiting for this to finish the purchase, so a missing window counts as one
    // closed at once.
    if (onClosed) onClosed();
    return;
  }
  const engine::Sprite* icon = nullptr;
  // Rewarded products share the coin picture; sold packs have one under their product id. Without
  // a configuration the icon stays null.
  if (_config)
    icon = product.IsRewarded() ? _config->GetSprite(CurrencyType::Coin, ::ShopConfig::SpriteType::COLOR)
                                : _config->GetIapSprite(product.productId);
  // Filled before it is shown, so the window never appears with the contents of an earlier
  // purchase.
  window->Initialize(_config, icon, coins, rewards, std::move(onClosed));
  _windows->ShowWindow(window, false);
}

}  // namespace Shop
