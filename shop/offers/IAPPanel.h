#pragma once
// The promotion panel inside the pause, game-over and extra-hints windows: one pack of the shop
// list chosen by a comma-separated list of id fragments (the first fragment that names a pack still
// on sale wins), its picture, title and a button that buys it, and a button that opens the shop.
// The host initialises it as it opens and disposes it as it hides; a pack bought up to its limit
// gives way to the next fragment's. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "remote/config/RemoteKey.h"
#include "shell/windows/DiContainer.h"
#include "shop/store/Product.h"

class ShopConfig;
class WindowsManager;
namespace Shop {
class StoreManager;
}

class IAPPanel final : public engine::Component, public Windows::IInjectable {
 public:
  struct Parts {
    engine::Button* button = nullptr;  // buys the pack shown
    engine::Image* icon = nullptr;
    engine::Node* iconStars = nullptr;
    engine::Label* titleText = nullptr;
    engine::Button* openShopButton = nullptr;
    engine::Label* priceText = nullptr;  // the store's price on the buy button (optional)
  };
  static constexpr const char* ShopPlacement = "buy_extra_hints";

  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  // An empty list leaves the panel as it is.
  void Initialize(const std::string& promoProducts, std::function<void()> onClick, std::function<void()> onBought,
                  std::function<void()> onOpenStore, std::function<void()> onCloseStore);
  // For the level's host windows: the promotion list of `promoKey` (pause_promo,
  // second_chance_promo, booster_promo), the host needing no actions of its own.
  void InitializeFromRemote(RemoteKey promoKey);
  // Picks the pack again; hides the panel when none of the fragments names one on sale.
  void UpdateProducts();
  void SetProduct(const std::string& productId, const engine::Sprite* icon, const std::string& title);
  void OnClickBuyButton();
  void OnStoreBought(const std::string& productId);
  void OpenShop();
  void ResetButton();
  void Dispose();
  void OnDestroy() override;

  const std::string& ProductId() const { return _productId; }
  // The first fragment's first pack in catalogue order that is started, not over and on sale.
  static const Shop::Product* Choose(const std::vector<Shop::Product>& products,
                                     const std::vector<std::string>& fragments);
  static std::vector<std::string> SplitPromo(std::string_view list);

 private:
  Parts _parts;
  Shop::StoreManager* _store = nullptr;
  WindowsManager* _windows = nullptr;
  const ShopConfig* _config = nullptr;
  std::vector<Shop::Product> _products;
  std::vector<std::string> _promoProducts;
  std::string _productId;
  std::function<void()> _onClick, _onBought, _onOpenStore, _onCloseStore;
  engine::Subscription _buy, _openShop, _bought;
};
