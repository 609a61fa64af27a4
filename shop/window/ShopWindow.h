#pragma once
// The shop: the special offer on top, one tile per pack of the shop list (cloned from the tile
// template as the catalogue is first read), the watch-an-ad tile and the information button. The
// special offer is the first pack marked so that can be sold now; the list holds the other packs
// still on sale (a pack whose time window has not started shows blocked), ascending by coins, or
// descending once a special offer is shown and the first marked pack is sold out.
//
// Opening subscribes to the store's purchases and prices and to new analytics sessions; hiding
// unsubscribes and ends a wait for a video the window asked for. Main thread only.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Template.h"
#include "shell/windows/BaseWindow.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/bonuses/ShopBonuses.h"
#include "shop/store/Product.h"
#include "shop/config/ShopConfig.h"
#include "shop/window/InviteFriendsView.h"
#include "shop/window/ProductView.h"

class AdsManager;
class AnalyticsController;
class ShopContainer;
namespace sdk {
class IShareSheet;
}
namespace Shop {
class StoreManager;
}

// What the shop needs to clone its tiles: the template library, the registry and the pictures.
struct ShopTileSource {
  engine::TemplateLibrary* templates = nullptr;
  const engine::ComponentRegistry* registry = nullptr;
  engine::SpriteLibrary* sprites = nullptr;
  bool tablet = false;
};

// Where the shop gets the player's invitation link from (the invitation service): the answer is
// the link, or none when it could not be made.
struct ShopInviteLinks {
  std::function<void(std::function<void(const std::optional<std::string>& link)>)> generateInviteLink;
};

class ShopWindow final : public BaseWindow, public Ads::IRewardWaiterControl {
 public:
  static constexpr const char* WindowName = "ShopWindow";
  static constexpr const char* TileTemplate = "ShopProductView";
  using Product = Shop::Product;

  struct Parts {
    engine::Node* topPanel = nullptr;
    ProductView* specialOfferView = nullptr;
    engine::Node* productsParent = nullptr;
    ProductForRewardedView* productForRewardedView = nullptr;
    InviteFriendsView* inviteView = nullptr;
    engine::Button* faqButton = nullptr;
    ShopBonuses* shopBonuses = nullptr;
    float tileHeight = 300;
    float tileWidth = 480;
    float gap = 24;
    int columns = 2;
  };
  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(const std::string& placement, std::function<void()> onClosed);
  void UpdateView();
  void OnClickedBuyButton(ProductView& productView);
  void OnPurchased(const std::string& productId);
  void OnNewSession();
  void SetButtonsEnabled(bool isActive);
  void InitializeProducts();
  void AddFreeTickets() {}
  static void SavePurchasedInfo(const std::string& productId) { Shop::PurchaseHistory::Save(productId); }

  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }
  void OnBack() override;
  void OnHided() override;
  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;
  void OnDestroy() override;

  // For the screens and tests.
  const std::vector<ProductView*>& ProductsView() const { return _productsView; }
  const std::string& Placement() const { return _placement; }
  bool IsWaitingForVideo() const { return static_cast<bool>(_cancelRewardWaiting); }

 private:
  void EnsureProducts();
  void Unsubscribe();
  void PlaceTile(ProductView& tile, size_t index);

  Parts _parts;
  ShopContainer* _wallet = nullptr;
  Shop::StoreManager* _store = nullptr;
  AdsManager* _ads = nullptr;
  AnalyticsController* _analytics = nullptr;
  const ShopConfig* _config = nullptr;
  const ShopInviteLinks* _invites = nullptr;
  sdk::IShareSheet* _shareSheet = nullptr;
  bool _inviteLinkAsked = false;
  ShopTileSource _tiles;
  std::vector<Product> _products;
  bool _productsRead = false;
  std::vector<ProductView*> _productsView;
  std::string _placement;
  std::function<void()> _onClosed;
  std::function<void()> _cancelRewardWaiting;
  engine::SubscriptionBag _subscriptions;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
