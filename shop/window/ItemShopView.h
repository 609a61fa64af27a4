#pragma once
// A balance counter (the home page's coins): shows one balance, follows the wallet, and opens the
// shop when tapped, with the placement of where it sits.
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Label.h"
#include "foundation/types/CurrencyType.h"
#include "foundation/utilities/Observer.h"
#include "shell/windows/DiContainer.h"

class BonusIconAnimation;
class ShopContainer;
class WindowsManager;

class ItemShopView final : public engine::Component, public IObserver<CurrencyType>, public Windows::IInjectable {
 public:
  struct Parts {
    CurrencyType currencyType = CurrencyType::Coin;
    engine::Label* countText = nullptr;
    engine::Button* buyButton = nullptr;
    engine::Node* plusObj = nullptr;
    BonusIconAnimation* bonusIconFg = nullptr;
    BonusIconAnimation* bonusIconBg = nullptr;
    std::string nonMgPlacement = "top_board_default";
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void UpdateView(CurrencyType type) override;
  void UpdateBonuses();
  // Opens the shop (what a tap does).
  void OpenShop();
  void OnDestroy() override;

  engine::Event<> OnClosedShopWindow;

 private:
  Parts _parts;
  ShopContainer* _wallet = nullptr;
  WindowsManager* _windows = nullptr;
  engine::Subscription _click;
  engine::Subscription _bonuses;
};
