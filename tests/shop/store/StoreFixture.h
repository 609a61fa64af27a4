#pragma once
// The store service over the scriptable store, a wallet in memory, an input lock that counts and
// screens that record what they were asked to show.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "sdk/store/FakeStoreService.h"
#include "shop/store/StoreManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

struct StoreInputLock final : Ads::IInteractionLock {
  int held = 0;
  int disables = 0;
  void DisableInteractions() override {
    ++held;
    ++disables;
  }
  void EnableInteractions() override { --held; }
};

struct RecordingScreens final : Shop::IStoreScreens {
  std::vector<std::string> noConnection;
  struct Success {
    std::string productId;
    int coins;
    std::vector<Shop::ProductReward> rewards;
  };
  std::vector<Success> successes;
  std::vector<std::function<void()>> closers;
  void ShowNoConnection(const std::string& key) override { noConnection.push_back(key); }
  void ShowPurchaseSuccess(const Shop::Product& p, int coins, const std::vector<Shop::ProductReward>& rewards,
                           std::function<void()> onClosed) override {
    successes.push_back({p.productId, coins, rewards});
    closers.push_back(std::move(onClosed));
  }
};

class StoreFixture {
 public:
  StoreFixture() : now(engine::DateTime(2026, 3, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc)) {}
  // A fresh service, as a new run makes it (the stored settings stay).
  void Start() {
    store.reset();
    store = std::make_unique<Shop::StoreManager>(
        Shop::StoreManager::Deps{wallet, fake, lock, nullptr, [this] { return online; }});
    store->SetScreens(&screens);
    store->Initialize();
  }
  int Balance(CurrencyType type) { return wallet.GetCurrencyCount(type); }

  RemoteEnv env;
  engine::ScopedManualNow now;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  sdk::FakeStoreService fake;
  StoreInputLock lock;
  RecordingScreens screens;
  bool online = true;
  std::unique_ptr<Shop::StoreManager> store;
};

// The shop list's ids as the built-in catalogue has them.
namespace ids {
inline const std::string starter = "zendalo.pack.starter";
inline const std::string casual = "zendalo.pack.casual";
inline const std::string small = "zendalo.pack.small";
inline const std::string huge = "zendalo.pack.huge";
inline const std::string booster = "zendalo.offer.boosters_difficult";
inline const std::string special = "zendalo.offer.boosters_session";
inline const std::string premium = "zendalo.offer.premium";
}  // namespace ids
