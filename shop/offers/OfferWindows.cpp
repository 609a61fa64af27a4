/*
 * Runs the special offer from its opening to the hand-over to the purchase-success window. Inject
 * connects the store, analytics and buttons, Initialize fills in the contents for one opening, and
 * Show plays the reveal. Buying does not close the window by itself: the store's stop event calls
 * OnBack, the same path as the back button. OnBack then uses the purchase flag to choose between
 * the success window and the opener's close action.
 */
#include "shop/offers/OfferWindows.h"

#include <algorithm>

#include "engine/ui/NodeTweens.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/store/Product.h"
#include "shop/window/InAppSuccessPack.h"

using Shop::PurchaseType;



// ---- the special offer ----

void SpecialOfferWindow::Inject(const Windows::DiContainer& container) {
  // The buttons are read from the Parts below, so the template's links must be filled in before
  // this runs.
  BaseWindowAnimatedPos::Inject(container);
  _store = container.Resolve<Shop::StoreManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _config = container.Resolve<ShopConfig>();
  // Once for the scene: which kind the latest purchase was.
  if (_store)
    _purchase = _store->OnPurchase.Subscribe([this](PurchaseType type) {
      // A purchase of another kind sets the flag back to false. OnBack reads it, so a purchase has
      // to be announced before the store's stop event for the success window to follow.
      _isBought = type == PurchaseType::special_offer_pack;
    });
  if (_parts.buyPackButton) _buy = _parts.buyPackButton->OnClick.Subscribe([this] { OnBuy(); });
  if (engine::Button* back = BackButtonView())
    _backClick = back->OnClick.Subscribe([this] {
      if (_analytics) _analytics->SendSpecialOfferClose();
    });
}

void SpecialOfferWindow::Initialize(std::function<void()> onClose) {
  _onClose = std::move(onClose);
  // OnBack leaves this true, so without the reset a window opened a second time could not be
  // closed.
  _closing = false;
  const Shop::OfferProduct* offer = _store ? _store->GetOfferProduct(PurchaseType::special_offer_pack) : nullptr;
  // Stands in for a missing store or product, so the lines below can read the offer without null
  // checks.
  Shop::OfferProduct none;
  const Shop::OfferProduct& o = offer ? *offer : none;
  // An item with nothing in it is hidden, as the booster offer does, rather than showing the
  // template's number.
  _parts.boosters.Show(o);
  const int coins = Shop::OfferCoins(o);
  if (_parts.tickets.root) _parts.tickets.root->SetActive(coins > 0);
  if (coins > 0 && _parts.tickets.count) _parts.tickets.count->SetText(std::to_string(coins));
  _cost = Shop::OfferPriceText(_store ? _store->GetCost(PurchaseType::special_offer_pack) : std::string());
  if (_parts.costText) _parts.costText->SetText(_cost);
  if (_analytics) _analytics->SendSpecialOfferShow();
}

void SpecialOfferWindow::OnBuy() {
  if (!_store) return;
  // Sent when the button is pressed, before the outcome is known.
  if (_analytics) _analytics->SendSpecialOfferUseButton();
  // The window closes when the store's flow ends, whatever its outcome.
  _stop = _store->OnStoreStopPurchase.Subscribe([this] { OnBack(); });
  // Called after the subscription above, so a flow that ends within this call still closes the
  // window.
  _store->BuyProduct(PurchaseType::special_offer_pack, "offer");
}

// Puts the contents back to their hidden start: products at scale zero in their default place,
// glow and price transparent. Show animates from this state and does not set it itself.
void SpecialOfferWindow::ResetReveal() {
  if (_parts.products) {
    _parts.products->SetLocalScale({0, 0, 0});
    _parts.products->SetAnchoredPosition(_parts.defaultPos);
  }
  if (_parts.giftLight) _parts.giftLight->SetColor(_parts.giftLight->GetColor().WithAlpha(0));
  if (_parts.priceGroup) _parts.priceGroup->SetAlpha(0);
}

engine::Tween SpecialOfferWindow::Show() {
  engine::Sequence s = NewSequence();
  s.AppendInterval(0.2f);
  s.Append(BaseWindowAnimatedPos::Show());
  // The reveal: the glow, then the products grow into place, then the price.
  if (_parts.giftLight) s.Append(engine::DOFade(_tweens, *_parts.giftLight, 1, 0.3f));
  // The pauses are added even when a part is missing. With all parts present the reveal takes 1.5
  // seconds after the slide: glow 0.3, pause 0.3, products 0.3, pause 0.3, price 0.3.
  s.AppendInterval(0.3f);
  if (_parts.products) {
    s.Append(engine::DOScale(_tweens, *_parts.products, 1.0f, 0.3f));
    // Joined to the scaling, so the products grow and move during the same 0.3 seconds.
    s.Join(engine::DOAnchorPos(_tweens, *_parts.products, _parts.moveTo, 0.3f));
  }
  s.AppendInterval(0.3f);
  if (_parts.priceGroup) s.Append(engine::DOFade(_tweens, *_parts.priceGroup, 1, 0.3f));
  return s;
}

engine::Tween SpecialOfferWindow::Hide() { return BaseWindowAnimatedPos::Hide(); }

// Closes the window once per opening, after a purchase flow or a plain back.
void SpecialOfferWindow::OnBack() {
  // Dropped before the guard, so a store flow that ends later no longer calls back into this
  // window.
  _stop.Unsubscribe();
  if (_closing) return;
  _closing = true;
  const bool bought = _isBought;
  // Cleared here because Initialize does not do it; otherwise the next opening would count as
  // bought.
  _isBought = false;
  // Taken out of the member so that this closing owns the action and it cannot run a second time
  // from here.
  auto onClose = std::move(_onClose);
  _onClose = nullptr;
  WindowsManager* windows = _windowsManager;
  const ShopConfig* config = _config;
  const Shop::OfferProduct* offer = _store ? _store->GetOfferProduct(PurchaseType::special_offer_pack) : nullptr;
  std::function<void()> then = onClose;
  if (bought && offer && windows) {
    // Copied because the closure runs after the close and must not rely on the store's pointer.
    const Shop::OfferProduct o = *offer;
    then = [windows, config, o, onClose] {
      std::vector<Shop::ProductReward> rewards;
      // The switch count becomes 0 when that booster is not offered, and zero counts are left out
      // below. Undos 3, Hints 0 and Shuffles 2 give two rewards, Back 3 and Shuffle 2.
      const std::pair<CurrencyType, int> items[] = {{CurrencyType::Switch, Shop::SwitchOffered() ? o.Switch : 0},
                                                    {CurrencyType::Back, o.Undos},
                                                    {CurrencyType::Hint, o.Hints},
                                                    {CurrencyType::Shuffle, o.Shuffles}};
      for (auto [type, count] : items)
        if (count > 0) rewards.push_back({type, count});
      InAppSuccessPack* success = windows->GetWindow<InAppSuccessPack>();
      if (!success) {
        // Without a success window the opener's action still has to run, or the flow that opened
        // the offer would wait for it.
        if (onClose) onClose();
        return;
      }
      success->Initialize(config, config ? config->GetIapSprite(ShopConfig::IapIconType::STARTER) : nullptr,
                          Shop::OfferCoins(o), rewards, onClose);
      windows->ShowWindow(success, false);
    };
  }
  Shop::CloseThen(windows, [this, then] {
    // The reveal is reset before the follow-up, which may open another window or continue the
    // opener's flow.
    ResetReveal();
    if (then) then();
  });
}

void SpecialOfferWindow::OnDestroy() {
  // These callbacks capture this window, so they are dropped before the base class tears down its
  // own part.
  _purchase.Unsubscribe();
  _stop.Unsubscribe();
  _buy.Unsubscribe();
  _backClick.Unsubscribe();
  BaseWindowAnimatedPos::OnDestroy();
}

