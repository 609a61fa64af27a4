/*
 * Picks a product that can be sold now, fills the offer screen with it and follows its purchase to
 * a single report to the opener. Inject comes first, as it finds the store and connects the
 * buttons; Initialize then clears the state of the last showing and selects the product. A tap on
 * buy subscribes to the store, whose purchase event leads through OnStoreBought to OnBack. OnBack
 * alone calls the close callback, with true only after the offered product was bought.
 */
#include "shop/offerpack/BuyOfferPackWindow.h"

#include "engine/prefs/PrefsStore.h"
#include "foundation/localization/LocalizationManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/offerpack/OfferPackRule.h"
#include "shop/store/StoreManager.h"

using Localization::LocalizationManager;

void BuyOfferPackWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _store = container.Resolve<Shop::StoreManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _buttons.Clear();
  if (_parts.buyButton) _buttons += _parts.buyButton->OnClick.Subscribe([this] { OnBuyClicked(); });
  if (_parts.closeButton) _buttons += _parts.closeButton->OnClick.Subscribe([this] { OnCloseClicked(); });
}

int BuyOfferPackWindow::ShownCount() const {
  return engine::PlayerPrefs::GetInt(Shop::OfferPackRule::ShownCountKey, 0);
}

void BuyOfferPackWindow::Initialize(const std::string& placement, std::function<void(bool)> onClose) {
  _onClose = std::move(onClose);
  _placement = placement;
  _isBought = false;
  _closing = false;
  // If UpdateProducts finds nothing, the id stays empty and the buy button does nothing.
  _productId.clear();
  if (_analytics) _analytics->SendOfferPackShown(placement);
  UpdateProducts();
  // Raised even when no product was found. Later actions include this showing, so the first one
  // reports 1.
  engine::PlayerPrefs::SetInt(Shop::OfferPackRule::ShownCountKey, ShownCount() + 1);
}

bool BuyOfferPackWindow::UpdateProducts() {
  std::vector<std::string> fragments;
  const std::string list = RemoteConfigManager::GetString(RemoteKey::offer_pack);
  size_t start = 0;
  // Empty pieces are kept here and skipped below: "a,,b" gives "a", "" and "b", and an empty list
  // gives one empty piece.
  while (start <= list.size()) {
    const size_t comma = list.find(',', start);
    fragments.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Only a lone "0" switches the offer off; in a longer list it is matched like other text.
  if (fragments.size() == 1 && fragments[0] == "0") return false;
  const std::vector<Shop::Product> products = Shop::DefaultProducts();
  for (const std::string& fragment : fragments) {
    if (fragment.empty() || fragment.find("ads") != std::string::npos) continue;
    for (const Shop::Product& p : products) {
      if (p.productId.find(fragment) == std::string::npos) continue;
      // Only the first match of a fragment is tried.
      if (p.IsReady() && !p.IsExpired() && p.IsAvailable() && !p.IsRewarded()) {
        SetProduct(p);
        return true;
      }
      // If the first product containing the fragment cannot be sold, the search moves to the next
      // fragment, not to another product with the same text.
      break;
    }
  }
  return false;
}

void BuyOfferPackWindow::SetProduct(const Shop::Product& product) {
  _productId = product.productId;
  if (_parts.subTitleText) {
    std::string text = LocalizationManager::TranslateKey("offer_pack_subtitle");
    const auto at = text.find("{0}");
    const std::string title = LocalizationManager::TranslateKey(product.titleKey);
    // 3 is the length of "{0}"; a translation without it is shown unchanged.
    if (at != std::string::npos) text.replace(at, 3, title);
    _parts.subTitleText->SetText(text);
  }
  if (_parts.coinsCountText)
    _parts.coinsCountText->SetText(
        std::to_string(product.Coins(RemoteConfigManager::GetInt(RemoteKey::reward_delta_other))));
  if (_parts.priceText) {
    std::string cost = _store ? _store->GetCost(product.productId) : std::string();
    // Without a store, or when it has no price, the product's default price is shown in dollars.
    if (cost.empty()) cost = Shop::StoreManager::DollarText(product.defaultPrice);
    _parts.priceText->SetText(cost);
  }
  // Returns 1 or 0 so that the calls add up to the number of boosters shown. The root is switched
  // both ways, so a second SetProduct leaves nothing from the first.
  auto show = [&](BoostView& view, CurrencyType type, bool allowed) {
    int count = 0;
    if (allowed && product.rewards)
      for (const Shop::ProductReward& r : *product.rewards)
        if (r.id == type) {
          count = r.count;
          break;
        }
    const bool shown = count > 0;
    if (view.root) view.root->SetActive(shown);
    if (shown && view.count) view.count->SetText(std::to_string(count));
    return shown ? 1 : 0;
  };
  // A negative level hides the Switch booster even when the pack contains it.
  const bool switchOffered = RemoteConfigManager::GetInt(RemoteKey::booster_switch_lvl) >= 0;
  const int shown = show(_parts.boostSwitch, CurrencyType::Switch, switchOffered) +
                    show(_parts.boostUndo, CurrencyType::Back, true) + show(_parts.boostHint, CurrencyType::Hint, true) +
                    show(_parts.boostShuffle, CurrencyType::Shuffle, true);
  // Three boosters use the angle at index 2. With none, or too few angles listed, the layout stays
  // as it was.
  if (shown > 0 && _parts.radialLayout && static_cast<size_t>(shown) <= _parts.radialStartAngles.size())
    _parts.radialLayout->SetStartAngle(_parts.radialStartAngles[static_cast<size_t>(shown - 1)]);
}

void BuyOfferPackWindow::OnBuyClicked() {
  if (_productId.empty() || !_store) return;
  // Subscribed before BuyProduct, so a purchase that completes during the call is noticed, and
  // only once however often buy is tapped.
  if (!_purchase.IsActive())
    _purchase = _store->OnPurchaseDynamicProducts.Subscribe([this](const std::string& id) { OnStoreBought(id); });
  if (_analytics) {
    _analytics->SendOfferPackAction(_placement, _productId, "buy", ShownCount());
    _analytics->SendOfferPackBuy(_placement, _productId, ShownCount());
  }
  _store->BuyProduct(_productId, _placement);
}

void BuyOfferPackWindow::OnCloseClicked() {
  if (_analytics) _analytics->SendOfferPackAction(_placement, _productId, "close", ShownCount());
}

void BuyOfferPackWindow::OnStoreBought(const std::string& productId) {
  if (productId != _productId) return;  // another purchase (a pack bought elsewhere) is not this offer's
  _purchase.Unsubscribe();
  // Has to precede OnBack, which copies the flag into its report.
  _isBought = true;
  OnBack();
}

void BuyOfferPackWindow::OnBack() {
  if (_closing) return;  // a second back while the close plays reports nothing more
  _closing = true;
  _purchase.Unsubscribe();
  // Holds copies and not the window, so it can run at the end of the close animation even if the
  // window is gone.
  auto report = [onClose = _onClose, bought = _isBought] {
    if (onClose) onClose(bought);
  };
  _onClose = nullptr;
  if (!_windowsManager) {
    report();
    return;
  }
  engine::Sequence close = _windowsManager->CloseLast();
  // With no animation running there is no end to wait for, so the report goes out at once.
  if (close.IsActive()) close.OnComplete(report);
  else report();
}

void BuyOfferPackWindow::OnDestroy() {
  // These handlers capture this window, so they have to end before it does.
  _purchase.Unsubscribe();
  _buttons.Clear();
  BaseWindow::OnDestroy();
}
