/*
 * Shows one premium offer, computes its discount figures and carries its purchase through to the
 * close. Initialize copies the offer, so later clicks and UpdateView work from the window's own
 * data. A buy click subscribes to the store's stop event, which calls OnBack; OnBack closes the
 * window and then runs the opener's callback. _closing blocks clicks and repeated backs from the
 * start of that close until it has played.
 */
#include "shop/offers/CustomOfferWindow.h"

#include <cmath>

#include "engine/prefs/PrefsStore.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/WindowsManager.h"
#include "shop/offers/BoosterCounts.h"
#include "shop/store/StoreManager.h"

namespace Windows::Custom {

using PremiumOffer::CustomOfferInfo;

// Ends the lifetime so that a close still playing finds its handle dead and leaves this window's
// members alone.
CustomOfferWindow::~CustomOfferWindow() { _life.End(); }

void CustomOfferWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _storeManager = container.Resolve<Shop::StoreManager>();
  _analyticsController = container.Resolve<AnalyticsController>();
  // The IsActive tests keep a repeated Inject from subscribing twice, which would handle one click
  // two times.
  if (_parts.buyPackButton && !_buy.IsActive()) _buy = _parts.buyPackButton->OnClick.Subscribe([this] { OnBuyClicked(); });
  if (engine::Button* back = BackButtonView(); back && !_close.IsActive())
    _close = back->OnClick.Subscribe([this] { OnCloseClicked(); });
}

void CustomOfferWindow::Initialize(const CustomOfferInfo& info, std::function<void()> closeCallback) {
  _customOfferInfo = info;
  _closeCallback = std::move(closeCallback);
  _closing = false;
  UpdateView();
  if (_analyticsController)
    _analyticsController->SendCustomOfferShown(info.DesignId, info.InnAppId,
                                               engine::PlayerPrefs::GetInt(PremiumOffer::ShownCountKey, 0));
}

// A bonus takes precedence over a sale. Both are fractions: 1.66 gives "166", and 0.333 gives
// 33.3, which is rounded up to "34".
std::string CustomOfferWindow::SaleText(const CustomOfferInfo& info) {
  const double factor = info.PriceBonus > 0 ? info.PriceBonus : info.PriceSale;
  // 0.07 * 100 is 7.000000000000001 in binary: rounded to 1e-4 first, it shows 7, not 8.
  const double percent = std::round(static_cast<double>(factor) * 100.0 * 1e4) / 1e4;
  // Converting an infinity or NaN to an integer is undefined, so it is caught before the cast.
  if (!std::isfinite(percent)) return "0";
  return std::to_string(static_cast<long long>(std::ceil(percent)));
}

// The bonus is added on top of the default price, while the sale is undone by division: with a
// price of 10, a bonus of 0.5 gives 15 and a sale of 0.5 gives 20.
std::optional<double> CustomOfferWindow::OldPrice(const CustomOfferInfo& info) {
  const double reference = info.DefaultPrice;
  double old = 0;
  if (info.PriceBonus > 0) {
    old = (1.0 + info.PriceBonus) * reference;
  } else {
    // A sale of 100 % or more has no price before it.
    if (info.PriceSale >= 1) return std::nullopt;
    old = reference / (1.0 - info.PriceSale);
  }
  if (!std::isfinite(old) || old <= 0) return std::nullopt;
  return std::nearbyint(old);  // halves to the even number
}

void CustomOfferWindow::SetSameTexts(const std::vector<engine::Label*>& texts, const std::string& text) {
  for (engine::Label* label : texts)
    if (label) label->SetText(text);
}

void CustomOfferWindow::UpdateView() {
  const CustomOfferInfo& info = _customOfferInfo;
  std::string price = _storeManager ? _storeManager->GetCost(Shop::PurchaseType::custom_offer_pack) : std::string();
  // Without a store, or while it has no price text, the offer's own default price is shown in
  // dollars.
  if (price.empty()) price = Shop::StoreManager::DollarText(info.DefaultPrice);
  SetSameTexts(_parts.pricesText, price);
  const bool discounted = info.PriceSale > 0 || info.PriceBonus > 0;
  if (_parts.saleText) {
    _parts.saleText->GetNode().SetActive(discounted);
    if (discounted) _parts.saleText->SetText(SaleText(info));
  }
  // Can be empty even for a discounted offer; the sale figure then stays visible while the old
  // prices and their group are hidden.
  const std::optional<double> old = discounted ? OldPrice(info) : std::nullopt;
  if (old) SetSameTexts(_parts.oldPricesText, "$" + std::to_string(static_cast<long long>(*old)));
  for (engine::Label* label : _parts.oldPricesText)
    if (label) label->GetNode().SetActive(old.has_value());
  if (_parts.oldPriceGroup) _parts.oldPriceGroup->SetActive(old.has_value());
  const double factor = RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
  if (_parts.coinsText) _parts.coinsText->SetText(std::to_string(info.Coins(factor)));
  if (_parts.undoText) _parts.undoText->SetText(std::to_string(info.RewardUndo));
  if (_parts.hintText) _parts.hintText->SetText(std::to_string(info.RewardHint));
  if (_parts.shuffleText) _parts.shuffleText->SetText(std::to_string(info.RewardShuffle));
}

void CustomOfferWindow::OnBuyClicked() {
  if (_closing || !_storeManager) return;
  if (_analyticsController)
    _analyticsController->SendCustomOfferAction(_customOfferInfo.DesignId, _customOfferInfo.InnAppId,
                                                engine::PlayerPrefs::GetInt(PremiumOffer::ShownCountKey, 0), true);
  // The window closes when the store's flow ends, whatever its outcome.
  _stopPurchase = _storeManager->OnStoreStopPurchase.Subscribe([this] { OnBack(); });
  // Comes after the subscription above, so a stop event raised during this call isn't missed.
  _storeManager->BuyProduct(Shop::PurchaseType::custom_offer_pack, "premium_offer_" + _customOfferInfo.DesignId);
}

// Reports the refusal to analytics and leaves the closing to OnBack.
void CustomOfferWindow::OnCloseClicked() {
  if (_closing) return;
  if (_analyticsController)
    _analyticsController->SendCustomOfferAction(_customOfferInfo.DesignId, _customOfferInfo.InnAppId,
                                                engine::PlayerPrefs::GetInt(PremiumOffer::ShownCountKey, 0), false);
}

void CustomOfferWindow::OnBack() {
  _stopPurchase.Unsubscribe();
  // CloseThen closes whichever window is in front, so with another one on top this would close the
  // wrong window. The callback is then kept for a later back.
  if (_closing || !_windowsManager || _windowsManager->Front() != this) return;
  _closing = true;
  auto callback = std::move(_closeCallback);
  _closeCallback = nullptr;
  // The window may be destroyed while the close plays: the handle guards _closing, and the
  // callback is captured by value so it runs either way. _closing is cleared first, so the
  // callback finds the window usable again.
  Shop::CloseThen(_windowsManager, [this, life = _life.Handle(), callback] {
    if (life) _closing = false;
    if (callback) callback();
  });
}

}  // namespace Windows::Custom
