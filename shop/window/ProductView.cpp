/*
 * Draws a pack on its tile and decides whether a tap on it counts. UpdateView hides a pack that is
 * invisible or expired; otherwise it fills the texts, items and notice, sets the buyable state and
 * stores the pack. The click handler from Setup reads that state and the stored pack, so a tap
 * does nothing before UpdateView has found a pack buyable. The rewarded tile shares this path but
 * turns the store purchase off and leaves the tap to the added click actions.
 */
#include "shop/window/ProductView.h"

#include "engine/ui/Node.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/store/StoreManager.h"
#include "shop/wallet/CurrencyExtensions.h"

using Localization::LocalizationManager;

namespace {

std::string Fill(std::string text, const std::string& value) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

// Read again on each call, so a changed remote value shows at the next UpdateView.
int RewardFactor() {
  return RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
}

}  // namespace

void ProductView::Setup(Shop::StoreManager* store, const ShopConfig* config,
                        const engine::SpriteLibrary* sprites, std::string placement) {
  _store = store;
  _config = config;
  _sprites = sprites;
  _placement = std::move(placement);
  if (!_parts.bg) _parts.bg = GetNode().GetComponent<engine::Image>();  // the tile's own background
  // Ends the earlier subscription, so that a repeated Setup does not make one tap buy twice.
  _click.Unsubscribe();
  if (_parts.button)
    _click = _parts.button->OnClick.Subscribe([this] {
      // Checked here as well as on the button, because SetInteractable is public and can enable
      // the button without making the pack buyable.
      if (!_buyable) return;
      if (_purchaseEnabled && _product && _store) _store->BuyProduct(_product->productId, _placement);
      // The actions run whether or not a store purchase was started; for the rewarded tile they
      // are the whole effect of a tap. They run in the order they were added.
      for (auto& action : _actions) action(*this);
    });
}

void ProductView::SetSpriteOf(engine::Image* image, const engine::Sprite* sprite) {
  if (image && sprite) image->SetSprite(sprite);
}

void ProductView::AddClickAction(std::function<void(ProductView&)> action) {
  _actions.push_back(std::move(action));
}

void ProductView::SetActive(bool active) {
  GetNode().SetActive(active);
}

// Without a container the tile's own node is switched, which is then the same as SetActive.
void ProductView::SetActiveParent(bool active) {
  (_parts.container ? *_parts.container : GetNode()).SetActive(active);
}

void ProductView::SetInteractable(bool interactable) {
  if (_parts.button) _parts.button->SetInteractable(interactable);
}

void ProductView::SetAnimationLoading(bool active) {
  // The ad icon and the waiting animation take turns. With no animation to show, the ad icon stays
  // as it is instead of vanishing without a replacement.
  if (!_parts.rewardWaitAnimation) return;
  if (_parts.adIcon) _parts.adIcon->SetActive(!active);
  _parts.rewardWaitAnimation->SetActive(active);
}

std::string ProductView::PriceText(const Shop::Product& product) const {
  std::string cost = _store ? _store->GetCost(product.productId) : std::string();
  if (cost.empty()) cost = Shop::StoreManager::DollarText(product.defaultPrice);
  return cost;
}

// The amount label is passed in because it differs by tile: the count for a pack, the title for
// the rewarded tile.
void ProductView::ApplyBuyable(bool buyable, engine::Label* amount) {
  _buyable = buyable;
  if (_parts.bg) _parts.bg->SetColor(buyable ? ActiveBgColor : DeactiveBgColor);
  if (amount) amount->SetColor(buyable ? ActiveTitleColor : DeactiveTitleColor);
  SetInteractable(buyable);
}

void ProductView::UpdateView(const Shop::Product& product) {
  const bool active = product.visible && !product.IsExpired();
  // A special offer has its own container around the tile, so the container is switched and not
  // just the tile inside it.
  if (product.isSpecialOffer) SetActiveParent(active);
  else SetActive(active);
  // A hidden tile returns before _product is set, so Product() still gives the pack drawn last.
  if (!active) return;
  if (_parts.count)
    _parts.count->SetText("x" + CurrencyExtensions::ToCurrencyString(product.Coins(RewardFactor())));
  if (_parts.title) _parts.title->SetText(LocalizationManager::TranslateKey(product.titleKey));
  UpdateRewardsPanel(product);
  if (_parts.priceText) _parts.priceText->SetText(PriceText(product));
  const bool ready = product.IsReady();
  UpdateNoticeMessage(product, !ready);
  // A pack that is ready but used up for today stays visible in the dimmed colours and cannot be
  // tapped.
  ApplyBuyable(ready && product.IsAvailableToday(), _parts.count);
  if (_config) SetSpriteOf(_parts.icon, _config->GetIapSprite(static_cast<ShopConfig::IapIconType>(product.iconId)));
  _product = product;
}

void ProductView::UpdateRewardsPanel(const Shop::Product& product) {
  if (!product.rewards || product.rewards->empty()) return;
  // The row is chosen by the size of this list and not of product.rewards, so the tile shows what
  // RewardsToGrant returns under the current booster setting.
  const std::vector<Shop::ProductReward> rewards =
      product.RewardsToGrant(RemoteConfigManager::GetInt(RemoteKey::booster_switch_lvl) >= 0);
  // Both rows are hidden first, so a tile that goes from four items to three does not show two
  // rows. Any other size leaves both hidden and logs an error.
  if (_parts.inLineRewards.root) _parts.inLineRewards.root->SetActive(false);
  if (_parts.inLinesRewards.root) _parts.inLinesRewards.root->SetActive(false);
  ProductRewardsView* view = rewards.size() == 4 ? &_parts.inLinesRewards
                             : rewards.size() == 3 ? &_parts.inLineRewards
                                                   : nullptr;
  if (!view) {
    DDebug::LogError("Rewards for product '" + product.productId + "' must be 3 or 4!");
    return;
  }
  if (view->root) view->root->SetActive(true);
  for (size_t i = 0; i < rewards.size(); ++i) {
    // The template may give fewer slots than there are items, or empty ones, so the bounds and the
    // pointers are checked for pictures and counts separately.
    if (i < view->Images.size() && _config)
      SetSpriteOf(view->Images[i], _config->GetSprite(rewards[i].id, ShopConfig::SpriteType::COLOR));
    if (i < view->CountTexts.size() && view->CountTexts[i]) view->CountTexts[i]->SetText(std::to_string(rewards[i].count));
  }
}

// The first matching rule wins: blocked, then the time left of a limited offer, then an offer
// without purchase limits, then the purchases left. A pack that is no special offer and has no
// limit gets no notice.
std::optional<ProductView::Notice> ProductView::NoticeFor(const Shop::Product& product, bool isBlocked) {
  if (isBlocked) return Notice{"shop_product_unavailable", {}};
  if (product.isSpecialOffer && product.limitedOffer) {
    // The offer ends its number of hours after the start: with 24 hours and a start 20 hours ago,
    // 4 hours are left.
    const engine::TimeSpan left =
        product.limitedOffer->startDate.AddHours(product.limitedOffer->time) - engine::DateTime::Now();
    return Notice{"shop_special_offer_message", Localization::TimeSpanExtensions::ConvertToText(left)};
  }
  if (product.isSpecialOffer && product.availableDaily <= 0 && product.available <= 0)
    return Notice{"shop_special_offer_message_1", {}};
  int remaining = 0;
  // The daily limit goes before the total one. With 3 a day and 1 bought today the notice says 2,
  // whatever the total limit is.
  if (product.availableDaily >= 1) remaining = product.availableDaily - product.PurchasedTodayCount();
  else if (product.available >= 1) remaining = product.available - product.PurchasedCount();
  else return std::nullopt;
  if (remaining <= 0) return Notice{"shop_product_unavailable", {}};
  return Notice{"shop_product_available", std::to_string(remaining)};
}

void ProductView::UpdateNoticeMessage(const Shop::Product& product, bool isBlocked) {
  const std::optional<Notice> notice = NoticeFor(product, isBlocked);
  // A blocked pack keeps the panel as it was.
  if (!isBlocked && _parts.noticePanel) _parts.noticePanel->SetActive(notice.has_value());
  // Without a notice the label keeps its old text, which is out of sight because the panel has
  // just been hidden.
  if (notice && _parts.noticeText)
    _parts.noticeText->SetText(Fill(LocalizationManager::TranslateKey(notice->key), notice->value));
}

void ProductForRewardedView::UpdateView(const Shop::Product& product) {
  // An unset _rewardEnabled counts as off; it is tested before the call because calling an empty
  // std::function throws.
  const bool shown = product.visible && !product.IsExpired() && _rewardEnabled && _rewardEnabled() &&
                     RemoteConfigManager::GetInt(RemoteKey::ads_on_rewarded_shop) == 1;
  SetActive(shown);
  if (!shown) return;
  _purchaseEnabled = false;  // a video pays, never the store
  if (_parts.title)
    _parts.title->SetText("x" + CurrencyExtensions::ToCurrencyString(product.Coins(RewardFactor())));
  if (_parts.adIcon) _parts.adIcon->SetActive(true);
  const bool ready = product.IsReady();
  UpdateNoticeMessage(product, !ready);
  ApplyBuyable(ready && product.IsAvailableToday(), _parts.title);
  // The picture is the coin whatever the pack's iconId is, unlike in the base tile.
  if (_config) SetSpriteOf(_parts.icon, _config->GetSprite(CurrencyType::Coin, ShopConfig::SpriteType::COLOR));
  _product = product;
}
