#pragma once
// The windows the store opens outside any screen: the no-connection message and the purchase-
// success window, through the window manager of the scene that is loaded (none: nothing opens,
// but a success still announces its purchase).
#include <functional>
#include <string>
#include <vector>

#include "shop/config/ShopConfig.h"
#include "shop/store/StoreManager.h"

class WindowsManager;

namespace Shop {

class StoreScreens final : public IStoreScreens {
 public:
  void SetWindowsManager(WindowsManager* windows) { _windows = windows; }
  void SetConfig(const ::ShopConfig* config) { _config = config; }
  WindowsManager* GetWindowsManager() const { return _windows; }
  void ShowNoConnection(const std::string& textKey) override;
  void ShowPurchaseSuccess(const Product& product, int coins, const std::vector<ProductReward>& rewards,
                           std::function<void()> onClosed) override;
  // The analytics button text of a pack: its tickets and "tickets" (1tickets, 1.5tickets).
  static std::string TicketsText(double tickets);

 private:
  WindowsManager* _windows = nullptr;
  const ::ShopConfig* _config = nullptr;
};

}  // namespace Shop
