#pragma once
// The shop service: the catalogue of products sold for real money, the price text of each, and
// what a completed purchase grants. Three kinds are sold: the packs of the shop list (the remote
// "products"), the two booster offers built from remote keys at start (the booster pack and the
// special offer) and the premium offer, whose grant belongs to its manager.
//
// A completed purchase is granted once: its receipt is checked, its transaction id is remembered
// (the last 128), it is acknowledged only after the grant is stored, and a purchase that cannot be
// resolved (an id no catalogue knows, a premium offer with nobody to grant it) stays pending for
// the store to bring back at the next start. One instance, made by the composition root; main
// thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "sdk/store/IStoreService.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/store/Product.h"

class ShopContainer;
class AnalyticsController;

namespace Shop {

enum class PurchaseType { booster_pack = 0, special_offer_pack = 1, custom_offer_pack = 4 };
const char* ToString(PurchaseType type);

// One booster offer (the booster pack, then the special offer).
struct OfferProduct {
  std::string ID;
  int Switch = 0, Undos = 0, Hints = 0, Shuffles = 0;
  int Tickets = 0;  // coins in catalogue units (special offer only)
  bool Sale = false;
};

// What the store needs of the screens: the no-connection message and the purchase-success window.
class IStoreScreens {
 public:
  virtual ~IStoreScreens() = default;
  virtual void ShowNoConnection(const std::string& textKey) = 0;
  // Shows what a shop-list pack granted; onClosed runs when the window closes.
  virtual void ShowPurchaseSuccess(const Product& product, int coins, const std::vector<ProductReward>& rewards,
                                   std::function<void()> onClosed) = 0;
};

// The premium offer's side of the store: its product and its grant.
class ICustomOfferProducts {
 public:
  virtual ~ICustomOfferProducts() = default;
  virtual std::string InAppId() const = 0;
  virtual double DefaultPrice() const = 0;
  virtual bool IsCustomOfferProduct(const std::string& productId) const = 0;
  // Grants a purchase of the offer; false when it cannot (the purchase stays pending).
  virtual bool GrantPurchase(const std::string& productId) = 0;
};

class StoreManager final : public sdk::IStoreListener {
 public:
  static constexpr const char* PurchasedCountKey = "purchased_count";
  static constexpr const char* LastPricePrefix = "last_price_";
  static constexpr const char* GrantedTransactionsKey = "store_granted_transactions";
  static constexpr size_t RememberedTransactions = 128;

  struct Deps {
    ShopContainer& wallet;
    sdk::IStoreService& store;
    Ads::IInteractionLock& lock;
    AnalyticsController* analytics = nullptr;
    std::function<bool()> isConnected;  // none: always online
  };

  explicit StoreManager(Deps deps);
  ~StoreManager() override;
  StoreManager(const StoreManager&) = delete;
  StoreManager& operator=(const StoreManager&) = delete;
  static StoreManager* Instance() { return _instance; }

  // The offer records from the remote values of now, then the store started with the catalogue.
  void Initialize();
  void Dispose();
  void SetScreens(IStoreScreens* screens) { _screens = screens; }
  IStoreScreens* GetScreens() const { return _screens; }
  void SetCustomOffer(ICustomOfferProducts* customOffer) { _customOffer = customOffer; }

  bool IsInited() const { return _inited; }
  std::string GetCost(const std::string& productId) const;
  std::string GetCost(PurchaseType type) const { return GetCost(GetProductId(type)); }
  std::string GetProductId(PurchaseType type) const;
  const OfferProduct* GetOfferProduct(PurchaseType type) const;
  std::optional<float> GetConstNum(const std::string& productId) const;
  static int PurchasesCount();
  const std::vector<Product>& DynamicProducts() const { return _dynamicProducts; }

  void BuyProduct(const std::string& productId, const std::string& placement);
  void BuyProduct(PurchaseType type, const std::string& placement);
  bool IsPurchasing() const { return _purchasing; }

  void SaveOffersData();
  // The store's catalogue with the game's consumables added (ids not yet in it only).
  std::vector<sdk::StoreCatalogItem> AddCustomProducts(std::vector<sdk::StoreCatalogItem> catalogue);
  static sdk::StoreCatalogItem GetCatalogItem(const std::string& id, sdk::StoreProductType type, double cost,
                                              const std::string& description);
  // "$" and the price as a decimal number (1.99 as $1.99, 2 as $2).
  static std::string DollarText(double price);

  engine::Event<PurchaseType> OnPurchase;
  engine::Event<const std::string&> OnPurchaseDynamicProducts;
  engine::Event<> OnInited;
  engine::Event<> OnStoreStopPurchase;

  // ---- sdk::IStoreListener ----
  void OnStoreInitialized(const std::vector<sdk::StoreProductInfo>& products) override;
  void OnStoreInitializeFailed(const std::string& reason) override;
  sdk::PurchaseProcessing OnPurchaseCompleted(const sdk::StorePurchase& purchase) override;
  void OnPurchaseFailed(const std::string& productId, sdk::PurchaseFailure failure) override;
  void OnPurchaseFlowEnded() override;

 private:
  bool IsConnected() const { return !_d.isConnected || _d.isConnected(); }
  bool WasGranted(const std::string& transactionId) const;
  void RememberGranted(const std::string& transactionId);
  void GrantOffer(const OfferProduct& offer, bool withCoins);
  // False when the pack is in no catalogue (nothing granted).
  bool AddRewardDynamic(const std::string& productId);

  Deps _d;
  static inline StoreManager* _instance = nullptr;
  IStoreScreens* _screens = nullptr;
  ICustomOfferProducts* _customOffer = nullptr;
  std::vector<Product> _dynamicProducts;
  std::map<std::string, std::string> _costs;
  std::vector<OfferProduct> _offerProducts;
  std::string _placement;
  std::string _premiumId;  // the deployment's premium product while no offer manager is given
  double _premiumPrice = 0;
  bool _inited = false;
  bool _purchasing = false;
  bool _initialized = false;
};

}  // namespace Shop
