// The offer pack: when it is due at the interstitial request points, which pack the offer_pack
// fragments choose, what its window shows, and the window opened by the ad policy in an
// interstitial's place, bought once or closed, over the real store and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/prefs/PrefsStore.h"
#include "shop/offerpack/BuyOfferPackWindow.h"
#include "shop/offerpack/OfferPack.h"
#include "shop/offerpack/OfferPackRule.h"
#include "tests/shop/window/ShopFixture.h"

namespace {

using namespace shop_test;
using Shop::OfferPackRule;

// The base class is constructed before offerPack, so its constructor may keep the pointer but must
// not use the object. The window manager is handed over in the body, where both exist.
class OfferPackTest : public ShopFixture {
 protected:
  OfferPackTest() : ShopFixture(&offerPack) { offerPack.SetWindowsManager(wm); }
  BuyOfferPackWindow* Window() { return wm->GetWindow<BuyOfferPackWindow>(); }
  bool OfferInFront() { return wm->Front() && wm->Front()->WindowKey() == BuyOfferPackWindow::WindowName; }
  // A failed ASSERT leaves only this helper, not the test that called it. The frames after OnBack
  // let the closing finish and its callbacks run.
  void CloseSuccessWindow() {
    ASSERT_TRUE(wm->Front() && wm->Front()->WindowKey() == InAppSuccessPack::WindowName);
    wm->Front()->OnBack();
    Frames(40);
  }
  Shop::OfferPack offerPack;
};

TEST_F(OfferPackTest, TheRuleCountsRequestPointsAfterTheDelayThenEveryIntervalth) {
  struct Case {
    int interval, delay;
    std::vector<int> due;  // the counted points (from 1) at which the offer is due, of 14
  };
  // The point that completes the delay already counts towards the interval. With interval 3 and
  // delay 5, points 5, 6 and 7 make the first three, so the offer is due at 7 and then at 10 and
  // 13. With interval 2 and delay 13 the first is 14. An interval of 0 or less turns the offer
  // off.
  const Case cases[] = {{3, 5, {7, 10, 13}}, {1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
                        {2, 13, {14}},       {0, 0, {}},
                        {-1, 0, {}}};
  for (const Case& c : cases) {
    // Both counters live in the preferences, so each row has to clear them to start again at point
    // 1.
    engine::PlayerPrefs::DeleteAll();
    env.Remote("offer_pack_interval", std::to_string(c.interval));
    env.Remote("offer_pack_delay", std::to_string(c.delay));
    std::vector<int> due;
    for (int point = 1; point <= 14; ++point) {
      // Asking without counting changes nothing.
      const int delayed = engine::PlayerPrefs::GetInt(OfferPackRule::InterDelayedKey, 0);
      const int counted = engine::PlayerPrefs::GetInt(OfferPackRule::InterIntervalKey, 0);
      OfferPackRule::IsTimeForOfferPack(false);
      EXPECT_EQ(engine::PlayerPrefs::GetInt(OfferPackRule::InterDelayedKey, 0), delayed);
      EXPECT_EQ(engine::PlayerPrefs::GetInt(OfferPackRule::InterIntervalKey, 0), counted);
      if (OfferPackRule::IsTimeForOfferPack(true)) due.push_back(point);
    }
    EXPECT_EQ(due, c.due) << "interval " << c.interval << " delay " << c.delay;
    if (c.interval <= 0) {
      // When the offer is off, even a counting call must not write the delay counter.
      EXPECT_FALSE(engine::PlayerPrefs::HasKey(OfferPackRule::InterDelayedKey));
    }
  }
}

TEST_F(OfferPackTest, TheFragmentsChooseTheFirstMatchingPackThatCanBeSold) {
  struct Case {
    const char* fragments;
    const char* products;  // null: the built-in catalogue
    std::vector<std::string> bought;
    std::string chosen;  // empty: none
  };
  // "golden10" is also part of "x.golden100", so this catalogue shows what happens when one
  // fragment matches two products.
  const char* tens = R"([{"product_id":"x.golden10","tickets":1,"available":1,"default_price":1},
                          {"product_id":"x.golden100","tickets":2,"default_price":2},
                          {"product_id":"x.golden25","tickets":3,"default_price":3}])";
  // Fragments are tried in their own order and each stands for its first match only. A fragment
  // that yields nothing sellable passes the turn on: "ads,small" ends at the small pack, and
  // "golden10,golden25" moves to the third product once the first is bought.
  const Case cases[] = {
      {"starter,casual,small", nullptr, {}, kStarter},
      {"starter,casual,small", nullptr, {kStarter}, kCasual},
      {"ads,small", nullptr, {}, kSmall},
      {"pack", nullptr, {}, kStarter},
      {"0", nullptr, {}, ""},
      {"nothing", nullptr, {}, ""},
      {"golden10", tens, {}, "x.golden10"},
      {"golden10", tens, {"x.golden10"}, ""},  // the later golden100 is not tried
      {"golden10,golden25", tens, {"x.golden10"}, "x.golden25"},
  };
  BuyOfferPackWindow* window = Window();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    engine::PlayerPrefs::DeleteAll();
    // The purchase history is cached apart from the preferences, so both are cleared, or a
    // purchase from an earlier row could hide a pack in this one.
    Shop::PurchaseHistory::ClearCache();
    env.Remote("offer_pack", c.fragments);
    env.Remote("products", c.products ? c.products : "");
    for (const std::string& id : c.bought) Shop::PurchaseHistory::Save(id);
    EXPECT_EQ(window->UpdateProducts(), !c.chosen.empty()) << c.fragments;
    // The product id is compared only when a pack was chosen; without one, the false result is all
    // a caller may rely on.
    if (!c.chosen.empty()) {
      EXPECT_EQ(window->ProductId(), c.chosen) << c.fragments;
    }
  }
}

TEST_F(OfferPackTest, TheWindowShowsCoinsAndOnlyTheBoostersThePackHas) {
  struct Case {
    double tickets;
    const char* rewards;
    int switchLevel;
    std::string coins;
    std::vector<bool> shown;  // switch, undo, hint, shuffle
    float angle;
  };
  // Coins are tickets times 100 without a fraction, so 0.333 shows 33. Reward ids 0, 1, 2 and 11
  // light undo, hint, shuffle and switch. The start angle depends on how many boosters are
  // visible: 135 for three, 113 for two, 90 for one. In the last row the switch is in the pack but
  // level -1 hides it, so one booster counts.
  const Case cases[] = {
      {1.5, R"([{"id":0,"count":2},{"id":1,"count":3},{"id":2,"count":4}])", 4, "150", {false, true, true, true}, 135},
      {0.333, R"([{"id":11,"count":1},{"id":0,"count":2}])", 4, "33", {true, true, false, false}, 113},
      {2, R"([{"id":11,"count":1},{"id":1,"count":5}])", -1, "200", {false, false, true, false}, 90},
  };
  BuyOfferPackWindow* window = Window();
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    env.Remote("booster_switch_lvl", std::to_string(c.switchLevel));
    env.Remote("offer_pack", "offer");
    env.Remote("products", std::string(R"([{"product_id":"the.offer","title_key":"iap_small_pack","tickets":)") +
                               std::to_string(c.tickets) + R"(,"default_price":2.99,"rewards":)" + c.rewards + "}]");
    ASSERT_TRUE(window->UpdateProducts());
    const auto& p = window->GetParts();
    EXPECT_EQ(p.coinsCountText->Text(), c.coins);
    // The order here has to match the order of the flags in shown.
    const BuyOfferPackWindow::BoostView views[] = {p.boostSwitch, p.boostUndo, p.boostHint, p.boostShuffle};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(views[i].root->ActiveSelf(), c.shown[i]) << c.coins << " booster " << i;
    EXPECT_EQ(p.radialLayout->startAngle, c.angle) << c.coins;
    EXPECT_EQ(p.priceText->Text(), "$2.99");
  }
  // The window still holds the last row, whose hint count is 5.
  EXPECT_EQ(window->GetParts().boostHint.count->Text(), "5");
}

TEST_F(OfferPackTest, AnInterstitialPointOpensTheOfferAndABuyReportsBoughtOnce) {
  // Interval 1 with delay 0 makes the very first request point due.
  env.Remote("offer_pack_interval", "1");
  env.Remote("offer_pack_delay", "0");
  int closedCalls = 0;
  manager->ShowInterstitial(Placement::main, [&] { ++closedCalls; });
  Frames(40);
  ASSERT_TRUE(OfferInFront());
  BuyOfferPackWindow* window = Window();
  EXPECT_EQ(window->ProductId(), kStarter);
  EXPECT_EQ(window->ShownCount(), 1);
  // Buy tapped twice, one purchase completes: one grant, one close, one callback.
  window->GetParts().buyButton->Press();
  // Ends the store flow without a result, so that the second press can start a new one.
  fake.EndFlow();
  window->GetParts().buyButton->Press();
  // The fake lists purchase requests, not completed purchases, hence two entries although only one
  // is completed below.
  EXPECT_EQ(fake.bought, (std::vector<std::string>{kStarter, kStarter}));
  const int coins = Coins();
  fake.Complete(kStarter);
  fake.EndFlow();
  Frames(40);
  // The offer has given way to the success window, and the caller of the interstitial must keep
  // waiting until that one is closed too.
  EXPECT_EQ(closedCalls, 0);
  CloseSuccessWindow();
  EXPECT_FALSE(OfferInFront());
  EXPECT_EQ(closedCalls, 1);
  EXPECT_GT(Coins(), coins);
  // More frames give a repeated callback the chance to show itself.
  Frames(40);
  EXPECT_EQ(closedCalls, 1);
}

TEST_F(OfferPackTest, ClosedWithoutBuyingItGoesOnAndALaterPurchaseDoesNotReachIt) {
  env.Remote("offer_pack_interval", "1");
  env.Remote("offer_pack_delay", "0");
  int closedCalls = 0;
  manager->ShowInterstitial(Placement::main, [&] { ++closedCalls; });
  Frames(40);
  ASSERT_TRUE(OfferInFront());
  Window()->GetParts().buyButton->Press();
  // The failure is reported first and the flow ended after it, and neither step may close the
  // offer or run the callback.
  fake.Fail(kStarter, sdk::PurchaseFailure::Cancelled);
  fake.EndFlow();
  Frames(10);
  EXPECT_TRUE(OfferInFront());  // a cancelled purchase leaves the offer open
  Window()->GetParts().closeButton->Press();
  Frames(40);
  EXPECT_FALSE(OfferInFront());
  EXPECT_EQ(closedCalls, 1);
  // The same pack bought in the shop afterwards closes nothing and calls nobody again.
  store->BuyProduct(kStarter, "shop");
  fake.Complete(kStarter);
  fake.EndFlow();
  Frames(40);
  // The shop purchase brings its own success window. Closing it is the moment at which a callback
  // left over from the closed offer would run a second time.
  CloseSuccessWindow();
  EXPECT_EQ(closedCalls, 1);
}

TEST_F(OfferPackTest, WithNothingToOfferTheRequestPointGoesOnAtOnce) {
  env.Remote("offer_pack_interval", "1");
  env.Remote("offer_pack_delay", "0");
  env.Remote("offer_pack", "0");
  int closedCalls = 0;
  manager->ShowInterstitial(Placement::main, [&] { ++closedCalls; });
  // Checked without running a frame: when no pack is found, the callback has to run inside the
  // call itself.
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(wm->Front(), nullptr);
  // The mini-game placements never count.
  env.Remote("offer_pack", "starter");
  // The setting names a sellable pack again, so an unchanged counter below is due to the placement
  // and not to an empty offer. The caller is still called back, which brings the total to 2.
  const int counted = engine::PlayerPrefs::GetInt(OfferPackRule::InterDelayedKey, 0);
  manager->ShowInterstitial(Placement::wheel, [&] { ++closedCalls; });
  EXPECT_EQ(engine::PlayerPrefs::GetInt(OfferPackRule::InterDelayedKey, 0), counted);
  EXPECT_EQ(closedCalls, 2);
}

}  // namespace
