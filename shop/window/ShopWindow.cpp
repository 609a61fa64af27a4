/*
 * Builds the shop's tiles from a product list that is read once, and turns taps, watched videos
 * and purchases into rewards, analytics and a fresh layout. Inject has to come first, because the
 * first Initialize or UpdateView builds the tiles from what it resolved. Store, purchase and
 * session events all end in UpdateView, which picks the special offer, filters and sorts the other
 * packs and hands out the grid slots. A watched video travels from OnClickedBuyButton to
 * OnPurchased. Answers that may come late hold a weak reference to _alive, which OnDestroy
 * releases.
 */
#include "shop/window/ShopWindow.h"

#include <algorithm>
#include <optional>

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/windows/MessageWindows.h"
#include "sdk/social/ShareSheet.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/store/StoreManager.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/StoreScreens.h"
#include "shop/window/TicketInfoWindow.h"

using Localization::LocalizationManager;

namespace {
constexpr float kSlideSeconds = 0.2f;
}

void ShopWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _wallet = container.Resolve<ShopContainer>();
  _store = container.Resolve<Shop::StoreManager>();
  _ads = container.Resolve<AdsManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _config = container.Resolve<ShopConfig>();
  _invites = container.Resolve<ShopInviteLinks>();
  _shareSheet = container.Resolve<sdk::IShareSheet>();
  // Copied by value, so the source need not outlive this call. Without one the templates pointer
  // stays null and InitializeProducts makes no tiles.
  if (const ShopTileSource* tiles = container.Resolve<ShopTileSource>()) _tiles = *tiles;
}

void ShopWindow::Initialize(const std::string& placement, std::function<void()> onClosed) {
  // Drops what an earlier opening subscribed, so that opening twice without hiding does not handle
  // a purchase or a session twice.
  Unsubscribe();
  if (_store) {
    _subscriptions += _store->OnPurchaseDynamicProducts.Subscribe([this](const std::string& id) { OnPurchased(id); });
    _subscriptions += _store->OnInited.Subscribe([this] { UpdateView(); });
  }
  if (_analytics) {
    _subscriptions += _analytics->OnNewSession().Subscribe([this] { OnNewSession(); });
    _analytics->SendTicketStoreOpen(placement);
  }
  _placement = placement;
  // The invitation link is asked once; the tile shares it when it has come.
  if (_invites && _invites->generateInviteLink && !_inviteLinkAsked && _parts.inviteView && _parts.inviteView->InviteLink().empty()) {
    // Set before the call, because the answer may come at once and a failed one has to be able to
    // clear the flag again.
    _inviteLinkAsked = true;
    // The answer can outlive the window. The lambda tests this reference before it touches any
    // member.
    std::weak_ptr<bool> alive = _alive;
    _invites->generateInviteLink([this, alive](const std::optional<std::string>& link) {
      if (alive.expired()) return;
      if (link && _parts.inviteView) _parts.inviteView->SetInviteLink(*link);
      else _inviteLinkAsked = false;  // asked again at the next opening
    });
  }
  _onClosed = std::move(onClosed);
  EnsureProducts();
  UpdateView();
}

// Runs its body once per window, from whichever of Initialize and UpdateView comes first. The flag
// is set before the work and nothing clears it, so services that are absent at that moment are not
// picked up later. Running once also keeps the click actions from being added twice.
void ShopWindow::EnsureProducts() {
  if (_productsRead) return;
  _productsRead = true;
  // A crafting reward that was never started is drawn again each time the shop is first built.
  ShopBonuses::ResetCraftingBonusReward();
  InitializeProducts();
  if (_parts.shopBonuses && _diContainer) _parts.shopBonuses->Inject(*_diContainer);
  // Shared by the special offer, the video tile and the grid tiles, so they all report taps to
  // OnClickedBuyButton. Null views are skipped because every part is optional.
  auto setup = [this](ProductView* view) {
    if (!view) return;
    view->Setup(_store, _config, _tiles.sprites, "shop");
    view->AddClickAction([this](ProductView& v) { OnClickedBuyButton(v); });
  };
  if (_parts.inviteView) _parts.inviteView->Setup(_shareSheet, _analytics);
  setup(_parts.specialOfferView);
  setup(_parts.productForRewardedView);
  if (_parts.productForRewardedView)
    _parts.productForRewardedView->SetRewardEnabled([] { return AdsManager::IsRewardEnabled(); });
  for (ProductView* view : _productsView) setup(view);
  if (_parts.faqButton && _windowsManager) {
    WindowsManager* windows = _windowsManager;
    _subscriptions += _parts.faqButton->OnClick.Subscribe([windows] {
      if (auto* info = windows->OpenWindow<TicketInfoWindow>()) info->Initialize();
    });
  }
}

// Makes one tile per product, hidden packs included, so UpdateView has enough tiles whichever
// packs pass its filter. The product list is filled before the early return, so the special offer
// and the video tile still work when no grid can be built.
void ShopWindow::InitializeProducts() {
  _products = Shop::DefaultProducts();
  if (!_parts.productsParent || !_tiles.templates || !_tiles.registry) return;
  std::string error;
  const engine::TemplateData* data = _tiles.templates->Find(TileTemplate, _tiles.tablet, &error);
  while (data && _productsView.size() < _products.size()) {
    engine::TemplateBuild build(_tiles.sprites, *_tiles.registry);
    engine::Node* node = engine::InstantiateTemplate(*data, *_parts.productsParent, build, error);
    // A node without a ProductView counts as a failed build and is destroyed. The loop stops
    // there, since the next clone would come from the same template; tiles already built stay in
    // use.
    ProductView* view = node ? node->GetComponent<ProductView>() : nullptr;
    if (!view) {
      DDebug::LogError("[Shop] the tile template did not build: " + error);
      if (node) node->Destroy();
      break;
    }
    node->SetActive(true);
    _productsView.push_back(view);
  }
}

// Places a tile by slot number, left to right and then down, with the whole grid centred under the
// parent's top edge. With 2 columns of 480 and a gap of 24 the width is 984, so index 3 is column
// 1, row 1: x = -492 + 240 + 504 = 252, and with a height of 300, y = -324.
void ShopWindow::PlaceTile(ProductView& tile, size_t index) {
  // A column count of zero or less would otherwise divide by zero below.
  const int columns = std::max(1, _parts.columns);
  const float col = static_cast<float>(index % static_cast<size_t>(columns));
  const float row = static_cast<float>(index / static_cast<size_t>(columns));
  const float width = columns * _parts.tileWidth + (columns - 1) * _parts.gap;
  engine::Node& n = tile.GetNode();
  n.SetAnchors({0.5f, 1}, {0.5f, 1});
  n.SetPivot({0.5f, 1});
  n.SetSizeDelta({_parts.tileWidth, _parts.tileHeight});
  n.SetAnchoredPosition({-width / 2 + _parts.tileWidth / 2 + col * (_parts.tileWidth + _parts.gap),
                         -row * (_parts.tileHeight + _parts.gap)});
}

// Recomputes the whole shop from the product list and may be called at any time after Inject. The
// pointers it collects point into _products and are used only within this call.
void ShopWindow::UpdateView() {
  EnsureProducts();
  if (_parts.shopBonuses) {
    _parts.shopBonuses->UpdateDailyBonusView();
    _parts.shopBonuses->UpdateCraftingBonusView();
  }
  // The first pack marked as the special offer that can be sold now.
  const Product* special = nullptr;
  for (const Product& p : _products)
    if (p.isSpecialOffer && p.visible && p.IsReady() && !p.IsExpired() && p.IsAvailable()) {
      special = &p;
      break;
    }
  if (_parts.specialOfferView) {
    if (special) _parts.specialOfferView->UpdateView(*special);
    else _parts.specialOfferView->SetActiveParent(false);
  }
  std::vector<const Product*> list;
  // The chosen offer is left out by address, so another pack marked as special still gets an
  // ordinary tile when it is on sale.
  for (const Product& p : _products)
    if (p.visible && !p.IsExpired() && !p.IsRewarded() && p.IsAvailable() && &p != special) list.push_back(&p);
  // Looks only at the first marked pack, whichever one was chosen above. If packs A and B are both
  // marked and A is not available, B becomes the offer and the order turns descending; while A is
  // available it stays ascending.
  bool descending = false;
  if (special)
    for (const Product& p : _products)
      if (p.isSpecialOffer) {
        descending = !p.IsAvailable();
        break;
      }
  // A stable sort keeps packs with equal tickets in catalogue order, so tiles do not swap places
  // between redraws.
  std::stable_sort(list.begin(), list.end(), [descending](const Product* a, const Product* b) {
    return descending ? a->tickets > b->tickets : a->tickets < b->tickets;
  });
  // The watch-an-ad tile leads the grid when it shows.
  const Product* rewarded = nullptr;
  for (const Product& p : _products)
    if (p.IsRewarded()) {
      rewarded = &p;
      break;
    }
  // Counts only the tiles that are shown. With the video tile on, it takes slot 0 and the first
  // pack slot 1; with it off, the first pack moves up to slot 0.
  size_t slot = 0;
  if (auto* video = _parts.productForRewardedView) {
    if (rewarded) video->UpdateView(*rewarded);
    else video->SetActive(false);
    // Read back after the update, because the tile may have decided to stay hidden and must then
    // leave no hole in the grid.
    if (video->GetNode().ActiveSelf()) PlaceTile(*video, slot++);
  }
  // Each tile's state is set once: turning a tile off and on again re-registers all its parts.
  for (size_t i = 0; i < _productsView.size(); ++i) {
    ProductView* view = _productsView[i];
    // Tiles beyond the filtered list are switched off, not destroyed, and serve again when more
    // packs come on sale.
    if (i >= list.size()) {
      view->SetActive(false);
      continue;
    }
    view->SetActive(true);
    view->UpdateView(*list[i]);
    PlaceTile(*view, slot++);
  }
  if (InviteFriendsView* invite = _parts.inviteView) {
    // Needs the switch in the remote configuration as well as both services, since without a link
    // source or a share sheet the tile could do nothing.
    const bool shown = RemoteConfigManager::GetInt(RemoteKey::invite_on_shop) == 1 && _invites && _shareSheet;
    invite->GetNode().SetActive(shown);
    if (shown)
      invite->UpdateView(Shop::CoinsOf(RemoteConfigManager::GetLocalInt(RemoteKey::invite_friend_bonus_count),
                                       RemoteConfigManager::GetInt(RemoteKey::reward_delta_other)));
  }
}

// Handles a tap on any product view. A view without a product answers with a connection message, a
// sold pack only has its tap reported here, and a rewarded pack starts a video whose two callbacks
// restore the buttons and pay the reward separately.
void ShopWindow::OnClickedBuyButton(ProductView& productView) {
  const auto& product = productView.Product();
  if (!product) {
    if (_windowsManager)
      if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>())
        toast->Initialize(LocalizationManager::TranslateKey("popup_error_header"),
                          LocalizationManager::TranslateKey("no_connection"), "Ok", nullptr);
    return;
  }
  const std::string button = Shop::StoreScreens::TicketsText(product->tickets);
  if (!product->IsRewarded()) {
    if (_analytics) _analytics->SendTicketsStoreTap(button, productView.PriceText(*product));
    return;
  }
  if (!_ads) return;
  productView.SetAnimationLoading(true);
  // Holds the other tiles while the video is awaited, so a second request cannot be started from
  // them. The result callback turns them on again whatever the result was.
  SetButtonsEnabled(false);
  std::weak_ptr<bool> alive = _alive;
  ProductView* view = &productView;
  // Copied, because a redraw during the video may change the product that the view holds.
  const std::string id = product->productId;
  _ads->WatchVideo(
      [this, alive, view](AdsManager::RewardResult result) {
        if (alive.expired()) return;
        // The wait is over, so a later OnHided has nothing left to cancel.
        _cancelRewardWaiting = nullptr;
        view->SetAnimationLoading(false);
        SetButtonsEnabled(true);
        if (result == AdsManager::RewardResult::NoInternet || result == AdsManager::RewardResult::DisabledVideo)
          if (_store && _store->GetScreens()) _store->GetScreens()->ShowNoConnection("no_connection");
      },
      [this, alive, id, button] {
        // Once the window has been destroyed the reward callback pays nothing, as OnPurchased
        // needs its members.
        if (alive.expired()) return;
        OnPurchased(id);
        if (_analytics) _analytics->SendTicketsStoreTap(button, "0");
      },
      Placement::get_extra_ticket, this);
}

// Pays out rewarded products only; for any other id it just redraws. The purchase of a limited
// product is saved before the closing redraw. The wallet is left alone when the coins come to zero
// or less, yet the success window still opens.
void ShopWindow::OnPurchased(const std::string& productId) {
  for (const Product& p : _products) {
    if (p.productId != productId || !p.IsRewarded()) continue;
    if (p.HasLimit()) SavePurchasedInfo(p.productId);
    const int coins = p.Coins(RemoteConfigManager::GetInt(RemoteKey::reward_delta_other));
    if (_wallet && coins > 0) _wallet->AddCurrencyCount(CurrencyType::Coin, coins, false);
    if (_store && _store->GetScreens()) _store->GetScreens()->ShowPurchaseSuccess(p, coins, {}, nullptr);
    break;
  }
  UpdateView();
}

void ShopWindow::OnNewSession() {
  ShopBonuses::ResetCraftingBonusReward();
  if (_parts.shopBonuses) _parts.shopBonuses->UpdateCraftingBonusView();
  UpdateView();
}

// Turning on does not force the tiles interactive but redraws each from the product it holds, so
// its state is worked out afresh. Views without a product are left as they are.
void ShopWindow::SetButtonsEnabled(bool isActive) {
  if (_parts.inviteView) _parts.inviteView->SetInteractable(isActive);
  std::vector<ProductView*> all = _productsView;
  all.push_back(_parts.specialOfferView);
  all.push_back(_parts.productForRewardedView);
  for (ProductView* view : all) {
    if (!view || !view->Product()) continue;
    if (isActive) view->UpdateView(*view->Product());
    else view->SetInteractable(false);
  }
}

void ShopWindow::OnBack() {
  BaseWindow::OnBack();
  if (_onClosed) {
    // Called through a copy, so the function stays alive even if it opens the shop again and
    // thereby replaces _onClosed.
    auto closed = _onClosed;
    closed();
  }
}

void ShopWindow::Unsubscribe() {
  _subscriptions.Clear();
}

void ShopWindow::OnHided() {
  Unsubscribe();
  if (_parts.shopBonuses) _parts.shopBonuses->Dispose();
  if (_cancelRewardWaiting) {
    // Moved out and cleared before the call, because cancelling may run the video's result
    // callback, which assigns the same member and would destroy the function while it runs.
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
}

engine::Tween ShopWindow::Show() {
  engine::Sequence s = NewSequence();
  s.Append(BaseWindow::Show());
  // The panel slides in together with the base animation, towards y 0, its shown position.
  if (_parts.topPanel)
    s.Join(engine::DOAnchorPosY(_tweens, *_parts.topPanel, 0, kSlideSeconds).SetEase(engine::Ease::OutCubic));
  return s;
}

engine::Tween ShopWindow::Hide() {
  engine::Sequence s = NewSequence();
  // The panel leaves upwards by its own height first, and only then does the base animation run,
  // so hiding takes 0.2 seconds longer than the base alone.
  if (_parts.topPanel)
    s.Append(engine::DOAnchorPosY(_tweens, *_parts.topPanel, _parts.topPanel->GetRect().height, kSlideSeconds)
                 .SetEase(engine::Ease::InCubic));
  s.Append(BaseWindow::Hide());
  return s;
}

// Puts the panel where the Show tween would end, keeping its x. HideFast does the same for Hide.
void ShopWindow::ShowFast() {
  BaseWindow::ShowFast();
  if (_parts.topPanel) {
    auto p = _parts.topPanel->AnchoredPosition();
    _parts.topPanel->SetAnchoredPosition({p.x, 0});
  }
}

void ShopWindow::HideFast() {
  BaseWindow::HideFast();
  if (_parts.topPanel) {
    auto p = _parts.topPanel->AnchoredPosition();
    _parts.topPanel->SetAnchoredPosition({p.x, _parts.topPanel->GetRect().height});
  }
}

void ShopWindow::OnDestroy() {
  Unsubscribe();
  // Released before the base class tears down, so that video and link answers arriving from here
  // on find the window gone.
  _alive.reset();
  BaseWindow::OnDestroy();
}
