// The premium offer over the shipped designs (copied into a data folder of the test's own), the
// store's scriptable fake and a manual clock: when it shows on the home page, the figures of its
// window, a purchase granted once with its success window, a cancelled one, a purchase the store
// brings back after a restart, a design change while the window is open, and the offer's identity.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "shop/offers/CustomOfferWindow.h"
#include "shop/offers/OfferTemplates.h"
#include "shop/premium/CustomOfferManager.h"
#include "shop/window/TicketInfoWindow.h"
#include "tests/shop/window/ShopFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace shop_test;
using PremiumOffer::CustomOfferInfo;
using PremiumOffer::CustomOfferManager;
using Windows::Custom::CustomOfferWindow;

// Runs the offer manager against a fake store, remote settings held in memory and a private data
// folder. A test sets the offer's text and calls UpdateView to bring it into force, then shows it
// either by the launch signal or directly through ShowNow. Purchases go through the fake store and
// come back to the manager, which grants the rewards to the wallet. Consent, page and session are
// plain fixture fields that the manager reads through callbacks, while the showing counters live
// in the player preferences. The last two tests check the offer record alone.
const std::string kPremium = "zendalo.offer.premium";

// A folder for one test, removed with everything in it at the end. The process id and a random
// number in its name keep parallel or repeated runs from sharing files.
struct DataFolder {
  fs::path path;
  DataFolder() {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    path = fs::path(base ? base : fs::temp_directory_path()) /
           ("premium-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~DataFolder() {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, which matters because
    // an exception leaving a destructor would end the program.
    fs::remove_all(path, ec);
  }
};

// An offer that shows: from session 2, every 3rd session, up to 2 showings.
std::string Offer(const std::string& extra = "") {
  // The extra text must start with a comma, as it is added after the last field. A field repeated
  // there replaces the one above, because the parser keeps the last value of a duplicate key.
  return R"({"id_design": "lumenfall_girl", "id_inn_app": "zendalo.offer.premium", "inn_app_alias": "girl_a",
    "default_price": 14.99, "price_bonus": 1.66, "price_sale": 0, "session_start": 2, "session_repeat": 3,
    "shown_count": 1, "reward_coin": 500, "reward_undo": 10, "reward_hint": 20, "reward_shuffle": 30)" +
         extra + "}";
}

class CustomOfferTest : public ShopFixture {
 protected:
  // Uses folder.path, so folder has to stay declared before files; members are built in that order
  // and destroyed in reverse, which also keeps the folder on disk until files is gone.
  CustomOfferTest() : files((folder.path / "data").string(), ZENDALO_RESOURCES_DIR) {
    OfferTemplates::Register(registry, tweens);
    files.Initialize();  // copies the built-in designs
    env.Remote("custom_offer", Offer());
    // Multiplies the coins only: 500 becomes 1000 in the window and the wallet, while undos, hints
    // and shuffles keep their numbers.
    env.Remote("reward_delta_other", "2");
    Make();
  }
  void Make() {
    // Destroys the old manager before the new one is built, so two never exist at once. The
    // preferences and files remain, which makes a second call act as a restart.
    offers.reset();
    // The callbacks read the fixture's fields when called, so a test can change consent, home or
    // session without building the manager again.
    offers = std::make_unique<CustomOfferManager>(CustomOfferManager::Deps{
        files, routines, wallet, bus, analytics.get(), [this] { return consent; }, [this] { return home; },
        [this] { return session; }});
    // The store is given a plain pointer, so it must be set again after each new manager.
    store->SetCustomOffer(offers.get());
    offers->SetWindowsManager(wm);
    offers->SetShopConfig(&config);
    offers->Initialize();
  }
  // Routine time and window animations together.
  void Pass(double seconds) {
    // Alternates small steps of both clocks, so a window opened by a routine also gets the frames
    // it needs to finish its animation.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      Run(0.1);
      Frames(6);
    }
  }
  size_t Sent(const std::string& name) const {
    size_t n = 0;
    for (const std::string& e : BackendNames()) n += e == name;
    return n;
  }
  // Null both when no window is open and when the front window is of another type.
  CustomOfferWindow* Shown() { return wm->Front() ? dynamic_cast<CustomOfferWindow*>(wm->Front()) : nullptr; }
  CustomOfferWindow& ShowNow() {
    // Passing true shows the offer even when its session rule would refuse: in session 2 with
    // nothing shown yet, IsNeedToShow is false.
    offers->TryShowCustom(true);
    // Outlasts the two-second wait, with time left for the opening.
    Pass(2.5);
    EXPECT_NE(Shown(), nullptr);
    return *Shown();
  }

  DataFolder folder;
  FileManagerDesktop files;
  std::unique_ptr<CustomOfferManager> offers;
  bool consent = true, home = true;
  int session = 2;
};

TEST_F(CustomOfferTest, ItShowsFromItsFirstSessionEveryRepeatUpToItsLimitAndNeverOnceBought) {
  struct Case {
    const char* name;
    std::string offer;
    int session, lastShown, shownCount;
    bool bought, show;
  };
  // Three conditions must hold together for an offer not yet bought: the session has reached
  // session_start, the sessions since the last showing are a multiple of the repeat, and the
  // stored count is not above shown_count. With a repeat of 3, session 7 after 4 passes and
  // session 6 after 4 does not. With a limit of 1, counts 0 and 1 pass and 2 does not.
  const Case cases[] = {
      {"before the first session", Offer(), 1, 0, 0, false, false},
      {"the first session", Offer(), 2, 0, 0, false, false},  // 2 - 0 is no multiple of 3
      {"a multiple of the repeat", Offer(), 3, 0, 0, false, true},
      {"three sessions after the last", Offer(), 7, 4, 1, false, true},
      {"two sessions after the last", Offer(), 6, 4, 1, false, false},
      {"the limit reached", Offer(), 7, 4, 2, false, false},
      {"bought", Offer(), 3, 0, 0, true, false},
      {"a negative repeat acts as its size", Offer(R"(, "session_repeat": -3, "id_design": "x")"), 3, 0, 0, false, true},
      {"a repeat of 0 counts as 1", Offer(R"(, "session_repeat": 0, "id_design": "y")"), 5, 4, 0, false, true},
      {"-1 never shows", Offer(R"(, "shown_count": -1, "id_design": "z")"), 3, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.Remote("custom_offer", c.offer);
    offers->UpdateView();
    ASSERT_TRUE(offers->Offer());
    session = c.session;
    // Written after UpdateView, because a new offer identity resets the counters and would wipe
    // values set earlier.
    engine::PlayerPrefs::SetInt(PremiumOffer::LastSessionShownKey, c.lastShown);
    engine::PlayerPrefs::SetInt(PremiumOffer::ShownCountKey, c.shownCount);
    // Bought is stored by the alias, which all rows share, so the 0 also clears the mark left by
    // the bought row.
    engine::PlayerPrefs::SetInt(std::string(PremiumOffer::BoughtPrefix) + "girl_a", c.bought ? 1 : 0);
    EXPECT_EQ(offers->IsNeedToShow(), c.show);
  }
}

TEST_F(CustomOfferTest, TheHomePageShowsItTwoSecondsAfterTheLaunchWhenNothingStandsInTheWay) {
  // Session 3 satisfies the repeat of 3 counted from 0, so in each row only the listed conditions
  // can stop the showing.
  session = 3;
  struct Case {
    const char* name;
    bool consent, home, windowOpen, show;
  };
  // The row that shows must stay last: it stores a count and a session, and the other rows expect
  // both to be 0.
  const Case cases[] = {
      {"no consent", false, true, false, false},
      {"not on the home page", true, false, false, false},
      {"a window open", true, true, true, false},
      {"all clear", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    consent = c.consent;
    home = c.home;
    if (c.windowOpen) wm->OpenWindow<TicketInfoWindow>();
    Frames(30);
    bus.Fire(AppLaunchedSignal{});
    // The two checks lie on either side of the two-second wait, at 1.5 and 2.5 seconds.
    Pass(1.5);
    EXPECT_EQ(Shown(), nullptr) << "not before the wait";
    Pass(1);
    EXPECT_EQ(Shown() != nullptr, c.show);
    EXPECT_EQ(CustomOfferManager::ShownCount(), c.show ? 1 : 0);
    EXPECT_EQ(CustomOfferManager::LastSessionShown(), c.show ? 3 : 0);
    wm->CloseAllFast();
    Frames(10);
  }
  EXPECT_EQ(Sent("app_custom_offer_shown"), 1u);
  // A window that opens during the wait stops the showing.
  engine::PlayerPrefs::SetInt(PremiumOffer::ShownCountKey, 0);
  // Three sessions after the showing in session 3, so the offer is due again and only the opened
  // window can hold it back.
  session = 6;
  bus.Fire(AppLaunchedSignal{});
  Pass(1);
  wm->OpenWindow<TicketInfoWindow>();
  Pass(2);
  EXPECT_EQ(Shown(), nullptr);
  EXPECT_EQ(CustomOfferManager::ShownCount(), 0);
}

TEST_F(CustomOfferTest, TheWindowShowsThePriceTheBonusOrSaleTheOldPriceAndTheRewards) {
  fake.ReportProducts({{kPremium, "$14.99"}});
  struct Case {
    const char* terms;
    std::string sale;  // empty: hidden
    std::string old;   // empty: hidden
  };
  // The old price is worked out from 14.99. A bonus of 1.66 gives 14.99 * 2.66 = 39.87, shown as
  // $40. A sale of 0.5 gives 14.99 / 0.5 = 29.98, shown as $30, and 0.07 gives 14.99 / 0.93 =
  // 16.12, shown as $16. A full sale would divide by zero, so no old price is shown, and with
  // neither term both labels are hidden.
  const Case cases[] = {
      {R"(, "price_bonus": 1.66)", "166", "$40"},
      {R"(, "price_bonus": 0, "price_sale": 0.5)", "50", "$30"},
      {R"(, "price_bonus": 0, "price_sale": 0.07)", "7", "$16"},
      {R"(, "price_bonus": 0, "price_sale": 1)", "100", ""},
      {R"(, "price_bonus": 0, "price_sale": 0)", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terms);
    // A change of the terms alone keeps the offer in force: a new design name makes it new.
    env.Remote("custom_offer", Offer(std::string(c.terms) + R"(, "session_start": )" + std::to_string(100 + (&c - cases))));
    // The row's index makes session_start run from 100 to 104. It is part of the offer's identity,
    // so each row takes effect as a new offer.
    offers->UpdateView();
    CustomOfferWindow& w = ShowNow();
    const auto& p = w.GetParts();
    ASSERT_FALSE(p.pricesText.empty());
    EXPECT_EQ(p.pricesText[0]->Text(), "$14.99");
    EXPECT_EQ(p.saleText->GetNode().ActiveSelf(), !c.sale.empty());
    if (!c.sale.empty()) {
      EXPECT_EQ(p.saleText->Text(), c.sale);
    }
    ASSERT_FALSE(p.oldPricesText.empty());
    EXPECT_EQ(p.oldPricesText[0]->GetNode().ActiveSelf(), !c.old.empty());
    if (!c.old.empty()) {
      EXPECT_EQ(p.oldPricesText[0]->Text(), c.old);
    }
    EXPECT_EQ(p.coinsText->Text(), "1000");
    EXPECT_EQ(p.undoText->Text(), "10");
    EXPECT_EQ(p.hintText->Text(), "20");
    EXPECT_EQ(p.shuffleText->Text(), "30");
    // Closes the window and lets it finish, so the next row starts with nothing open.
    w.OnBack();
    Pass(1);
  }
}

TEST_F(CustomOfferTest, ABoughtOfferGrantsOnceShowsItsSuccessWindowAndNeverShowsAgain) {
  const int coins = Coins(), undos = wallet.GetCurrencyCount(CurrencyType::Back);
  CustomOfferWindow& w = ShowNow();
  w.GetParts().buyPackButton->Press();
  ASSERT_EQ(fake.bought, (std::vector<std::string>{kPremium}));
  // The purchase is reported before the flow ends, the order in which the manager must remember
  // the success until the offer's window has closed.
  fake.Complete(kPremium);
  fake.EndFlow();  // the flow's end closes the offer; then the success window
  Pass(1.5);
  ASSERT_TRUE(wm->Front() && wm->Front()->WindowKey() == InAppSuccessPack::WindowName);
  auto* success = static_cast<InAppSuccessPack*>(wm->Front());
  // The label groups thousands with a space, so 1000 coins read as x1 000.
  EXPECT_EQ(success->GetParts().coins->Text(), "x1 000");
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Back), undos + 10);
  EXPECT_TRUE(offers->IsBought());
  EXPECT_FALSE(offers->IsNeedToShow());
  // An empty pending list means the purchase was acknowledged; otherwise the store would bring it
  // back.
  EXPECT_TRUE(fake.pending.empty());
  EXPECT_EQ(Sent("app_custom_offer_action"), 1u);
  // A cancelled purchase of a later offer closes its window with nothing granted.
  success->OnBack();
  Pass(1);
  // The new alias matters as much as the new session: bought is kept by alias, so with girl_a this
  // offer would already count as bought.
  env.Remote("custom_offer", Offer(R"(, "inn_app_alias": "girl_b", "session_start": 50)"));
  offers->UpdateView();
  CustomOfferWindow& again = ShowNow();
  again.GetParts().buyPackButton->Press();
  fake.Fail(kPremium, sdk::PurchaseFailure::Cancelled);
  fake.EndFlow();
  Pass(1.5);
  EXPECT_EQ(wm->Front(), nullptr);
  EXPECT_EQ(Coins(), coins + 1000);
  EXPECT_FALSE(offers->IsBought());
}

// After a restart nobody has shown the offer: a purchase the store brings back is granted from
// the offer in force; one of a product no longer offered stays pending and is not acknowledged.
TEST_F(CustomOfferTest, APurchaseBroughtBackAfterARestartIsGrantedFromTheOfferInForce) {
  Make();  // the restart
  const int hints = wallet.GetCurrencyCount(CurrencyType::Hint);
  // Completed without a press on the buy button, as happens when the store returns an unfinished
  // purchase.
  fake.Complete(kPremium);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), hints + 20);
  EXPECT_TRUE(offers->IsBought());
  EXPECT_TRUE(fake.pending.empty());
  fake.Complete("zendalo.offer.premium_old");
  // The unknown product stays in the store's list and the hints do not move, so nothing is lost or
  // granted by mistake.
  EXPECT_EQ(fake.pending.size(), 1u);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), hints + 20);
}

TEST_F(CustomOfferTest, ADesignChangeWaitsForTheOpenWindowAndAMissingDesignShowsNothing) {
  ASSERT_TRUE(offers->HasDesign());
  EXPECT_EQ(offers->LoadedDesign(), "lumenfall_girl");
  CustomOfferWindow& w = ShowNow();
  // The identity changes at once, with the stored design name and the counters, but the loaded
  // design is held back so the open window keeps its resources.
  env.Remote("custom_offer", Offer(R"(, "id_design": "lumenfall_girl_light")"));
  offers->UpdateView();
  EXPECT_EQ(offers->LoadedDesign(), "lumenfall_girl") << "not while its window is open";
  EXPECT_EQ(CustomOfferManager::LastCustomOfferDesign(), "lumenfall_girl_light");
  EXPECT_EQ(CustomOfferManager::ShownCount(), 0) << "the counters belong to the new design";
  w.OnBack();
  Pass(1);
  // Closing the window is what lets the waiting design load; no second UpdateView is needed.
  EXPECT_EQ(offers->LoadedDesign(), "lumenfall_girl_light");
  EXPECT_TRUE(offers->HasDesign());
  CustomOfferWindow& light = ShowNow();
  EXPECT_NE(&light, &w) << "a new window for the new design";
  light.OnBack();
  Pass(1);
  env.Remote("custom_offer", Offer(R"(, "id_design": "no_such_design")"));
  offers->UpdateView();
  EXPECT_FALSE(offers->HasDesign());
  // Even a forced showing is refused without a design, as there is nothing to build the window
  // from.
  offers->TryShowCustom(true);
  Pass(2.5);
  EXPECT_EQ(Shown(), nullptr);
}

TEST(CustomOfferInfoTest, TheIdentityIsDesignProductSessionsAndLimitAndTheHashFollowsIt) {
  CustomOfferInfo a;
  a.DesignId = "d";
  a.InnAppId = "p";
  a.SessionStart = 1;
  a.SessionRepeat = 2;
  a.ShownCount = 3;
  CustomOfferInfo samePrice = a;
  // Price and rewards are outside the identity, so changing them must leave both equality and the
  // hash untouched.
  samePrice.DefaultPrice = 9;
  samePrice.RewardCoin = 7;
  EXPECT_TRUE(a.Equals(samePrice));
  EXPECT_EQ(a.GetHashCode(), samePrice.GetHashCode());
  // The plus signs turn the lambdas into plain function pointers, giving the list a single element
  // type. Each one changes one field of the identity.
  for (auto change : {+[](CustomOfferInfo& o) { o.DesignId = "e"; }, +[](CustomOfferInfo& o) { o.InnAppId = "q"; },
                      +[](CustomOfferInfo& o) { o.SessionStart = 4; }, +[](CustomOfferInfo& o) { o.SessionRepeat = 5; },
                      +[](CustomOfferInfo& o) { o.ShownCount = 6; }}) {
    CustomOfferInfo b = a;
    change(b);
    EXPECT_FALSE(a.Equals(b));
    // Unequal offers may share a hash in general; this only fixes that these five changes do not
    // collide.
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
  }
  // h = h * 397 ^ next from the design's hash, wrapping: an empty design and product hash to 0.
  CustomOfferInfo empty;
  empty.SessionStart = 1;
  empty.SessionRepeat = 2;
  empty.ShownCount = 3;
  // Multiplication binds tighter than ^, so the steps are 0, 0, 1, then 397 ^ 2 = 399, and 399 *
  // 397 = 158403, which ^ 3 turns into 158400.
  EXPECT_EQ(empty.GetHashCode(), ((((0 * 397) ^ 0) * 397 ^ 1) * 397 ^ 2) * 397 ^ 3);
}

TEST(CustomOfferInfoTest, CoinsStayWithinRangeAndBadNumbersAreRefused) {
  CustomOfferInfo o;
  o.RewardCoin = 500;
  EXPECT_EQ(o.Coins(2), 1000);
  // 500 * 1e12 is far beyond an int, so the result stops at the largest int; converting such a
  // double directly would be undefined. Negative and NaN factors give 0.
  EXPECT_EQ(o.Coins(1e12), 2147483647);
  EXPECT_EQ(o.Coins(-1), 0);
  EXPECT_EQ(o.Coins(std::nan("")), 0);
  // Covers a number too large for an int, a text, an array in place of a number, and a document
  // that is not an object. Each must throw rather than leave a half-read offer in use.
  for (const char* text : {R"({"reward_coin": 1e20})", R"({"session_start": "x"})", R"({"price_bonus": [1]})", "[]"}) {
    CustomOfferInfo parsed;
    EXPECT_THROW(nlohmann::json::parse(text).get_to(parsed), std::exception) << text;
  }
}

}  // namespace
