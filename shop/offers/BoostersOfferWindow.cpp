/*
 * Sells the booster pack and, after a purchase, passes its contents to a second window. Inject
 * makes the lasting subscriptions, and Initialize prepares each opening. OnBuy starts the store's
 * flow, whose stop event leads to OnBack, the same path a plain back takes. OnBack reads
 * _isBought, so the purchase event has to come before the stop event for the success window to
 * appear.
 */
#include "shop/offers/BoostersOfferWindow.h"

#include "remote/analytics/AnalyticsController.h"
#include "shell/windows/WindowsManager.h"
#include "shop/store/StoreManager.h"

using Shop::PurchaseType;

// ---- the booster pack ----

void BoostersOfferWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _store = container.Resolve<Shop::StoreManager>();
  _analytics = container.Resolve<AnalyticsController>();
  // A purchase of another type sets the flag back to false, so the last purchase reported before
  // the close decides.
  if (_store)
    _purchase =
        _store->OnPurchase.Subscribe([this](PurchaseType type) { _isBought = type == PurchaseType::booster_pack; });
  if (_parts.buyPackButton) _buy = _parts.buyPackButton->OnClick.Subscribe([this] { OnBuy(); });
  // This handler just reports the choice; the closing itself is in OnBack.
  if (engine::Button* back = BackButtonView())
    _backClick = back->OnClick.Subscribe([this] {
      if (_analytics) _analytics->SendDifficultLevel("continue", _cost);
    });
}

void BoostersOfferWindow::Initialize(std::function<void()> onClose) {
  _onClose = std::move(onClose);
  // OnBack leaves this set, so without a new Initialize the window would ignore every later back.
  _closing = false;
  const Shop::OfferProduct* offer = _store ? _store->GetOfferProduct(PurchaseType::booster_pack) : nullptr;
  _parts.boosters.Show(offer ? *offer : Shop::OfferProduct{});
  _cost = Shop::OfferPriceText(_store ? _store->GetCost(PurchaseType::booster_pack) : std::string());
  if (_parts.costText) _parts.costText->SetText(_cost);
}

void BoostersOfferWindow::OnBuy() {
  if (!_store) return;
  if (_analytics) _analytics->SendDifficultLevel("use", _cost);
  // Subscribed before the purchase starts, so a flow that ends inside BuyProduct still closes the
  // window.
  _stop = _store->OnStoreStopPurchase.Subscribe([this] { OnBack(); });
  _store->BuyProduct(PurchaseType::booster_pack, "offer");
}

void BoostersOfferWindow::OnBack() {
  _stop.Unsubscribe();
  if (_closing) return;
  _closing = true;
  // The result and the callback move to locals before the close, so nothing of this opening
  // carries over to the next.
  const bool bought = _isBought;
  _isBought = false;
  auto onClose = std::move(_onClose);
  _onClose = nullptr;
  WindowsManager* windows = _windowsManager;
  const Shop::OfferProduct* offer = _store ? _store->GetOfferProduct(PurchaseType::booster_pack) : nullptr;
  std::function<void()> then = onClose;
  if (bought && offer && windows) {
    // The offer is copied because the lambda runs after the close has played; it uses neither the
    // store's pointer nor this window by then.
    const Shop::OfferProduct o = *offer;
    then = [windows, o, onClose] {
      auto* success = windows->GetWindow<InAppSuccessBoostersOffer>();
      if (!success) {
        if (onClose) onClose();
        return;
      }
      success->Initialize(o, onClose);
      windows->ShowWindow(success, false);
    };
  }
  Shop::CloseThen(windows, then);
}

void BoostersOfferWindow::OnDestroy() {
  _purchase.Unsubscribe();
  _stop.Unsubscribe();
  _buy.Unsubscribe();
  _backClick.Unsubscribe();
  BaseWindow::OnDestroy();
}

// ---- what a booster pack gave ----

void InAppSuccessBoostersOffer::Initialize(const Shop::OfferProduct& offerProduct, std::function<void()> onClose) {
  _onClose = std::move(onClose);
  _parts.boosters.Show(offerProduct);
}

void InAppSuccessBoostersOffer::OnBack() {
  // Taken out before the close, so the action runs at most once per Initialize.
  auto onClose = std::move(_onClose);
  _onClose = nullptr;
  Shop::CloseThen(_windowsManager, onClose);
}
