/*
 * Keeps one balance label in step with the wallet and two bonus icons in step with the ready
 * bonuses, and opens the shop on a tap. Inject connects these sources and draws the first state
 * itself; later changes arrive through UpdateView and UpdateBonuses. OnDestroy cuts the
 * connections, since the callbacks hold a plain pointer to this view.
 */
#include "shop/window/ItemShopView.h"

#include <optional>

#include "shell/windows/WindowsManager.h"
#include "shop/bonuses/BonusIconAnimation.h"
#include "shop/bonuses/ShopBonuses.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

void ItemShopView::Inject(const Windows::DiContainer& container) {
  // Leaves the earlier wallet before the pointer is replaced, so a second Inject does not stay
  // registered with it.
  if (_wallet) _wallet->RemoveObserver(this);
  _wallet = container.Resolve<ShopContainer>();
  _windows = container.Resolve<WindowsManager>();
  if (_parts.buyButton) _click = _parts.buyButton->OnClick.Subscribe([this] { OpenShop(); });
  if (_wallet && _parts.countText) {
    _wallet->AddObserver(this);
    UpdateView(_parts.currencyType);
  }
  _bonuses = ShopBonuses::OnUpdatedBonuses.Subscribe([this] { UpdateBonuses(); });
  UpdateBonuses();
}

void ItemShopView::OpenShop() {
  if (!_windows) return;
  if (auto* shop = _windows->OpenWindow<ShopWindow>())
    shop->Initialize(_parts.nonMgPlacement, [this] { OnClosedShopWindow.Invoke(); });
}

void ItemShopView::UpdateView(CurrencyType type) {
  // A change of another currency is ignored here.
  if (type != _parts.currencyType || !_wallet || !_parts.countText) return;
  const int count = _wallet->GetCurrencyCount(type);
  _parts.countText->SetText(type == CurrencyType::Coin ? CurrencyExtensions::ToCurrencyString(count)
                                                       : std::to_string(count));
}

void ItemShopView::UpdateBonuses() {
  using Type = BonusIconAnimation::BonusIconAnimationType;
  // No type means hidden. The running animation is stopped first, so a change from Top to Left
  // does not start over the old one.
  auto show = [](BonusIconAnimation* icon, std::optional<Type> type) {
    if (!icon) return;
    icon->StopAnimation();
    icon->GetNode().SetActive(type.has_value());
    if (type) icon->StartAnimation(*type, 1, true, 0);
  };
  const bool daily = ShopBonuses::IsReadyDailyBonus();
  const bool crafting = ShopBonuses::IsReadyCraftingBonus();
  if (_parts.plusObj) _parts.plusObj->SetActive(!daily && !crafting);
  if (daily && crafting) {
    show(_parts.bonusIconFg, Type::Left);
    show(_parts.bonusIconBg, Type::Right);
  } else {
    // With just the daily bonus ready, the front icon plays Top and the back one is hidden.
    show(_parts.bonusIconFg, daily ? std::optional<Type>(Type::Top) : std::nullopt);
    show(_parts.bonusIconBg, crafting ? std::optional<Type>(Type::Top) : std::nullopt);
  }
}

void ItemShopView::OnDestroy() {
  _click.Unsubscribe();
  _bonuses.Unsubscribe();
  if (_wallet) _wallet->RemoveObserver(this);
  _wallet = nullptr;
}
