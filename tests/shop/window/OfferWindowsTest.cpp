// The booster offers sold outside the shop over their real templates and the store: the special
// offer's contents and price, the booster pack's slots and start angle, a purchase followed by
// its success window and the opener's close action run once, and a cancelled one closing at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/GradientEffect.h"
#include "shop/bonuses/CompletedDailyBonusWindow.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "shop/offers/IAPPanel.h"
#include "shop/offers/OfferTemplates.h"
#include "shop/offers/OfferWindows.h"
#include "tests/shop/window/ShopFixture.h"

namespace {

using namespace shop_test;
using Shop::PurchaseType;

class OfferWindowsTest : public ShopFixture {
 protected:
  OfferWindowsTest() { OfferTemplates::Register(registry, tweens); }
  template <class W>
  W& OpenOffer() {
    store->SaveOffersData();  // the records from the remote values set by the test
    W* w = wm->OpenWindow<W>();
    EXPECT_NE(w, nullptr);
    w->Initialize([this] { ++closedCalls; });
    Frames(150);  // the slide and the reveal: 2 s
    return *w;
  }
  std::string FrontName() { return wm->Front() ? wm->Front()->WindowKey() : ""; }
  static std::vector<bool> Shown(const Shop::BoosterSlots& s) {
    return {s.boostSwitch.root->ActiveSelf(), s.boostUndo.root->ActiveSelf(), s.boostHint.root->ActiveSelf(),
            s.boostShuffle.root->ActiveSelf()};
  }
  int closedCalls = 0;
};

TEST_F(OfferWindowsTest, TheSpecialOfferShowsItsBoostersCoinsAndPriceAndHidesEmptyItems) {
  struct Case {
    int switchLevel, hints;
    std::vector<bool> shown;
  };
  const Case cases[] = {{4, 3, {true, true, true, true}}, {-1, 3, {false, true, true, true}}, {4, 0, {true, true, false, true}}};
  fake.ReportProducts({{"zendalo.offer.boosters_session", "1,99 €"}});
  for (const Case& c : cases) {
    env.Remote("booster_switch_lvl", std::to_string(c.switchLevel));
    env.Remote("boosters_session_hint", std::to_string(c.hints));
    SpecialOfferWindow& w = OpenOffer<SpecialOfferWindow>();
    const auto& p = w.GetParts();
    EXPECT_EQ(Shown(p.boosters), c.shown);
    EXPECT_EQ(p.boosters.boostUndo.count->Text(), "3");
    EXPECT_EQ(p.tickets.count->Text(), "300");
    EXPECT_EQ(p.costText->Text(), "1.99 €");
    EXPECT_FLOAT_EQ(p.priceGroup->Alpha(), 1);  // the reveal has played
    w.OnBack();
    Frames(60);
  }
  EXPECT_EQ(closedCalls, 3);
}

TEST_F(OfferWindowsTest, ABoughtSpecialOfferShowsItsSuccessWindowThenRunsTheCloseActionOnce) {
  SpecialOfferWindow& w = OpenOffer<SpecialOfferWindow>();
  const int coins = Coins(), hints = wallet.GetCurrencyCount(CurrencyType::Hint);
  w.GetParts().buyPackButton->Press();
  fake.Complete("zendalo.offer.boosters_session");
  fake.EndFlow();  // the flow's end closes the offer
  Frames(90);
  ASSERT_EQ(FrontName(), InAppSuccessPack::WindowName);
  auto* success = static_cast<InAppSuccessPack*>(wm->Front());
  EXPECT_EQ(success->GetParts().coins->Text(), "x300");
  int shown = 0;
  for (engine::Image* image : success->GetParts().rewards.Images) shown += image && image->GetNode().ActiveSelf();
  EXPECT_EQ(shown, 4);
  EXPECT_EQ(Coins(), coins + 300);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), hints + 3);
  EXPECT_EQ(closedCalls, 0);
  success->OnBack();
  Frames(60);
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(wm->Front(), nullptr);
}

TEST_F(OfferWindowsTest, ACancelledPurchaseClosesTheOfferWithoutASuccessWindow) {
  BoostersOfferWindow& w = OpenOffer<BoostersOfferWindow>();
  w.GetParts().buyPackButton->Press();
  fake.Fail("zendalo.offer.boosters_difficult", sdk::PurchaseFailure::Cancelled);
  fake.EndFlow();
  Frames(60);
  EXPECT_EQ(wm->Front(), nullptr);
  EXPECT_EQ(closedCalls, 1);
  w.OnBack();  // a late back on a closed offer calls nobody
  Frames(30);
  EXPECT_EQ(closedCalls, 1);
}

TEST_F(OfferWindowsTest, TheBoosterPackLeavesOutTheSwitchWhenItIsNotOfferedAndSaysSoInItsSuccessWindow) {
  env.Remote("booster_switch_lvl", "-1");
  BoostersOfferWindow& w = OpenOffer<BoostersOfferWindow>();
  EXPECT_EQ(Shown(w.GetParts().boosters), (std::vector<bool>{false, true, true, true}));
  EXPECT_FLOAT_EQ(w.GetParts().boosters.radialLayout->startAngle, w.GetParts().boosters.radialStartAngles[2]);
  const int switches = wallet.GetCurrencyCount(CurrencyType::Switch);
  w.GetParts().buyPackButton->Press();
  fake.Complete("zendalo.offer.boosters_difficult");
  fake.EndFlow();
  Frames(90);
  ASSERT_EQ(FrontName(), InAppSuccessBoostersOffer::WindowName);
  auto* success = static_cast<InAppSuccessBoostersOffer*>(wm->Front());
  EXPECT_EQ(Shown(success->GetParts().boosters), (std::vector<bool>{false, true, true, true}));
  EXPECT_EQ(success->GetParts().boosters.boostHint.count->Text(), "2");
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Switch), switches);
  success->OnBack();
  Frames(60);
  EXPECT_EQ(closedCalls, 1);
}

}  // namespace

namespace {

// The promotion panel in a host built in code, as the pause window holds it.
class IAPPanelTest : public OfferWindowsTest {
 protected:
  IAPPanelTest() {
    engine::Node* host = ui.CreateRoot("Host");
    engine::Node* n = host->CreateChild("Panel");
    n->SetActive(false);
    panel = n->AddComponent<IAPPanel>();
    IAPPanel::Parts p;
    p.button = n->CreateChild("Buy")->AddComponent<engine::Button>();
    p.icon = n->CreateChild("Icon")->AddComponent<engine::Image>();
    p.iconStars = n->CreateChild("Stars");
    p.titleText = n->CreateChild("Title")->AddComponent<engine::Label>();
    p.openShopButton = n->CreateChild("Shop")->AddComponent<engine::Button>();
    panel->SetParts(p);
    panel->Inject(container);
  }
  void Init(const std::string& list) {
    panel->Initialize(list, [this] { log.push_back("click"); }, [this] { log.push_back("bought"); },
                      [this] { log.push_back("open"); }, [this] { log.push_back("closed"); });
  }
  IAPPanel* panel = nullptr;
  std::vector<std::string> log;
};

TEST_F(IAPPanelTest, ThePanelPromotesTheStarterUntilItIsBoughtThenTheCasualPack) {
  Init("starter,casual,small");
  EXPECT_TRUE(panel->GetNode().ActiveSelf());
  EXPECT_EQ(panel->ProductId(), kStarter);
  EXPECT_TRUE(panel->GetParts().iconStars->ActiveSelf());
  panel->GetParts().button->Press();
  EXPECT_EQ(fake.bought, (std::vector<std::string>{kStarter}));
  fake.Complete(kStarter);
  fake.EndFlow();
  Frames(40);
  ASSERT_EQ(FrontName(), InAppSuccessPack::WindowName);
  wm->Front()->OnBack();  // the store's success window closes: the panel moves on
  Frames(40);
  EXPECT_EQ(panel->ProductId(), kCasual);
  EXPECT_EQ(log, (std::vector<std::string>{"click", "bought"}));
  // The host hides: the panel forgets everything; the next opening starts from the list again.
  panel->Dispose();
  EXPECT_FALSE(panel->GetNode().ActiveSelf());
  EXPECT_EQ(panel->ProductId(), "");
  panel->GetParts().button->Press();
  EXPECT_EQ(fake.bought.size(), 1u);
  Init("starter,casual,small");
  EXPECT_EQ(panel->ProductId(), kCasual);
}

TEST_F(IAPPanelTest, AnEmptyListLeavesThePanelAndAListNamingNothingOnSaleHidesIt) {
  Init("");
  EXPECT_FALSE(panel->GetNode().ActiveSelf());
  EXPECT_EQ(panel->ProductId(), "");
  panel->GetNode().SetActive(true);
  Init("nothing,rewarded_gone");
  EXPECT_FALSE(panel->GetNode().ActiveSelf());
}

TEST_F(IAPPanelTest, TheShopButtonOpensTheShopAndItsCloseReachesTheHost) {
  Init("small");
  panel->GetParts().openShopButton->Press();
  Frames(40);
  ASSERT_EQ(FrontName(), ShopWindow::WindowName);
  EXPECT_EQ(static_cast<ShopWindow*>(wm->Front())->Placement(), "buy_extra_hints");
  wm->Front()->OnBack();
  Frames(40);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "closed"}));
}

}  // namespace

namespace {

// The success window's item slots over the shipped template: the boosters, the doubling ticket
// and chests take the icon's gradient, coins and mini-game tickets keep the plain picture, and a
// hidden slot leaves its gradient off.
TEST_F(OfferWindowsTest, TheSuccessWindowTintsBoostersButNotCoinsOrMiniGameTickets) {
  using C = CurrencyType;
  struct Case {
    std::vector<Shop::ProductReward> rewards;
    std::vector<bool> gradients;  // per slot of the template
  };
  const Case cases[] = {
      {{{C::Back, 1}, {C::Hint, 2}, {C::Shuffle, 3}, {C::Switch, 4}}, {true, true, true, true}},
      {{{C::Coin, 50}, {C::Wheel, 1}, {C::SlotX2, 1}}, {false, false, true, false}},
      {{{C::Memo, 1}, {C::Chest, 1}, {C::Loto, 1}, {C::Card, 1}}, {false, true, false, true}},
  };
  for (const Case& c : cases) {
    auto* w = wm->OpenWindow<InAppSuccessPack>();
    ASSERT_NE(w, nullptr);
    w->Initialize(&config, nullptr, 300, c.rewards, nullptr);
    Frames(30);
    const auto& images = w->GetParts().rewards.Images;
    ASSERT_EQ(images.size(), c.gradients.size());
    std::vector<bool> on;
    for (engine::Image* image : images) {
      auto* gradient = image ? image->GetNode().GetComponent<engine::GradientEffect>() : nullptr;
      ASSERT_NE(gradient, nullptr) << "every slot's icon carries the effect";
      on.push_back(gradient->Enabled());
    }
    EXPECT_EQ(on, c.gradients);
    EXPECT_EQ(w->GetParts().icon->GetNode().GetComponent<engine::GradientEffect>(), nullptr) << "the coins: none";
    w->OnBack();
    Frames(30);
  }
}

// The window no part of the game opens yet: its play button runs the caller's action once and
// closes it; the back key closes it without the action, and a late tap on the closing window
// plays nothing.
TEST_F(OfferWindowsTest, TheCompletedDailyBonusWindowPlaysOnceAndClosesOrJustCloses) {
  int plays = 0;
  auto* w = wm->OpenWindow<CompletedDailyBonusWindow>();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->GetParts().playButton, nullptr);
  w->Initialize([&] { ++plays; });
  Frames(30);
  w->GetParts().playButton->Press();
  w->GetParts().playButton->Press();
  Frames(30);
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(wm->Front(), nullptr);
  w = wm->OpenWindow<CompletedDailyBonusWindow>();
  w->Initialize([&] { ++plays; });
  Frames(30);
  w->OnBack();
  Frames(30);
  w->GetParts().playButton->Press();
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(wm->Front(), nullptr);
}

}  // namespace
