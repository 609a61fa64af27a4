#pragma once
// The offer pack as the ad policy sees it: the rule of when it is due, and the window opened in an
// interstitial's place (only when it has a product to offer; otherwise the request point goes on
// at once, not bought).
#include <functional>
#include <string_view>

#include "shop/ads/AdsInterfaces.h"

class WindowsManager;

namespace Shop {

class OfferPack final : public Ads::IOfferPackPlacement {
 public:
  void SetWindowsManager(WindowsManager* windows) { _windows = windows; }
  WindowsManager* GetWindowsManager() const { return _windows; }
  bool IsTimeForOfferPack(bool changeCounters) override;
  void ShowOffer(std::string_view placement, std::function<void(bool isBought)> onClose) override;

 private:
  WindowsManager* _windows = nullptr;
};

}  // namespace Shop
