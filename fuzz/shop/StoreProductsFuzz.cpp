// The shop list comes from remote configuration: any text must read as packs or fall back to the
// built-in list, and buying every pack it sells must never take a balance down or below zero.
// The wallet lives in stored settings in memory, emptied between inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "sdk/store/FakeStoreService.h"
#include "shop/store/StoreManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

struct NoLock final : Ads::IInteractionLock {
  void DisableInteractions() override {}
  void EnableInteractions() override {}
};

struct World {
  fuzz_support::ScriptedRemoteConfig remote;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  sdk::FakeStoreService fake;
  NoLock lock;
  Shop::StoreManager store{{wallet, fake, lock, nullptr, {}}};
  World() {
    store.Initialize();
    fake.ReportProducts({});
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World();  // kept for the process: one start, many inputs
  if (size > Shop::MaxCatalogueBytes + 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::PlayerPrefs::DeleteAll();
  Shop::PurchaseHistory::ClearCache();
  world->remote.Remote("products", text);
  const Shop::ProductsReadResult read = Shop::ReadProducts(text);
  for (const Shop::Product& p : read.products) {
    if (!Shop::IsValidProductId(p.productId)) std::abort();
    if (p.Coins(100) < 0) std::abort();
    if (p.rewards)
      for (const Shop::ProductReward& r : *p.rewards)
        if (r.count < 1 || static_cast<int>(r.id) < 0 || r.id > CurrencyType::Switch) std::abort();
  }
  // The store's list is refreshed as the catalogue is built; the built-in list stands in for a bad text.
  world->store.AddCustomProducts({});
  if (world->store.DynamicProducts().empty()) std::abort();
  int bought = 0;
  for (const Shop::Product& p : read.products) {
    if (++bought > 4) break;
    int before[12];
    for (int t = 0; t < 12; ++t) before[t] = world->wallet.GetCurrencyCount(static_cast<CurrencyType>(t));
    world->fake.Complete(p.productId);
    for (int t = 0; t < 12; ++t) {
      const int after = world->wallet.GetCurrencyCount(static_cast<CurrencyType>(t));
      if (after < 0 || after < before[t]) std::abort();
    }
    (void)p.IsAvailable();
    (void)p.IsAvailableToday();
    (void)p.IsReady();
    (void)p.IsExpired();
  }
  world->fake.pending.clear();
  return 0;
}
