#pragma once
// The platform's store as the game uses it: initialised with a catalogue of products, it reports
// each product's price text; buying a product id ends in a completed purchase or a failure, then
// in the end of the purchase flow. A completed purchase carries a receipt the game checks and a
// transaction id; the store delivers it again (at the next start) until the game acknowledges it,
// so a grant lost to a crash is not lost to the player. Everything arrives on the main thread.
#include <string>
#include <vector>

namespace sdk {

enum class StoreProductType { Consumable, NonConsumable };

struct StoreCatalogItem {
  std::string id;
  StoreProductType type = StoreProductType::Consumable;
  double price = 0;  // in dollars
  std::string title;
  std::string description;
};

// A product as the store reports it: its price text in the player's currency (may be empty).
struct StoreProductInfo {
  std::string id;
  std::string priceText;
};

struct StorePurchase {
  std::string productId;
  std::string transactionId;
  std::string receipt;
  bool restored = false;  // delivered again from an earlier run
};

enum class PurchaseFailure { Failed, Cancelled, StoreNotReady, UnknownProduct, Busy };
const char* ToString(PurchaseFailure failure);

// What the game did with a completed purchase: Complete acknowledges it (never delivered again);
// Pending keeps it for a later delivery.
enum class PurchaseProcessing { Complete, Pending };

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnStoreInitialized(const std::vector<StoreProductInfo>& products) = 0;
  virtual void OnStoreInitializeFailed(const std::string& reason) = 0;
  virtual PurchaseProcessing OnPurchaseCompleted(const StorePurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailure failure) = 0;
  // After every BuyProduct, whatever its outcome, once the store has finished with it.
  virtual void OnPurchaseFlowEnded() = 0;
};

class IStoreService {
 public:
  virtual ~IStoreService() = default;
  // The store's own catalogue (its resource), before the game adds its items.
  virtual std::vector<StoreCatalogItem> BuiltInCatalogue() const = 0;
  // Starts the store with the catalogue; the listener hears every later report (null: none).
  virtual void Initialize(const std::vector<StoreCatalogItem>& catalogue, IStoreListener* listener) = 0;
  virtual void SetListener(IStoreListener* listener) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void BuyProduct(const std::string& productId) = 0;
  // Whether the receipt of a completed purchase is the store's own.
  virtual bool CheckReceipt(const StorePurchase& purchase) const = 0;
  // Acknowledges a purchase answered Pending earlier.
  virtual void ConfirmPendingPurchase(const std::string& transactionId) = 0;
};

}  // namespace sdk
