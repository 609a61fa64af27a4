/*
 * Picks one pack from the shop list by id fragments and runs its buy button. Initialize splits the
 * list and calls UpdateProducts, which chooses a pack and passes it to SetProduct, or hides the
 * panel. A click buys the pack held in _productId, and the store's event then leads back to
 * UpdateProducts for a new choice. An empty _productId means there is nothing to buy.
 */
#include "shop/offers/IAPPanel.h"

#include "foundation/localization/LocalizationManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/store/StoreManager.h"
#include "shop/window/ShopWindow.h"

void IAPPanel::Inject(const Windows::DiContainer& container) {
  _store = container.Resolve<Shop::StoreManager>();
  _windows = container.Resolve<WindowsManager>();
  _config = container.Resolve<ShopConfig>();
}

// Empty words are dropped, so "a,,b," gives "a" and "b"; an empty fragment would match every
// product id. Spaces are kept as part of a word.
std::vector<std::string> IAPPanel::SplitPromo(std::string_view list) {
  std::vector<std::string> words;
  size_t start = 0;
  // Start may equal the size after a trailing comma; substr allows that position and gives an
  // empty word.
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    const std::string_view word = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!word.empty()) words.emplace_back(word);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return words;
}

// The result points into `products` and is valid while that vector is unchanged. Matching is by
// substring, so "pack_1" also finds "pack_10" if that comes first.
const Shop::Product* IAPPanel::Choose(const std::vector<Shop::Product>& products,
                                      const std::vector<std::string>& fragments) {
  for (const std::string& word : fragments) {
    for (const Shop::Product& p : products) {
      if (p.productId.find(word) == std::string::npos) continue;
      // Only a fragment's first pack is tried.
      if (p.IsReady() && !p.IsExpired() && p.IsAvailable()) return &p;
      break;
    }
  }
  return nullptr;
}

void IAPPanel::Initialize(const std::string& promoProducts, std::function<void()> onClick,
                          std::function<void()> onBought, std::function<void()> onOpenStore,
                          std::function<void()> onCloseStore) {
  if (promoProducts.empty()) return;
  _onClick = std::move(onClick);
  _onBought = std::move(onBought);
  _onOpenStore = std::move(onOpenStore);
  _onCloseStore = std::move(onCloseStore);
  _promoProducts = SplitPromo(promoProducts);
  // Has to precede UpdateProducts, which may hide the panel again when no pack fits.
  GetNode().SetActive(true);
  UpdateProducts();
  if (_parts.openShopButton) _openShop = _parts.openShopButton->OnClick.Subscribe([this] { OpenShop(); });
  if (_parts.button) _buy = _parts.button->OnClick.Subscribe([this] { OnClickBuyButton(); });
}

void IAPPanel::InitializeFromRemote(RemoteKey promoKey) {
  Initialize(RemoteConfigManager::GetString(promoKey), nullptr, nullptr, nullptr, nullptr);
}

void IAPPanel::UpdateProducts() {
  // Kept in a member because the chosen pointer refers into it and SetProduct searches it for a
  // price.
  _products = Shop::DefaultProducts();
  if (const Shop::Product* p = Choose(_products, _promoProducts)) {
    SetProduct(p->productId, _config ? _config->GetIapSprite(static_cast<ShopConfig::IapIconType>(p->iconId)) : nullptr,
               Localization::LocalizationManager::TranslateKey(p->titleKey));
    if (_parts.iconStars) _parts.iconStars->SetActive(true);
    return;
  }
  _productId.clear();
  // A later successful choice doesn't show the panel again; that takes a new Initialize.
  GetNode().SetActive(false);
}

void IAPPanel::SetProduct(const std::string& productId, const engine::Sprite* icon, const std::string& title) {
  _productId = productId;
  if (_parts.icon) _parts.icon->SetSprite(icon);
  if (_parts.titleText) _parts.titleText->SetText(title);
  if (_parts.priceText) {
    std::string cost = _store ? _store->GetCost(productId) : std::string();
    // The catalogue's default price stands in for a missing store price. An id not in the list
    // leaves the text empty.
    if (cost.empty())
      for (const Shop::Product& p : _products)
        if (p.productId == productId) cost = Shop::StoreManager::DollarText(p.defaultPrice);
    _parts.priceText->SetText(cost);
  }
}

void IAPPanel::OnClickBuyButton() {
  if (_productId.empty()) return;
  if (_onClick) _onClick();
  // One subscription serves all clicks until Dispose or OnDestroy; a new one per click would
  // report a purchase several times. It is made before BuyProduct so an immediate result is
  // caught.
  if (!_bought.IsActive() && _store)
    _bought = _store->OnPurchaseDynamicProducts.Subscribe([this](const std::string& id) { OnStoreBought(id); });
  if (_store) _store->BuyProduct(_productId, "promo");
}

// The id is ignored: any purchase this event reports can change which pack is available. The panel
// is updated before the host is told, so the host sees the new choice.
void IAPPanel::OnStoreBought(const std::string&) {
  UpdateProducts();
  if (_onBought) _onBought();
}

void IAPPanel::OpenShop() {
  if (_onOpenStore) _onOpenStore();
  if (!_windows) return;
  // The close action is passed as a copy, so the shop can be opened again from the same panel.
  if (auto* shop = _windows->OpenWindow<ShopWindow>()) shop->Initialize(ShopPlacement, _onCloseStore);
}

// Stops both ways to buy: the button's subscription goes, and the empty id makes a direct
// OnClickBuyButton return.
void IAPPanel::ResetButton() {
  _buy.Unsubscribe();
  _productId.clear();
}

// Undoes Initialize but keeps the linked parts and injected services, so the panel can be
// initialised again.
void IAPPanel::Dispose() {
  _bought.Unsubscribe();
  _openShop.Unsubscribe();
  ResetButton();
  if (_parts.iconStars) _parts.iconStars->SetActive(false);
  _onClick = _onBought = _onOpenStore = _onCloseStore = nullptr;
  GetNode().SetActive(false);
}

// Drops the subscriptions whose handlers capture this panel; unlike Dispose it changes no nodes.
void IAPPanel::OnDestroy() {
  _bought.Unsubscribe();
  _openShop.Unsubscribe();
  _buy.Unsubscribe();
}
