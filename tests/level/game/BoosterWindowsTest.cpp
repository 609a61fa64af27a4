// The booster windows over their shipped templates: price lists read into packs, the pack
// buttons' sale and old price, the get window for a video or coins by each video result, the pack
// window's purchase and its hand-over to the get window, the eighth-cell window's openings.
#include <gtest/gtest.h>

#include "level/game/BoosterPacks.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shell/windows/MessageWindows.h"
#include "shop/window/ShopWindow.h"
#include "tests/level/game/BoosterFixture.h"

namespace {

using Pack = BuyExtraHintsWindow::PackInfo;
using Slots = std::vector<std::optional<Pack>>;
using Result = AdsManager::RewardResult;

// An entry reads as count, price and an optional old price. Each comma-separated place yields one
// slot, even an unreadable one, so the packs keep their positions: ",," gives three empty slots
// and an empty text gives one. A count of 0 or one too big for an int empties the slot, while a
// price of 0 is accepted. An unreadable old price becomes 0, and a fourth part is ignored.
TEST(ParsePacks, EachEntryIsAPackOrAnEmptySlot) {
  struct Case {
    const char* text;
    Slots slots;
  };
  const Case cases[] = {
      {"3-99,10-297-330", {Pack{3, 99, 0}, Pack{10, 297, 330}}},
      {"3-99", {Pack{3, 99, 0}}},
      {"5", {std::nullopt}},
      {"3-abc", {std::nullopt}},
      {"", {std::nullopt}},
      {",,", {std::nullopt, std::nullopt, std::nullopt}},
      {"99999999999-5,3-99", {std::nullopt, Pack{3, 99, 0}}},
      {"3-99-old", {Pack{3, 99, 0}}},
      {"0-99,4-0-10-7", {std::nullopt, Pack{4, 0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BuyExtraHintsWindow::ParsePacks(c.text), c.slots);
  }
  // ReadablePacks is the step that drops the empty slots: three places here, one pack left.
  EXPECT_EQ(BuyExtraHintsWindow::ReadablePacks(BuyExtraHintsWindow::ParsePacks(",5-50,x")),
            (std::vector<Pack>{Pack{5, 50, 0}}));
}

// Unlike the pack list, this one keeps no place for a bad item: fractions, negative numbers and
// numbers too big for an int just disappear, and the order of the rest stays.
TEST(ParsePacks, TheStartOfferListReadsItsWholeNumbersTrimmed) {
  struct Case {
    const char* text;
    std::vector<int> levels;
  };
  const Case cases[] = {
      {"10,20,25,30,40,50,60,70,90", {10, 20, 25, 30, 40, 50, 60, 70, 90}},
      {" 10 ,\t20", {10, 20}},
      {"x,10,,1.5,-3,99999999999,7", {10, 7}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BoosterPacks::ParseSessionCounts(c.text), c.levels);
  }
  // Membership is tested on the parsed numbers, so 10 is not found inside "100".
  EXPECT_TRUE(BoosterPacks::SessionCountsHold("1, 10", 10));
  EXPECT_FALSE(BoosterPacks::SessionCountsHold("100,1", 10)) << "whole items, not their text";
}

// The saving is measured against the old price: from 330 to 297 is 33 of 330, so 10 percent. From
// 3 to 2 is 33.3, rounded down to 33, and from 3 to 1 is 66.7, rounded up to 67. An old price that
// is missing, lower or equal gives 0 and no sale.
TEST(ParsePacks, TheSavingIsRoundedAndOnlyForAnOldPriceAboveThePrice) {
  struct Case {
    Pack pack;
    int percent;
  };
  for (const Case& c : {Case{{10, 297, 330}, 10}, Case{{10, 1350, 1500}, 10}, Case{{3, 2, 3}, 33},
                        Case{{3, 1, 3}, 67}, Case{{3, 99, 0}, 0}, Case{{3, 120, 100}, 0}, Case{{3, 120, 120}, 0}}) {
    SCOPED_TRACE(c.pack.Price);
    EXPECT_EQ(BuyExtraHintsWindow::SalePercent(c.pack), c.percent);
    EXPECT_EQ(BuyExtraHintsWindow::HasSale(c.pack), c.percent > 0);
  }
}

class BoosterWindowsTest : public BoosterFixture {
 protected:
  void SetUp() override {
    BoosterFixture::SetUp();
    // The windows are opened over a running level. If the level does not start, this fatal failure
    // keeps the test's body from running.
    ASSERT_TRUE(StartPlaying(3));
  }
  // The null check is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value. The event data goes in before the window is shown.
  GetBackWindow& OpenGet() {
    auto* w = Windows().GetWindow<GetBackWindow>();
    EXPECT_NE(w, nullptr);
    w->Initialize(AnalyticsTools::GetEventDataBooster(level->AnalyticsInfo()).Set("booster_id", "undo"));
    Windows().ShowWindow(w, false);
    Run(0.5f);
    return *w;
  }
  std::vector<std::string> Actions(const char* event) const {
    std::vector<std::string> out;
    // An event without an action is listed as "?", so it still counts and cannot slip past a
    // comparison.
    for (const auto* e : Events(event)) out.push_back(Param(*e, "action").value_or("?"));
    return out;
  }
};

TEST_F(BoosterWindowsTest, TheGetWindowGrantsOneUnitByVideoOrCoinsAndStaysWhenNothingCame) {
  // `result` and `rewarded` are separate since a video reports them through two callbacks, the
  // reward first. The rows for coins use neither. The unit costs 100 coins: 100 buys one and
  // leaves 0, while 99 buys nothing, stays untouched and opens the shop.
  struct Case {
    const char* name;
    bool video;
    Result result;
    bool rewarded;
    int coins;
    int unitsAfter;
    int coinsAfter;
    bool stays;
    bool noConnection;
    bool shop;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"video watched", true, Result::Finished, true, 0, 1, 0, false, false, false, {"get_extra_hint"}},
      {"video offline", true, Result::NoInternet, false, 0, 0, 0, true, true, false, {}},
      {"videos off", true, Result::DisabledVideo, false, 0, 0, 0, true, true, false, {}},
      {"video cancelled", true, Result::Canceled, false, 0, 0, 0, true, false, false, {}},
      {"coins enough", false, Result::Finished, false, 100, 1, 0, false, false, false, {"buy_extra_hint"}},
      {"coins short", false, Result::Finished, false, 99, 0, 99, true, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one level, so windows, events, videos, interstitials and counts are all
    // reset, or a row would see what the last one left.
    Windows().CloseAll(true);
    Run(0.5f);
    backend.events.clear();
    ads.videos.clear();
    ads.interstitials.clear();
    SetUnits(CurrencyType::Back, 0);
    SetUnits(CurrencyType::Coin, c.coins);
    // Chooses between video and coins, so it is set before the window opens; the icon is checked
    // right after that.
    Remote(RemoteKey::ads_on_rewarded_buttons, c.video ? "1" : "0");
    GetBackWindow& get = OpenGet();
    EXPECT_EQ(get.IsRewardButtonsCached(), c.video);
    EXPECT_EQ(get.GetParts().adIcon->ActiveSelf(), c.video);
    EXPECT_EQ(get.GetParts().ticketIcon->ActiveSelf(), !c.video);
    get.GetParts().getButton->Press();
    if (c.video) {
      ASSERT_EQ(ads.videos.size(), 1u);
      EXPECT_EQ(ads.videos[0].placement, Placement::get_extra_hint);
      EXPECT_FALSE(get.GetParts().getButton->IsInteractable()) << "waiting for the video";
      ads.Finish(c.result, c.rewarded);
    }
    Run(0.5f);
    EXPECT_EQ(Units(CurrencyType::Back), c.unitsAfter);
    EXPECT_EQ(Units(CurrencyType::Coin), c.coinsAfter);
    EXPECT_EQ(Windows().IsOpened<GetBackWindow>(), c.stays);
    EXPECT_EQ(Windows().IsOpened<NoConnectionWindow>(), c.noConnection);
    EXPECT_EQ(Windows().IsOpened<ShopWindow>(), c.shop);
    // The button must be usable again after each outcome, including those that closed the window.
    // The window object is still read here, so closing must not destroy it.
    EXPECT_TRUE(get.GetParts().getButton->IsInteractable());
    EXPECT_EQ(Actions("app_game_booster_action"), c.actions);
    EXPECT_TRUE(ads.interstitials.empty()) << "a grant closes without an interstitial";
  }
}

// The video is left unanswered and the interstitial is held open, so closing can be looked at
// halfway. The second back must add neither an interstitial nor a second cancel event, and the
// window stays until the held callback runs.
TEST_F(BoosterWindowsTest, ClosingTheGetWindowWithoutAGrantCancelsAWaitAndAsksForAnInterstitialOnce) {
  SetUnits(CurrencyType::Back, 0);
  ads.closeAtOnce = false;
  GetBackWindow& get = OpenGet();
  get.GetParts().getButton->Press();
  ASSERT_EQ(ads.videos.size(), 1u);
  get.OnBack();
  get.OnBack();  // a second back while the interstitial runs
  EXPECT_EQ(ads.interstitials, (std::vector<Placement>{Placement::extra_hints}));
  EXPECT_EQ(Actions("app_game_booster_action"), (std::vector<std::string>{"cancel"}));
  EXPECT_TRUE(Windows().IsOpened<GetBackWindow>()) << "closes when the interstitial ends";
  ASSERT_EQ(ads.closes.size(), 1u);
  ads.closes[0]();
  Run(0.5f);
  EXPECT_FALSE(Windows().IsOpened<GetBackWindow>());
  EXPECT_EQ(Units(CurrencyType::Back), 0);
}

TEST_F(BoosterWindowsTest, PackButtonsShowCountsPricesAndASaleOnlyWhereTheOldPriceIsHigher) {
  auto* window = Windows().OpenWindow<BuyExtraHintsWindow>();
  ASSERT_NE(window, nullptr);
  const auto& parts = window->GetParts();
  ASSERT_EQ(parts.buttons.size(), 3u);
  // The saving shown is worked out from the prices: 66 less than 660 is 10 percent. Pack and
  // button are matched by index, and a button with no pack is hidden.
  window->Initialize(CurrencyType::Hint, {Pack{3, 198, 0}, Pack{10, 594, 660}}, nullptr);
  EXPECT_EQ(Events("app_extra_hints_shown").size(), 1u);
  EXPECT_FALSE(parts.buttons[2].MainTransform->ActiveSelf()) << "two packs, three buttons";
  const auto& first = parts.buttons[0];
  const auto& second = parts.buttons[1];
  EXPECT_EQ(first.BoosterCountText->Text(), "x 3");
  EXPECT_EQ(first.PriceText->Text(), "198");
  EXPECT_FALSE(first.SaleGo->ActiveSelf());
  EXPECT_FALSE(first.OldPriceGo->ActiveSelf());
  // The buy button sits at a different height when an old price is shown, so the layout has to
  // follow the sale as well.
  EXPECT_FLOAT_EQ(first.ButtonTransform->AnchoredPosition().y, parts.yButtonWithoutOldPricePos);
  EXPECT_EQ(second.SaleText->Text(), "-10%");
  EXPECT_EQ(second.OldPriceText->Text(), "660");
  EXPECT_TRUE(second.SaleGo->ActiveSelf());
  EXPECT_TRUE(second.OldPriceGo->ActiveSelf());
  EXPECT_FLOAT_EQ(second.ButtonTransform->AnchoredPosition().y, parts.yButtonWithOldPricePos);
  EXPECT_EQ(first.Icon->GetSprite(), parts.icons.at(CurrencyType::Hint));
  // A remote list whose old price is below the price shows no saving at all.
  window->Initialize(CurrencyType::Hint, {Pack{3, 198, 150}}, nullptr);
  // The second call reuses the same buttons, so Initialize has to hide what an earlier list had
  // shown: the second button was visible a moment ago and has no pack now.
  EXPECT_FALSE(first.SaleGo->ActiveSelf());
  EXPECT_FALSE(first.OldPriceGo->ActiveSelf());
  EXPECT_FALSE(second.MainTransform->ActiveSelf());
}

// Both ways out of the window, each from no undo units and 130 coins. Asking for an undo with none
// left opens the pack window; closing it without buying leads to the get window, while a purchase
// closes it and opens nothing more.
TEST_F(BoosterWindowsTest, ThePackWindowSellsForCoinsOrHandsOverToTheGetWindowWhenClosed) {
  SetUnits(CurrencyType::Back, 0);
  SetUnits(CurrencyType::Coin, 130);
  level->BackTile();
  Run(0.5f);
  auto* packs = Windows().GetWindow<BuyExtraHintsWindow>();
  ASSERT_TRUE(Windows().IsOpened<BuyExtraHintsWindow>());
  packs->GetParts().buttons[1].Button->Press();  // 10 for 360: too dear
  Run(0.5f);
  EXPECT_TRUE(Windows().IsOpened<ShopWindow>());
  EXPECT_EQ(Units(CurrencyType::Coin), 130);
  // Closes the shop that had opened on top, so that the back press below acts on the pack window.
  Windows().CloseLast();
  Run(0.5f);
  packs->OnBack();
  Run(0.5f);
  EXPECT_FALSE(Windows().IsOpened<BuyExtraHintsWindow>());
  EXPECT_TRUE(Windows().IsOpened<GetBackWindow>()) << "closed without a purchase";
  const auto closed = Events("app_extra_hints_action");
  // Only one event: the press on the pack that was too dear reported no action, and the one
  // recorded comes from closing.
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(Param(*closed[0], "action"), "close_store");
  EXPECT_EQ(Param(*closed[0], "type"), "none");
  EXPECT_EQ(Param(*closed[0], "count"), "0");

  Windows().CloseAll(true);
  Run(0.5f);
  backend.events.clear();
  level->BackTile();
  Run(0.5f);
  // 130 coins less 120 leave 10. The pointer from the first half is used again, as reopening shows
  // the same window object.
  packs->GetParts().buttons[0].Button->Press();  // 3 for 120
  Run(0.5f);
  EXPECT_EQ(Units(CurrencyType::Back), 3);
  EXPECT_EQ(Units(CurrencyType::Coin), 10);
  EXPECT_FALSE(Windows().IsOpened<BuyExtraHintsWindow>());
  EXPECT_FALSE(Windows().IsOpened<GetBackWindow>());
  const auto bought = Events("app_extra_hints_action");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(Param(*bought[0], "action"), "buy");
  EXPECT_EQ(Param(*bought[0], "count"), "3");
  EXPECT_EQ(Param(*bought[0], "type"), "undo");
}

// The label is held by reference and read straight after each wallet change, with no frame run
// between, so the count has to be updated within the change itself: 2 and 3 more make 5, one spent
// leaves 4.
TEST_F(BoosterWindowsTest, TheWindowsCountOfTheBoosterFollowsTheWallet) {
  SetUnits(CurrencyType::Back, 2);
  SetUnits(CurrencyType::Hint, 5);
  GetBackWindow& get = OpenGet();
  ASSERT_NE(get.GetParts().owned, nullptr);
  const engine::Label& back = get.GetParts().owned->Text();
  EXPECT_EQ(back.Text(), "2");
  wallet.AddCurrencyCount(CurrencyType::Back, 3, false);
  EXPECT_EQ(back.Text(), "5");
  ASSERT_TRUE(wallet.UseCurrencyCount(CurrencyType::Back, 1));
  EXPECT_EQ(back.Text(), "4");
  wallet.AddCurrencyCount(CurrencyType::Hint, 1, false);
  EXPECT_EQ(back.Text(), "4") << "another booster's change leaves it";

  // The pack window counts the booster it sells this time.
  auto* packs = Windows().OpenWindow<BuyExtraHintsWindow>();
  ASSERT_NE(packs, nullptr);
  Run(0.5f);
  ASSERT_NE(packs->GetParts().owned, nullptr);
  const engine::Label& owned = packs->GetParts().owned->Text();
  packs->Initialize(CurrencyType::Hint, {Pack{3, 198, 0}}, nullptr);
  EXPECT_EQ(owned.Text(), "6");
  // Setting the count outright must reach the label too, not only adding and spending.
  SetUnits(CurrencyType::Hint, 9);
  EXPECT_EQ(owned.Text(), "9");
  wallet.AddCurrencyCount(CurrencyType::Back, 1, false);
  EXPECT_EQ(owned.Text(), "9");
  // A new Initialize moves the label to another booster: undo stands at 4 plus 1, so 5. The get
  // window's label, opened earlier, has kept up with the same wallet.
  packs->Initialize(CurrencyType::Back, {Pack{3, 120, 0}}, nullptr);
  EXPECT_EQ(owned.Text(), "5");
  EXPECT_EQ(back.Text(), "5");
}

// What was earned is remembered from one opening to the next. The first closing asks for an
// interstitial; after the watched video a third opening can be closed with no further one, and the
// list stays at 1.
TEST_F(BoosterWindowsTest, TheEighthCellWindowAsksForAnInterstitialUntilTheCellWasEarned) {
  int opened = 0;
  auto open = [&] {
    auto* w = Windows().OpenWindow<AdditionalCellWindow>();
    EXPECT_NE(w, nullptr);
    // The callback is the level's side of the deal: it runs once for the watched video and not for
    // a closing. The counter is captured by reference and so must outlive the window's use of it.
    w->Initialize([&opened] { ++opened; });
    Run(0.5f);
    return w;
  };
  AdditionalCellWindow* w = open();
  w->OnBack();
  Run(0.5f);
  EXPECT_EQ(ads.interstitials, (std::vector<Placement>{Placement::extra_cell}));
  w = open();
  w->GetParts().getButton->Press();
  ASSERT_EQ(ads.videos.size(), 1u);
  EXPECT_EQ(ads.videos[0].placement, Placement::get_extra_cell);
  ads.Finish(Result::Finished, true);
  Run(0.5f);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(Windows().IsOpened<AdditionalCellWindow>());
  EXPECT_EQ(Events("app_eighth_tile_open").size(), 1u);
  // Two for the two openings so far, although the button was pressed only once.
  EXPECT_EQ(Events("app_eighth_tile_tap").size(), 2u);
  w = open();
  w->OnBack();
  Run(0.5f);
  EXPECT_EQ(ads.interstitials.size(), 1u) << "once earned, a closing asks for nothing";
  EXPECT_EQ(opened, 1);
}

// When videos are off, this window answers with an info toast, where the get window opens the
// no-connection window. It stays open and unwatched, so the player can try again.
TEST_F(BoosterWindowsTest, TheEighthCellWindowExplainsAMissingVideo) {
  auto* w = Windows().OpenWindow<AdditionalCellWindow>();
  ASSERT_NE(w, nullptr);
  w->Initialize([] {});
  w->GetParts().getButton->Press();
  // Finish answers the last recorded video without checking that there is one, so the press above
  // must have asked for it.
  ads.Finish(Result::DisabledVideo, false);
  Run(0.5f);
  EXPECT_TRUE(Windows().IsOpened<ToastInfoWindow>());
  EXPECT_TRUE(Windows().IsOpened<AdditionalCellWindow>());
  EXPECT_FALSE(w->IsWatched());
}

}  // namespace
