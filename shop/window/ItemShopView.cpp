#include "shop/window/ItemShopView.h"

#include "shell/windows/WindowsManager.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

void ItemShopView::Inject(const Windows::DiContainer& container) {
  if (_wallet) _wallet->RemoveObserver(this);
  _wallet = container.Resolve<ShopContainer>();
  _windows = container.Resolve<WindowsManager>();
  if (_parts.buyButton) _click = _parts.buyButton->OnClick.Subscribe([this] { OpenShop(); });
  if (_wallet && _parts.countText) {
    _wallet->AddObserver(this);
    UpdateView(_parts.currencyType);
  }
  UpdateBonuses();
}

void ItemShopView::OpenShop() {
  if (!_windows) return;
  if (auto* shop = _windows->OpenWindow<ShopWindow>())
    shop->Initialize(_parts.nonMgPlacement, [this] { OnClosedShopWindow.Invoke(); });
}

void ItemShopView::UpdateView(CurrencyType type) {
  if (type != _parts.currencyType || !_wallet || !_parts.countText) return;
  const int count = _wallet->GetCurrencyCount(type);
  _parts.countText->SetText(type == CurrencyType::Coin ? CurrencyExtensions::ToCurrencyString(count)
                                                       : std::to_string(count));
}

void ItemShopView::UpdateBonuses() {
  // No bonus is offered yet: the plus sign says the shop sells.
  if (_parts.plusObj) _parts.plusObj->SetActive(true);
}

void ItemShopView::OnDestroy() {
  _click.Unsubscribe();
  if (_wallet) _wallet->RemoveObserver(this);
  _wallet = nullptr;
}
