#pragma once
// A scriptable store for tests: records the catalogue and every purchase started; the test
// reports the products, completes, fails or cancels purchases and ends flows. Acknowledged and
// pending transactions are kept, so a "restart" can deliver the pending ones again.
#include <string>
#include <vector>

#include "sdk/store/IStoreService.h"

namespace sdk {

class FakeStoreService final : public IStoreService {
 public:
  std::vector<StoreCatalogItem> BuiltInCatalogue() const override { return builtIn; }
  void Initialize(const std::vector<StoreCatalogItem>& items, IStoreListener* l) override {
    catalogue = items;
    listener = l;
    ++initializeCalls;
  }
  void SetListener(IStoreListener* l) override { listener = l; }
  bool IsInitialized() const override { return initialized; }
  void BuyProduct(const std::string& productId) override { bought.push_back(productId); }
  bool CheckReceipt(const StorePurchase& purchase) const override {
    return receiptsValid && purchase.receipt == "fake-receipt:" + purchase.transactionId;
  }
  void ConfirmPendingPurchase(const std::string& transactionId) override { confirmed.push_back(transactionId); }

  // ---- the test's side ----
  // Reports the products (ready from now on).
  void ReportProducts(const std::vector<StoreProductInfo>& products) {
    initialized = true;
    if (listener) listener->OnStoreInitialized(products);
  }
  // A completed purchase with a fresh (or given) transaction id; Pending ones are kept.
  PurchaseProcessing Complete(const std::string& productId, std::string transactionId = {}, bool restored = false) {
    if (transactionId.empty()) transactionId = "t" + std::to_string(++_transactions);
    StorePurchase purchase{productId, transactionId, "fake-receipt:" + transactionId, restored};
    const PurchaseProcessing result = listener ? listener->OnPurchaseCompleted(purchase) : PurchaseProcessing::Pending;
    if (result == PurchaseProcessing::Pending) pending.push_back(purchase);
    else acknowledged.push_back(transactionId);
    return result;
  }
  void Fail(const std::string& productId, PurchaseFailure failure) {
    if (listener) listener->OnPurchaseFailed(productId, failure);
  }
  void EndFlow() {
    if (listener) listener->OnPurchaseFlowEnded();
  }
  // Delivers the pending purchases again, as the next start does; they leave the list when answered Complete.
  void DeliverPending() {
    std::vector<StorePurchase> again;
    again.swap(pending);
    for (StorePurchase& p : again) Complete(p.productId, p.transactionId, true);
  }

  std::vector<StoreCatalogItem> builtIn;
  std::vector<StoreCatalogItem> catalogue;
  IStoreListener* listener = nullptr;
  bool initialized = false;
  bool receiptsValid = true;
  int initializeCalls = 0;
  std::vector<std::string> bought;
  std::vector<std::string> confirmed;
  std::vector<std::string> acknowledged;
  std::vector<StorePurchase> pending;

 private:
  int _transactions = 0;
};

}  // namespace sdk
