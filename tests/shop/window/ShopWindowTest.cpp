// The shop window over its real templates: which pack is the special offer and in which order the
// list stands (before and after the starter is bought, a pack not yet started, equal coins), the
// notice of each kind of pack, the watch-an-ad tile hidden and back and paying through the ad
// policy, a wait for a video that the closing shop cancels, and the counter that opens the shop.
#include <gtest/gtest.h>

#include <algorithm>

#include "sdk/social/ShareSheet.h"
#include "shop/window/TicketInfoWindow.h"
#include "tests/shop/window/ShopFixture.h"

namespace {

using namespace shop_test;
using ShopWindowTest = ShopFixture;

// Follows one purchase from the first layout to the next. While the starter can be bought it is
// the special offer and the other six packs ascend to the huge one. Once it is bought, the huge
// pack moves out of the list into the offer and the remaining five are listed in reverse.
TEST_F(ShopWindowTest, TheStarterLeadsAnAscendingListUntilItIsBoughtThenTheHugePackLeadsADescendingOne) {
  ShopWindow& shop = Open();
  EXPECT_EQ(Special(shop), kStarter);
  EXPECT_EQ(Listed(shop), (std::vector<std::string>{kCasual, kSmall, kMedium, kBig, kLarge, kHuge}));
  // Three separate steps: the purchase is asked for, the store reports it as complete, and the
  // store's flow ends.
  store->BuyProduct(kStarter, "shop");
  fake.Complete(kStarter);
  fake.EndFlow();
  Frames(30);
  // An assertion, not an expectation, because the next line uses the front window.
  ASSERT_TRUE(wm->Front() && wm->Front()->WindowKey() == InAppSuccessPack::WindowName);
  wm->Front()->OnBack();  // the success window closes: the shop updates
  Frames(30);
  EXPECT_EQ(Special(shop), kHuge);
  EXPECT_EQ(Listed(shop), (std::vector<std::string>{kLarge, kBig, kMedium, kSmall, kCasual}));
}

TEST_F(ShopWindowTest, APackNotYetStartedIsListedBlockedAndNeverTheSpecialOfferAndEqualCoinsKeepCatalogueOrder) {
  // The clock stands at noon on 10 March. The first pack starts twelve hours later, so it is
  // listed but blocked; the last one began on 1 March and has run out, so it is left out, as is
  // the pack with visible 0. The catalogue is set before Open, so the first layout already uses
  // it.
  env.Remote("products", R"([
    {"product_id": "later.special", "is_special_offer": 1, "tickets": 1, "visible": 1,
     "limited_offer": {"start_date": "2026-03-11T00:00:00", "time": 5}, "default_price": 1},
    {"product_id": "b.first", "tickets": 2, "visible": 1, "default_price": 2},
    {"product_id": "a.second", "tickets": 2, "visible": 1, "default_price": 3},
    {"product_id": "hidden.one", "tickets": 1, "visible": 0},
    {"product_id": "over.already", "tickets": 1, "visible": 1,
     "limited_offer": {"start_date": "2026-03-01T00:00:00", "time": 5}}])");
  ShopWindow& shop = Open();
  EXPECT_EQ(Special(shop), "");
  // The second and third packs both carry 2 tickets, so nothing but their place in the catalogue
  // puts b.first ahead; sorting by id would swap them.
  EXPECT_EQ(Listed(shop), (std::vector<std::string>{"later.special", "b.first", "a.second"}));
  // Index 0 is the pack that has not started, as the list above has just shown.
  ProductView* blocked = shop.ProductsView()[0];
  EXPECT_FALSE(blocked->IsBuyable());
  EXPECT_EQ(blocked->GetParts().noticeText->Text(), "shop_product_unavailable");
  EXPECT_TRUE(shop.ProductsView()[1]->IsBuyable());
  EXPECT_EQ(shop.ProductsView()[1]->GetParts().priceText->Text(), "$2");  // no store price: the default
}

// NoticeFor is static, so this test needs no window, just remote settings and a fixed clock. The
// clock matters for the timed offer and for the daily limit, which counts purchases.
TEST(ProductNoticeTest, EachKindOfPackGetsItsNotice) {
  RemoteEnv env;
  engine::ScopedManualNow now(engine::DateTime(2026, 3, 10, 12, 0, 0, 0, engine::DateTimeKind::Utc));
  using N = ProductView::Notice;
  Product daily;
  daily.productId = "daily";
  daily.availableDaily = 5;
  Product once;
  once.productId = "once";
  once.available = 1;
  Product plain;
  plain.productId = "plain";
  Product special;
  special.productId = "special";
  special.isSpecialOffer = true;
  Product timed = special;
  // It began an hour before the fixed time and has a length of 3, so the present falls inside the
  // offer.
  timed.limitedOffer = Shop::ProductLimitedOffer{engine::DateTime::Now().AddHours(-1), 3};
  EXPECT_EQ(ProductView::NoticeFor(daily, false), (N{"shop_product_available", "5"}));
  EXPECT_EQ(ProductView::NoticeFor(once, false), (N{"shop_product_available", "1"}));
  EXPECT_EQ(ProductView::NoticeFor(plain, false), std::nullopt);
  EXPECT_EQ(ProductView::NoticeFor(special, false), (N{"shop_special_offer_message_1", ""}));
  // Only the key is compared here; the notice's argument is left open.
  EXPECT_EQ(ProductView::NoticeFor(timed, false)->key, "shop_special_offer_message");
  // The plain pack had no notice above; the second argument alone makes it unavailable.
  EXPECT_EQ(ProductView::NoticeFor(plain, true), (N{"shop_product_unavailable", ""}));
  // Four of the five daily purchases are used, so the notice says 1. The fifth, saved below,
  // brings the rest to 0 and the notice changes to unavailable; the one-time pack gets there with
  // a single purchase.
  for (int i = 0; i < 4; ++i) Shop::PurchaseHistory::Save("daily");
  EXPECT_EQ(ProductView::NoticeFor(daily, false), (N{"shop_product_available", "1"}));
  Shop::PurchaseHistory::Save("daily");
  Shop::PurchaseHistory::Save("once");
  EXPECT_EQ(ProductView::NoticeFor(daily, false), (N{"shop_product_unavailable", ""}));
  EXPECT_EQ(ProductView::NoticeFor(once, false), (N{"shop_product_unavailable", ""}));
}

// Takes the tile through a full reward and then switches it off and on by remote setting. The
// reward is checked in the wallet and in the purchase history, where it is kept under "rewarded".
TEST_F(ShopWindowTest, TheVideoTilePaysThroughTheAdPolicyAndHidesWhileVideosAreOff) {
  ShopWindow& shop = Open();
  ProductForRewardedView* video = shop.GetParts().productForRewardedView;
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(AdsManager::IsRewardEnabled());
  EXPECT_TRUE(video->GetNode().ActiveSelf());
  EXPECT_EQ(video->GetParts().title->Text(), "x100");
  // The gain is measured against this balance, so the test doesn't depend on how many coins a new
  // wallet holds.
  const int before = Coins();
  video->GetParts().button->Press();
  EXPECT_TRUE(fake.bought.empty());  // a video pays, never the store
  // Frames steps just the keys, tweens and windows, so the simulated video needs this separate run
  // to finish and pay.
  Run(3.5);
  Frames(30);
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_EQ(Shop::PurchaseHistory::Today("rewarded"), 1);

  env.Remote("ads_on_rewarded_shop", "0");
  // The shop is told to update after each change of the setting, and the tile follows it in both
  // directions.
  shop.UpdateView();
  EXPECT_FALSE(video->GetNode().ActiveSelf());
  env.Remote("ads_on_rewarded_shop", "1");
  shop.UpdateView();
  EXPECT_TRUE(video->GetNode().ActiveSelf());
}

// Puts a cancel callback in place directly instead of starting a video, then closes the shop.
// Closing must call it, end the waiting state and report the close exactly once.
TEST_F(ShopWindowTest, ClosingTheShopWhileAVideoIsAwaitedCancelsTheWait) {
  ShopWindow& shop = Open();
  bool cancelled = false;
  shop.SetCancelRewardWaiting([&] { cancelled = true; });
  shop.OnBack();
  // Sixty frames are one second, enough for the closing to play out and the close callback to run.
  Frames(60);
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(shop.IsWaitingForVideo());
  EXPECT_EQ(closed, 1);
}

// Stops short of completing the purchase: it checks that the tile asks the store for its own pack,
// and that the lock is held from the press until the store's flow ends.
TEST_F(ShopWindowTest, ATileBuysItsPackThroughTheStore) {
  ShopWindow& shop = Open();
  ProductView* casual = shop.ProductsView()[0];
  ASSERT_EQ(casual->Product()->productId, kCasual);
  casual->GetParts().button->Press();
  EXPECT_EQ(fake.bought, (std::vector<std::string>{kCasual}));
  EXPECT_EQ(lock.locks, 1);
  // Ending the flow gives the lock back even though no purchase was completed.
  fake.EndFlow();
  EXPECT_EQ(lock.locks, 0);
}

}  // namespace

namespace {

TEST_F(ShopWindowTest, TheInformationButtonOpensTheCoinsWindowAndCountsItAsATutorialPopup) {
  ShopWindow& shop = Open();
  shop.GetParts().faqButton->Press();
  Frames(30);
  ASSERT_TRUE(wm->Front() && wm->Front()->WindowKey() == TicketInfoWindow::WindowName);
  // The cast is sound because the window key was asserted just before.
  auto* info = static_cast<TicketInfoWindow*>(wm->Front());
  EXPECT_EQ(info->GetParts().description->Text(), "shop_info_description_coin");
  const auto names = BackendNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "app_tutorial_popup"), 1);
  info->OnBack();
  Frames(30);
  // The shop stayed open underneath, so closing the information window brings the same object back
  // to the front.
  EXPECT_EQ(wm->Front(), &shop);
}

}  // namespace

namespace {

class ShopInviteTest : public ShopFixture {
 protected:
  // Runs after the base constructor, when the windows manager already exists. That is early
  // enough, because the shop itself is opened in the test body.
  ShopInviteTest() {
    // Each request for a link is parked with its callback, so the test decides when the link
    // arrives and can count how often it was asked for.
    links.generateInviteLink = [this](auto done) { pending.push_back(std::move(done)); };
    container.Bind(links);
    // Bound under the interface type, so that code asking for a share sheet gets this recorder.
    container.Bind<sdk::IShareSheet>(share);
  }
  ShopInviteLinks links;
  std::vector<std::function<void(const std::optional<std::string>&)>> pending;
  sdk::RecordingShareSheet share;
};

// Presses the tile before and after the link arrives, then reopens the shop with the tile switched
// off.
TEST_F(ShopInviteTest, TheInviteTileSharesTheLinkAskedOnceAndHidesWhenSwitchedOff) {
  ShopWindow& shop = Open();
  InviteFriendsView* invite = shop.GetParts().inviteView;
  ASSERT_NE(invite, nullptr);
  EXPECT_TRUE(invite->GetNode().ActiveSelf());
  // Opening the shop is enough to ask for the link; no press has happened yet.
  ASSERT_EQ(pending.size(), 1u);
  invite->GetParts().button->Press();  // no link yet: nothing to share
  EXPECT_TRUE(share.shared.empty());
  pending[0](std::string("https://links.example/invite?invitedby=p1"));
  invite->GetParts().button->Press();
  ASSERT_EQ(share.shared.size(), 1u);
  EXPECT_EQ(share.shared[0].mimeType, "text/html");
  EXPECT_EQ(share.shared[0].chooserTitle, "Select sharing app");
  EXPECT_EQ(share.shared[0].subject, "shop_invite_share_subject");
  const auto names = BackendNames();
  // Both presses are counted, including the first one, which had no link to share.
  EXPECT_EQ(std::count(names.begin(), names.end(), "app_tickets_store_tap"), 2);
  // Opened again: the link is kept, not asked again.
  shop.OnBack();
  Frames(30);
  env.Remote("invite_on_shop", "0");
  Open();
  EXPECT_EQ(pending.size(), 1u);
  // This view was fetched in the first opening, so the check relies on the shop keeping its nodes
  // when it is closed and opened again.
  EXPECT_FALSE(invite->GetNode().ActiveSelf());
}

}  // namespace
