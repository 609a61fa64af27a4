// Packs of the shop list: reading the catalogue (bad entries skipped), coins from tickets, the
// time window, and the purchase limits over the stored histories on a manual clock.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "shop/store/Product.h"
#include "tests/shop/store/StoreFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace {

using Shop::Product;
using Shop::PurchaseHistory;

// Pins the time zone to UTC, so the fixture's clock, which starts at 2026-03-10 12:00 UTC, reads
// as noon in local time too. The day keys of the histories and the local start of the time window
// below depend on that.
class ProductTest : public ::testing::Test, protected StoreFixture {
 protected:
  ProductTest() : zone("UTC0") {}
  // The result refers into the list, so the list must outlive it. An unknown id fails the test and
  // still returns a valid reference, the first pack, so the list must not be empty.
  const Product& Find(const std::vector<Product>& list, const std::string& id) {
    for (const Product& p : list)
      if (p.productId == id) return p;
    ADD_FAILURE() << id;
    return list.front();
  }
  test_support::ScopedTimeZone zone;
};

TEST_F(ProductTest, TheBuiltInCatalogueHoldsEightPacksWithTheFilesIds) {
  const std::vector<Product> list = Shop::DefaultProducts();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(list[0].productId, "rewarded");
  EXPECT_TRUE(list[0].IsRewarded());
  EXPECT_EQ(list[0].availableDaily, 5);
  EXPECT_EQ(list[1].productId, ids::starter);
  EXPECT_TRUE(list[1].isSpecialOffer);
  EXPECT_EQ(list[1].available, 1);
  EXPECT_EQ(list[2].tickets, 1.5);
  ASSERT_TRUE(list[7].rewards.has_value());
  EXPECT_EQ(*list[7].rewards, (std::vector<Shop::ProductReward>{{CurrencyType::Back, 20}, {CurrencyType::Hint, 20},
                                                                {CurrencyType::Shuffle, 20}, {CurrencyType::Switch, 20}}));
}

// A bad field drops its whole entry, while a bad reward drops only itself: good.one stays and
// keeps one of its four rewards, since a count of 0 and the ids 99 and -1 are refused.
TEST_F(ProductTest, BadEntriesAndRewardsAreSkippedAndTheRestIsKept) {
  const auto read = Shop::ReadProducts(R"([
    {"product_id": "good.one", "tickets": 2, "rewards": [{"id": 1, "count": 2}, {"id": 3, "count": 0},
                                                        {"id": 99, "count": 5}, {"id": -1, "count": 5}]},
    {"product_id": "Bad Id", "tickets": 1},
    {"product_id": "", "tickets": 1},
    {"product_id": "typed.wrong", "tickets": "many"},
    {"product_id": "window.bad", "limited_offer": {"start_date": "yesterday", "time": 4}},
    7,
    {"product_id": "window.good", "limited_offer": {"start_date": "2026-03-10T08:00:00", "time": 4}}])");
  ASSERT_TRUE(read.ok);
  ASSERT_EQ(read.products.size(), 2u);
  EXPECT_EQ(read.products[0].productId, "good.one");
  // Id 1 reads as Hint, and its count of 2 is taken over unchanged.
  EXPECT_EQ(*read.products[0].rewards, (std::vector<Shop::ProductReward>{{CurrencyType::Hint, 2}}));
  EXPECT_EQ(read.products[1].productId, "window.good");
  EXPECT_EQ(read.skipped.size(), 8u);  // three rewards, five entries
  // The top level has to be a list; a lone entry is refused as a whole instead of being read as
  // one pack.
  EXPECT_FALSE(Shop::ReadProducts("{\"product_id\": \"x\"}").ok);
  EXPECT_FALSE(Shop::ReadProducts(std::string(Shop::MaxCatalogueBytes + 1, ' ')).ok);
}

// An empty list is valid JSON but falls back like broken text, so the shop is not left without
// packs. Each value is read at once, with no restart between the rounds.
TEST_F(ProductTest, AnUnreadableRemoteCatalogueGivesTheBuiltInOne) {
  for (const char* text : {"not json", "[]", "{}"}) {
    env.Remote("products", text);
    EXPECT_EQ(Shop::DefaultProducts().size(), 8u) << text;
  }
}

TEST_F(ProductTest, CoinsAreTicketsTimesTheFactorCutAndClamped) {
  struct Case {
    double tickets, factor;
    int coins;
  };
  // The fraction is cut, not rounded: 1.5 x 1 gives 1. A negative amount gives 0 and 1e12 x 100
  // stops at INT_MAX, but infinity gives 0 like NaN instead of the upper limit.
  const Case cases[] = {{1.5, 100, 150}, {1.5, 1, 1}, {20, 100, 2000}, {-3, 100, 0}, {1e12, 100, INT_MAX},
                        {std::numeric_limits<double>::quiet_NaN(), 100, 0}, {std::numeric_limits<double>::infinity(), 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(Shop::CoinsOf(c.tickets, c.factor), c.coins) << c.tickets << " x " << c.factor;
}

TEST_F(ProductTest, TheStarterPackSellsOnceAndTheVideoPackFivePerDayKeepingOldDays) {
  const std::vector<Product> list = Shop::DefaultProducts();
  const Product& starter = Find(list, ids::starter);
  const Product& video = Find(list, "rewarded");
  EXPECT_TRUE(starter.IsAvailable());
  // Saving to the history is all it takes to use up the limit: one stored purchase reaches the
  // starter's available count of 1.
  PurchaseHistory::Save(starter.productId);
  EXPECT_FALSE(starter.IsAvailable());
  EXPECT_EQ(starter.PurchasedCount(), 1);

  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(video.IsAvailableToday()) << i;
    PurchaseHistory::Save(video.productId);
  }
  EXPECT_FALSE(video.IsAvailableToday());  // the sixth view is refused
  EXPECT_TRUE(video.IsAvailable());        // no lifetime limit
  now.Advance(engine::TimeSpan::FromHours(12));  // 00:00 the next day
  EXPECT_TRUE(video.IsAvailableToday());
  EXPECT_EQ(video.PurchasedTodayCount(), 0);
  PurchaseHistory::Save(video.productId);
  // The total adds up all stored days, 5 + 1 = 6, while the daily count above began again at 0.
  EXPECT_EQ(video.PurchasedCount(), 6);
  // The history is stored under the bare product id, as one count for each day keyed by its
  // midnight.
  const auto days = PurchaseHistory::Parse(engine::PlayerPrefs::GetString("rewarded"));
  EXPECT_EQ(days, (PurchaseHistory::Days{{"2026-03-10T00:00:00", 5}, {"2026-03-11T00:00:00", 1}}));
}

TEST_F(ProductTest, AStoredHistoryWithBadEntriesCountsOnlyTheGoodOnes) {
  engine::PlayerPrefs::SetString(
      "p", R"({"2026-03-10T00:00:00": 2, "junk": 5, "2026-03-09T00:00:00": "x", "2026-03-08T00:00:00": -4,
             "2026-03-07T00:00:00": 2147483647, "2026-03-06T00:00:00": 1e300})");
  // Only the first entry carries the clock's date. The junk key, the text value, the negative
  // count and 1e300, which no int holds, add nothing.
  EXPECT_EQ(PurchaseHistory::Today("p"), 2);
  EXPECT_EQ(PurchaseHistory::Total("p"), INT_MAX);  // saturates
  // Valid JSON that is not an object counts as an empty history.
  engine::PlayerPrefs::SetString("p", "[1, 2]");
  EXPECT_EQ(PurchaseHistory::Total("p"), 0);
}

TEST_F(ProductTest, ATimeWindowIsReadyFromItsStartAndExpiresItsHoursLater) {
  Product p;
  // The window opens at 13:00, one hour after the clock's start, and lasts two hours, until 15:00.
  p.limitedOffer = Shop::ProductLimitedOffer{engine::DateTime(2026, 3, 10, 13, 0, 0, 0, engine::DateTimeKind::Local), 2};
  struct Step {
    double hours;  // after 12:00
    bool ready, expired;
  };
  // The steps stay 0.01 hours, 36 seconds, off each edge: 1.01 is 13:00:36 and 3.01 is 15:00:36. A
  // pack stays ready after it has expired, so a caller has to check both.
  const Step steps[] = {{0, false, false}, {1.01, true, false}, {2.99, true, false}, {3.01, true, true}};
  double at = 0;
  for (const Step& s : steps) {
    // Advance moves the clock on from where it stands, so only the difference from the previous
    // step is added.
    now.Advance(engine::TimeSpan::FromHours(s.hours - at));
    at = s.hours;
    EXPECT_EQ(p.IsReady(), s.ready) << s.hours;
    EXPECT_EQ(p.IsExpired(), s.expired) << s.hours;
  }
  // With no limited offer set there is no window to wait for or to run out of.
  Product always;
  EXPECT_TRUE(always.IsReady());
  EXPECT_FALSE(always.IsExpired());
}

}  // namespace
