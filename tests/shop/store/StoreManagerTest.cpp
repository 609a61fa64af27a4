// The store service: prices, buying (offline, store not ready, input held until the flow's end,
// a connection lost meanwhile), the grants of the four kinds, and purchases that must grant once
// or stay pending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "tests/shop/store/StoreFixture.h"

namespace {

using Shop::PurchaseType;
using Shop::StoreManager;

class StoreManagerTest : public ::testing::Test, protected StoreFixture {
 protected:
  // Starts the service and then reports an empty product list, so no price text has come from the
  // store until a test reports its own.
  StoreManagerTest() {
    Start();
    fake.ReportProducts({});
  }
  // One snapshot of the five balances the packs can change. The case tables below fill it by
  // position, so the order of the fields matters: back, hint, shuffle, coin, switch.
  struct Balances {
    int back, hint, shuffle, coin, sw;
    bool operator==(const Balances&) const = default;
  };
  Balances Now() {
    return {Balance(CurrencyType::Back), Balance(CurrencyType::Hint), Balance(CurrencyType::Shuffle),
            Balance(CurrencyType::Coin), Balance(CurrencyType::Switch)};
  }
  // Takes the earlier snapshot first, so a gain comes out positive.
  static Balances Diff(const Balances& a, const Balances& b) {
    return {b.back - a.back, b.hint - a.hint, b.shuffle - a.shuffle, b.coin - a.coin, b.sw - a.sw};
  }
};

// Three offers come first, then the seven paid packs in catalogue order. The rewarded pack of the
// built-in list is left out, and the premium offer is listed although no custom offer has been
// set.
TEST_F(StoreManagerTest, TheCatalogueHandedToTheStoreHoldsTheOffersThePremiumOfferAndThePaidPacks) {
  std::vector<std::string> idsSeen;
  for (const auto& item : fake.catalogue) idsSeen.push_back(item.id);
  EXPECT_EQ(idsSeen, (std::vector<std::string>{ids::booster, ids::special, ids::premium, ids::starter, ids::casual,
                                               ids::small, "zendalo.pack.medium", "zendalo.pack.big",
                                               "zendalo.pack.large", ids::huge}));
  EXPECT_EQ(fake.catalogue[3].description, "Tickets x 1");
  EXPECT_EQ(fake.catalogue[4].description, "Tickets x 1.5");
  EXPECT_DOUBLE_EQ(fake.catalogue[3].price, 0.99);
}

TEST_F(StoreManagerTest, PriceTextsComeFromTheStoreThenTheLastRunThenTheFallbackCatalogue) {
  // Three kinds of report: a bare number, which gets a dollar sign, a text with its own currency,
  // which is left alone, and an empty text, which counts as no price.
  fake.ReportProducts({{ids::starter, "4.99"}, {ids::casual, "4,99 €"}, {ids::small, ""}});
  EXPECT_EQ(store->GetCost(ids::starter), "$4.99");
  EXPECT_EQ(store->GetCost(ids::casual), "4,99 €");  // shown as the store wrote it
  EXPECT_EQ(store->GetCost(ids::small), "$2.99");    // the fallback catalogue's price
  EXPECT_EQ(store->GetCost(""), "");
  EXPECT_EQ(store->GetCost("nowhere.at.all"), "");
  EXPECT_EQ(store->GetCost("pack.huge"), "$49.99");  // the first id that ends with it
  Start();  // the next run, before the store reports
  // Start makes a new service but keeps the stored settings. The catalogue price of this pack is
  // 0.99, so $4.99 can only be the text saved in the run before.
  EXPECT_EQ(store->GetCost(ids::starter), "$4.99");
  EXPECT_EQ(store->GetCost(PurchaseType::special_offer_pack), "$0.99");
  EXPECT_EQ(store->GetConstNum(ids::huge), 49.99f);
  // An empty id gives no value at all instead of 0, so a caller can tell a missing price from a
  // free one.
  EXPECT_FALSE(store->GetConstNum("").has_value());
}

TEST_F(StoreManagerTest, BuyingHoldsInputUntilTheFlowEndsAndRefusesOfflineOrBeforeTheStoreIsReady) {
  online = false;
  store->BuyProduct(ids::starter, "shop");
  // Being offline is told to the player and stops the purchase before the store is asked.
  EXPECT_EQ(screens.noConnection, (std::vector<std::string>{"no_connection_purchase"}));
  EXPECT_TRUE(fake.bought.empty());

  online = true;
  fake.initialized = false;
  store->BuyProduct(ids::starter, "shop");
  EXPECT_TRUE(fake.bought.empty());
  // A store that is not ready only leaves a log line; the no-connection window is not shown again,
  // as the count of 1 further down confirms.
  EXPECT_EQ(env.Lines("BuyProductID FAIL. Not initialized."), 1);
  fake.initialized = true;

  int stops = 0;
  auto sub = store->OnStoreStopPurchase.Subscribe([&] { ++stops; });
  store->BuyProduct(ids::starter, "shop");
  EXPECT_EQ(fake.bought, (std::vector<std::string>{ids::starter}));
  EXPECT_EQ(lock.held, 1);
  // A failure alone does not give input back. The lock is released, and the stop announced, only
  // when the store ends its flow, so input stays held while the store may still be busy.
  fake.Fail(ids::starter, sdk::PurchaseFailure::Cancelled);
  EXPECT_EQ(lock.held, 1);
  fake.EndFlow();
  EXPECT_EQ(lock.held, 0);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(screens.noConnection.size(), 1u);

  store->BuyProduct(ids::casual, "shop");
  online = false;  // lost while the store was busy
  // The connection is checked again at the end of the flow: the window appears a second time, and
  // the lock is released all the same.
  fake.EndFlow();
  EXPECT_EQ(lock.held, 0);
  EXPECT_EQ(screens.noConnection.size(), 2u);
}

TEST_F(StoreManagerTest, EachKindGrantsWhatItSellsAndIsAnnouncedBeforeTheFlowEnds) {
  std::vector<std::string> events;
  auto s1 = store->OnPurchase.Subscribe([&](PurchaseType t) { events.push_back(Shop::ToString(t)); });
  auto s2 = store->OnStoreStopPurchase.Subscribe([&] { events.push_back("stop"); });
  auto s3 = store->OnPurchaseDynamicProducts.Subscribe([&](const std::string& id) { events.push_back(id); });

  struct Case {
    std::string id;
    Balances gain;
    std::vector<std::string> events;
  };
  // Coins are tickets times the default factor of 100: 3 tickets give 300, 1 gives 100 and 1.5
  // gives 150. The booster pack brings no coins.
  const Case cases[] = {
      {ids::booster, {2, 2, 2, 0, 2}, {"booster_pack", "stop"}},
      {ids::special, {3, 3, 3, 300, 3}, {"special_offer_pack", "stop"}},
      {ids::starter, {1, 1, 1, 100, 1}, {"stop"}},  // the success window announces it when it closes
      {ids::casual, {1, 1, 1, 150, 1}, {"stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    events.clear();
    const Balances before = Now();
    store->BuyProduct(c.id, "test");
    // The grant happens here, before EndFlow, which is why an offer's own event stands ahead of
    // "stop" in the expected lists.
    EXPECT_EQ(fake.Complete(c.id), sdk::PurchaseProcessing::Complete);
    fake.EndFlow();
    EXPECT_EQ(Diff(before, Now()), c.gain);
    EXPECT_EQ(events, c.events);
  }
  // Only the two catalogue packs open the success window; the two offers are announced through
  // OnPurchase instead.
  ASSERT_EQ(screens.successes.size(), 2u);
  EXPECT_EQ(screens.successes[1].coins, 150);
  EXPECT_EQ(screens.successes[1].rewards.size(), 4u);
  events.clear();
  // Closing the starter's window is what raises OnPurchaseDynamicProducts with its id.
  screens.closers[0]();
  EXPECT_EQ(events, (std::vector<std::string>{ids::starter}));
  // Offers and packs share one counter, so the four cases make 4.
  EXPECT_EQ(StoreManager::PurchasesCount(), 4);
  EXPECT_FALSE(Shop::DefaultProducts()[1].IsAvailable());  // the starter's history was written
}

TEST_F(StoreManagerTest, NoSwitchIsGrantedWhileTheSwitchBoosterIsOff) {
  // Set after the service has started, so the value must be read at each grant and not kept from
  // the start.
  env.Remote("booster_switch_lvl", "-1");
  for (const std::string& id : {ids::booster, ids::special, ids::small}) {
    const int before = Balance(CurrencyType::Switch);
    const int backBefore = Balance(CurrencyType::Back);
    fake.Complete(id);
    EXPECT_EQ(Balance(CurrencyType::Switch), before) << id;
    EXPECT_GT(Balance(CurrencyType::Back), backBefore) << id;
  }
  // The window's reward list leaves the Switch out as well, so it shows what was granted. The
  // offers open no window, so the first success is the small pack's.
  EXPECT_EQ(screens.successes.at(0).rewards.size(), 3u);
}

TEST_F(StoreManagerTest, CoinsFollowTheRemoteFactorAtTheGrant) {
  env.Remote("reward_delta_other", "1");
  const int before = Balance(CurrencyType::Coin);
  // With the factor at 1, 1.5 x 1 is cut to 1 coin, where the default factor would give 150.
  fake.Complete(ids::casual);  // 1.5 tickets
  EXPECT_EQ(Balance(CurrencyType::Coin), before + 1);
}

TEST_F(StoreManagerTest, AnUnknownPackStaysPendingUncountedUntilACatalogueKnowsIt) {
  const Balances before = Now();
  // Pending keeps the purchase with the store for a later delivery. Answering Complete here would
  // lose what the player paid for, since nothing was granted.
  EXPECT_EQ(fake.Complete("zendalo.pack.mystery"), sdk::PurchaseProcessing::Pending);
  EXPECT_EQ(Now(), before);
  EXPECT_EQ(StoreManager::PurchasesCount(), 0);
  EXPECT_EQ(env.Lines("Dynamic product with id zendalo.pack.mystery not found"), 1);
  EXPECT_TRUE(screens.successes.empty());
  // The next run's remote catalogue sells it.
  env.Remote("products", R"([{"product_id": "zendalo.pack.mystery", "tickets": 4, "visible": 1}])");
  // The new service starts with the remote catalogue that holds the pack, so the delivery after it
  // can be granted: 4 tickets x 100 = 400 coins, and no boosters since the entry lists no rewards.
  Start();
  fake.DeliverPending();
  EXPECT_TRUE(fake.pending.empty());
  EXPECT_EQ(Diff(before, Now()), (Balances{0, 0, 0, 400, 0}));
  EXPECT_EQ(StoreManager::PurchasesCount(), 1);
}

TEST_F(StoreManagerTest, ATransactionIsGrantedOnceAndABadReceiptNever) {
  const int before = Balance(CurrencyType::Coin);
  EXPECT_EQ(fake.Complete(ids::small, "tx-1"), sdk::PurchaseProcessing::Complete);
  Start();  // a restart that brings the same transaction back
  // The transaction id outlives the restart through the stored settings. The repeat is answered
  // Complete, so the store can close it, but adds neither coins nor count: 2 tickets x 100 = 200
  // is granted once.
  EXPECT_EQ(fake.Complete(ids::small, "tx-1", true), sdk::PurchaseProcessing::Complete);
  EXPECT_EQ(Balance(CurrencyType::Coin), before + 200);
  EXPECT_EQ(StoreManager::PurchasesCount(), 1);

  fake.receiptsValid = false;
  // A purchase with a bad receipt is answered Complete too, not Pending, so it is not kept for
  // another delivery, and it grants and counts nothing.
  EXPECT_EQ(fake.Complete(ids::huge, "tx-2"), sdk::PurchaseProcessing::Complete);
  EXPECT_EQ(Balance(CurrencyType::Coin), before + 200);
  EXPECT_EQ(StoreManager::PurchasesCount(), 1);
}

TEST_F(StoreManagerTest, APremiumOfferPurchaseWithNobodyToGrantItStaysPending) {
  // Knows the premium id but refuses to grant until canGrant is set, which separates an offer that
  // is absent from one that is present and cannot grant yet.
  struct Offer final : Shop::ICustomOfferProducts {
    bool canGrant = false;
    int grants = 0;
    std::string InAppId() const override { return ids::premium; }
    double DefaultPrice() const override { return 4.99; }
    bool IsCustomOfferProduct(const std::string& id) const override { return id == ids::premium; }
    bool GrantPurchase(const std::string&) override {
      if (canGrant) ++grants;
      return canGrant;
    }
  } offer;
  EXPECT_EQ(fake.Complete(ids::premium), sdk::PurchaseProcessing::Pending);
  store->SetCustomOffer(&offer);
  EXPECT_EQ(fake.Complete(ids::premium), sdk::PurchaseProcessing::Pending);
  offer.canGrant = true;
  std::vector<PurchaseType> kinds;
  auto sub = store->OnPurchase.Subscribe([&](PurchaseType t) { kinds.push_back(t); });
  // Both earlier attempts were left pending, first with no offer set and then with one that
  // refused, so this delivery grants and announces twice.
  fake.DeliverPending();
  EXPECT_EQ(offer.grants, 2);
  EXPECT_EQ(kinds, (std::vector<PurchaseType>{PurchaseType::custom_offer_pack, PurchaseType::custom_offer_pack}));
  // Pins the number behind the enum value, so a reordering of PurchaseType shows up here.
  EXPECT_EQ(static_cast<int>(PurchaseType::custom_offer_pack), 4);
}

TEST_F(StoreManagerTest, OfferRecordsComeFromTheRemoteValuesOfTheStart) {
  env.Remote("boosters_session_tickets", "7");
  // Offer records are built once in a start, so a remote value set later shows only after the next
  // one.
  EXPECT_EQ(store->GetOfferProduct(PurchaseType::special_offer_pack)->Tickets, 3);  // built at the start
  Start();
  EXPECT_EQ(store->GetOfferProduct(PurchaseType::special_offer_pack)->Tickets, 7);
  // The custom offer has no record here: asking for it gives null and leaves a log line.
  EXPECT_EQ(store->GetOfferProduct(PurchaseType::custom_offer_pack), nullptr);
  EXPECT_EQ(env.Lines("custom_offer_pack - not correct offer type"), 1);
  EXPECT_TRUE(store->GetOfferProduct(PurchaseType::booster_pack)->Sale);
}

}  // namespace
