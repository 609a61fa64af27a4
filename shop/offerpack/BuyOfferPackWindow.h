#pragma once
// The offer pack: one pack of the shop list on a full-screen offer (its coins and boosters), shown
// in place of an interstitial and by features that sell more of themselves. The pack is the first
// of the offer_pack fragments that matches a product id (first match in catalogue order) and can be
// sold now; a fragment with "ads" is never offered. The store grants the pack; the window closes
// once the purchase of its own product completes and reports whether it was bought.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "shell/windows/BaseWindow.h"
#include "shop/store/Product.h"

class AnalyticsController;
namespace Shop {
class StoreManager;
}

namespace Windows {
// A window opened in place of an interstitial.
class IBuyOfferInitializable {
 public:
  virtual ~IBuyOfferInitializable() = default;
  virtual void Initialize(const std::string& placement, std::function<void(bool isBought)> onClose) = 0;
};
}  // namespace Windows

class BuyOfferPackWindow final : public BaseWindow, public Windows::IBuyOfferInitializable {
 public:
  static constexpr const char* WindowName = "BuyOfferPackWindow";
  struct BoostView {
    engine::Node* root = nullptr;
    engine::Label* count = nullptr;
  };
  struct Parts {
    engine::Label* subTitleText = nullptr;
    engine::Label* coinsCountText = nullptr;
    engine::Label* priceText = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Button* closeButton = nullptr;
    BoostView boostSwitch, boostUndo, boostHint, boostShuffle;
    engine::RadialLayout* radialLayout = nullptr;
    std::vector<float> radialStartAngles;  // for 1, 2, 3 or 4 boosters shown
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(const std::string& placement, std::function<void(bool isBought)> onClose) override;
  bool UpdateProducts();
  void SetProduct(const Shop::Product& product);
  void OnBack() override;
  void OnStoreBought(const std::string& productId);
  void OnDestroy() override;

  const std::string& ProductId() const { return _productId; }
  int ShownCount() const;

 private:
  void OnBuyClicked();
  void OnCloseClicked();

  Parts _parts;
  Shop::StoreManager* _store = nullptr;
  AnalyticsController* _analytics = nullptr;
  std::string _productId;
  std::string _placement;
  bool _isBought = false;
  bool _closing = false;
  std::function<void(bool)> _onClose;
  engine::Subscription _purchase;
  engine::SubscriptionBag _buttons;
};
