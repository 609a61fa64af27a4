// The popup's openings: what each books (once, or not at all), what it shows, the card and chest
// follow-ups, sequences, one continue per opening and the mini-games panel.
#include <gtest/gtest.h>

#include "rewards/themes/ThemeRewardsView.h"
#include "shell/windows/MessageWindows.h"
#include "tests/rewards/popup/PopupFixture.h"

using namespace popup_test;
using Info = RewardWindow::RewardInfo;

namespace {

// One single opening with its expected outcome. The two count texts are compared exactly, sign
// included. bookedDelta is measured against the balance read just before the opening, so a row
// doesn't depend on what the wallet starts with.
struct GrantCase {
  const char* name;
  bool autoConsume;
  bool isX2;
  CurrencyType type;
  int count;
  int bookedDelta;          // change of the type's balance
  const char* shownFirst;   // the count text at once
  const char* shownLater;   // after the view's x2 delay
  CurrencyType shownType;   // what the popup says it gave
};

class GrantRuleTest : public PopupFixture, public ::testing::WithParamInterface<GrantCase> {};

// The times bracket the x2 delay of the regular view: one frame plus 0.8 s still shows the first
// text, and a further 0.6 s, about 1.42 s in all, must show the second. A view whose delay moves
// outside that span fails here even when the booking is right.
TEST_P(GrantRuleTest, BooksOncePerOpeningAndShowsWhatTheWalletGave) {
  const GrantCase& c = GetParam();
  chests.freeSlots = 1;
  const int before = wallet.GetCurrencyCount(c.type);
  RewardWindow* w = Open();
  ASSERT_NE(w, nullptr);
  w->Initialize(c.type, c.count, nullptr, c.autoConsume, "mg_win_title", "", false, c.isX2);
  Frame();
  EXPECT_EQ(wallet.GetCurrencyCount(c.type) - before, c.bookedDelta);
  EXPECT_EQ(w->CurrentRewardType(), c.shownType);
  EXPECT_EQ(RegularCount(), c.shownFirst);
  Run(0.8f);
  EXPECT_EQ(RegularCount(), c.shownFirst) << "before the x2 delay";
  Run(0.6f);
  EXPECT_EQ(RegularCount(), c.shownLater);
  // Nothing more is booked while the popup shows.
  EXPECT_EQ(wallet.GetCurrencyCount(c.type) - before, c.bookedDelta);
}

// With autoConsume the count is the undoubled amount: 100 coins book 200, and the text climbs from
// +100 to +200. Without it the count is taken as already doubled, so 100 books nothing and climbs
// from +50 to +100. Tickets ignore x2. A card or chest leaves its currency balance alone, since
// the grant goes to the collection or chest service, and it shows +1 even when 5 cards are passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, GrantRuleTest,
    ::testing::Values(
        GrantCase{"CoinX2Booked", true, true, CurrencyType::Coin, 100, 200, "+100", "+200", CurrencyType::Coin},
        GrantCase{"CoinX2AsPassed", false, true, CurrencyType::Coin, 100, 0, "+50", "+100", CurrencyType::Coin},
        GrantCase{"CoinPlain", true, false, CurrencyType::Coin, 100, 100, "+100", "+100", CurrencyType::Coin},
        GrantCase{"TicketsNeverDouble", true, true, CurrencyType::Loto, 2, 2, "+2", "+2", CurrencyType::Loto},
        GrantCase{"CardDrawn", true, true, CurrencyType::Card, 5, 0, "+1", "+1", CurrencyType::Card},
        GrantCase{"ChestMade", true, true, CurrencyType::Chest, 1, 0, "+1", "+1", CurrencyType::Chest}),
    [](const auto& p) { return std::string(p.param.name); });

// The draws and chests are counted straight after Initialize, with no frame between, so the
// booking has to happen inside that call. Asking for 3 cards with x2 still draws one.
TEST_F(PopupFixture, ASingleOpeningDrawsOneCardOrMakesOneChestThroughTheWallet) {
  chests.freeSlots = 1;
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Card, 3, nullptr, true, "mg_win_title", "", false, true);
  EXPECT_EQ(collections.draws, 1);
  Settle();
  wm->CloseLastFast();
  w = Open();
  w->Initialize(CurrencyType::Chest, 1, nullptr, true, "mg_win_title", "", false, true);
  EXPECT_EQ(chests.generated, 1);
  EXPECT_EQ(chests.held.size(), 1u);
}

// The list goes in by reference and comes back rewritten: the card line gets its drawn card, the
// chest line the very chest now held in the slot, and the coin line its doubled count of 200. The
// balance rises by the same 200, so the x2 is applied once to the line and not again at booking.
TEST_F(PopupFixture, AListWithAutoConsumeBooksEachLineOnceAndReplacesTheCallersLines) {
  chests.freeSlots = 1;
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  std::vector<Info> lines{Info(CurrencyType::Card, 1), Info(CurrencyType::Chest, 1), Info(CurrencyType::Coin, 100)};
  RewardWindow* w = Open();
  w->Initialize("Prize", "", lines, nullptr, true, true, true);
  Settle();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].CardInfo, nullptr);
  EXPECT_TRUE(lines[0].IsNewCollection);
  ASSERT_NE(lines[1].ChestInfo, nullptr);
  EXPECT_TRUE(lines[1].IsChestTaken);
  EXPECT_EQ(lines[1].ChestInfo, chests.held.at(0));
  EXPECT_EQ(lines[2].Count, 200);
  EXPECT_TRUE(lines[2].IsX2Used);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin) - coins, 200);
  EXPECT_EQ(collections.draws, 1);
  EXPECT_EQ(chests.generated, 1);
}

// The added log records balance changes of any type, so it also catches a booking that was later
// taken back, which comparing two balances would miss. The x2 flag is on, yet the caller's count
// stays at 100.
TEST_F(PopupFixture, AListWithoutAutoConsumeBooksNothing) {
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  std::vector<Info> lines{Info(CurrencyType::Coin, 100), Info(CurrencyType::Hint, 2)};
  Open()->Initialize("Prize", "", lines, nullptr, false, true, true);
  Settle();
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(lines[0].Count, 100);
}

// Supplies a card whose Collection points at the fixture's own member, so the collection must stay
// alive as long as a popup can show the card.
class FollowUpTest : public PopupFixture {
 public:
  FollowUpTest() {
    collection.Key = "garden";
    card = std::make_shared<Collections::CardInfo>();
    card->Key = "garden_1";
    card->Collection = &collection;
  }
  // The front popup's collection view title, after the opening has played.
  std::string ShownTitle() {
    Settle();
    RewardWindow* w = Front();
    // An empty result means that the front window is no popup or that its collection view is
    // hidden, so a missing follow-up fails the title comparison instead of crashing.
    if (!w || !w->GetParts().collection || !w->GetParts().collection->Base().root->ActiveSelf()) return "";
    const std::string title = w->GetParts().collection->Base().root->Find("Title")->GetComponent<engine::Label>()->Text();
    Tap(ContinueOf(*w->GetParts().collection));
    return title;
  }
  Collections::CollectionInfo collection;
  std::shared_ptr<Collections::CardInfo> card;
};

// The caller's list is gone before the popup closes (the popup keeps its own copy of the lines).
TEST_F(FollowUpTest, ANewCollectionsCardThenAChestWithoutSlotThenCoins) {
  chests.freeSlots = 0;
  auto chest = std::make_shared<ChestInfo>();
  int done = 0;
  RewardWindow* w = Open();
  {
    std::vector<Info> lines{Info(card, true), Info(chest, false), Info(CurrencyType::Coin, 50)};
    w->Initialize("Prize", "", lines, [&] {
      ++done;
      log.push_back("done");
    }, false, true, true);
    lines.assign(3, Info(CurrencyType::Hint, 9));  // what the caller does with its list later changes nothing
  }
  Settle();
  Tap(ContinueOf(*w->GetParts().multiple));
  // A card flagged as opening a new collection gives two popups, the collection first and then the
  // card, which is why ShownTitle is called twice.
  EXPECT_EQ(ShownTitle(), "winscreen_collection_unlocked");
  EXPECT_EQ(ShownTitle(), "winscreen_new_card");
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"drop", "done"}));
  ASSERT_EQ(drops.opened.size(), 1u);
  EXPECT_EQ(drops.opened[0], chest);
  EXPECT_EQ(wm->Depth(), 0u);
}

// Three lines with nothing to follow up: a card line with no drawn card, a chest already taken and
// a chest line whose pointer is null. One continue must then lead straight to the callback.
TEST_F(FollowUpTest, LinesWithoutTheirCardOrChestAndTakenChestsGetNoFollowUp) {
  std::vector<Info> lines{Info(CurrencyType::Card, 1), Info(std::make_shared<ChestInfo>(), true),
                          Info(std::shared_ptr<ChestInfo>(), false)};
  int done = 0;
  RewardWindow* w = Open();
  w->Initialize("Prize", "", lines, [&] { ++done; }, false, true, true);
  Settle();
  Tap(ContinueOf(*w->GetParts().multiple));
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(drops.opened.empty());
  EXPECT_EQ(wm->Depth(), 0u);
  EXPECT_EQ(lines.size(), 3u) << "the caller's list is left as given";
}

TEST_F(PopupFixture, ASingleOpeningsChestWithoutSlotReachesTheDropWindowBeforeTheCallback) {
  chests.freeSlots = 0;
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Chest, 1, [&] { log.push_back("done"); }, true, "mg_win_title", "", false, true);
  Settle();
  // The chest has no slot, but its drop window waits until the player continues.
  EXPECT_TRUE(drops.opened.empty());
  Tap(ContinueOf(*w->GetParts().regular));
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"drop", "done"}));
  EXPECT_EQ(chests.generated, 1);
}

TEST_F(PopupFixture, ASingleOpeningWithAFreeSlotKeepsItsChestAndOpensNoDropWindow) {
  chests.freeSlots = 2;
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Chest, 1, [&] { log.push_back("done"); }, true, "mg_win_title", "", false, true);
  Settle();
  Tap(ContinueOf(*w->GetParts().regular));
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
  EXPECT_EQ(chests.held.size(), 1u);
}

TEST_F(PopupFixture, TwoContinueTapsInOneFrameCloseThePopupOnceAndCallBackOnce) {
  // A window underneath makes a double close visible: if the second tap closed again, the toast
  // would go and the depth would be 0 instead of 1.
  wm->OpenWindow<ToastInfoWindow>();
  Settle();
  int done = 0;
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Coin, 10, [&] { ++done; }, false, "mg_win_title", "", false, false);
  Settle();
  ASSERT_EQ(wm->Depth(), 2u);
  engine::Button* cont = ContinueOf(*w->GetParts().regular);
  Tap(cont);
  Tap(cont);
  Frame();
  Tap(cont);  // during the close
  Settle();
  EXPECT_EQ(done, 1);
  ASSERT_EQ(wm->Depth(), 1u) << "the window under the popup stays";
  EXPECT_NE(dynamic_cast<ToastInfoWindow*>(wm->Front()), nullptr);
}

TEST_F(PopupFixture, ContinueTakesNoTapBeforeTheBarShowsAndItsCallbackRunsAfterTheClose) {
  int done = 0;
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Coin, 10, [&] {
    ++done;
    EXPECT_EQ(wm->Depth(), 0u) << "the callback runs once the popup has closed";
  }, false, "mg_win_title", "", false, false);
  // After a single frame the bar is still hidden, so the tap must be dropped and not remembered:
  // the Settle that follows would otherwise run a queued continue.
  Frame();
  Tap(ContinueOf(*w->GetParts().regular));
  Settle();
  EXPECT_EQ(done, 0) << "the bar was not taking taps yet";
  Tap(ContinueOf(*w->GetParts().regular));
  Settle();
  EXPECT_EQ(done, 1);
}

TEST_F(PopupFixture, ASequenceOfTwoShowsTwoPopupsAndEndsOnce) {
  int shows = 0, ends = 0;
  // The window is fetched without being shown, because the sequence asks for its showing through
  // the first callback. The same window serves both requests.
  RewardWindow* w = wm->GetWindow<RewardWindow>();
  std::vector<std::unique_ptr<RewardWindow::ARewardViewParams>> requests;
  requests.push_back(std::make_unique<RewardWindow::RegularParams>(Info(CurrencyType::Coin, 10), "mg_win_title", "", true));
  std::vector<Info> triple{Info(CurrencyType::Hint, 1), Info(CurrencyType::Coin, 20)};
  requests.push_back(std::make_unique<RewardWindow::TripleParams>(triple, "Triple", ""));
  w->InitializeSequence(std::move(requests), [&] {
    ++shows;
    wm->ShowWindow(w, false);
  }, [&] { ++ends; });
  Settle();
  EXPECT_EQ(shows, 1);
  Tap(ContinueOf(*w->GetParts().regular));
  Settle();
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(w->GetParts().multiple->Base().root->ActiveSelf());
  Tap(ContinueOf(*w->GetParts().multiple));
  Settle();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(wm->Depth(), 0u);
}

TEST_F(PopupFixture, AnEmptySequenceEndsAtOnceAndABlockWithoutLineStillShows) {
  int shows = 0, ends = 0;
  RewardWindow* w = wm->GetWindow<RewardWindow>();
  w->InitializeSequence({}, [&] { ++shows; }, [&] { ++ends; });
  EXPECT_EQ(ends, 1);
  // A block without a reward line still asks to be shown, while the direct Initialize reports the
  // absence by returning false.
  RewardWindow::BlockParams block(std::nullopt, 2, 3);
  block.SetWindow(w);
  block.Initialize([&] { ++shows; }, nullptr);
  // The counter is checked after both parts, so its value of 1 also proves that the empty sequence
  // didn't ask to be shown.
  EXPECT_EQ(shows, 1);
  EXPECT_FALSE(w->Initialize(2, 3, std::nullopt, nullptr));
}

// The panel is expected for just one combination: coins, no x2 and no mini-game running. The next
// three rows break one of these conditions, and the last breaks all three.
struct PanelCase {
  CurrencyType type;
  bool isX2;
  bool running;
  bool shown;
};

class PanelTest : public PopupFixture, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(PanelTest, ThePanelShowsOnlyForCoinsWithoutX2WhileNoMiniGameRuns) {
  const PanelCase& c = GetParam();
  miniGames.running = c.running;
  RewardWindow* w = Open();
  w->Initialize(c.type, 10, nullptr, false, "mg_win_title", "", true, c.isX2);
  EXPECT_EQ(w->NeedMiniGameButtons(), c.shown);
  EXPECT_EQ(w->GetParts().miniGamesPanel->ActiveSelf(), c.shown);
  // The tested type comes second, behind a hint, so the list check can't get by with looking at
  // the first line.
  std::vector<Info> lines{Info(CurrencyType::Hint, 1), Info(c.type, 5)};
  wm->CloseLastFast();
  w = Open();
  w->Initialize("L", "", lines, nullptr, false, true, c.isX2);
  EXPECT_EQ(w->NeedMiniGameButtons(), c.shown) << "the list opening";
}

INSTANTIATE_TEST_SUITE_P(Cases, PanelTest,
                         ::testing::Values(PanelCase{CurrencyType::Coin, false, false, true},
                                           PanelCase{CurrencyType::Coin, true, false, false},
                                           PanelCase{CurrencyType::Coin, false, true, false},
                                           PanelCase{CurrencyType::Hint, false, false, false},
                                           PanelCase{CurrencyType::Hint, true, true, false}));

TEST_F(PopupFixture, APopupOverAnOpenPopupIsItsTwinAndBothCloseInOrder) {
  RewardWindow* first = Open();
  first->Initialize(CurrencyType::Coin, 10, [&] { log.push_back("first"); }, false, "mg_win_title", "", false, false);
  Settle();
  RewardWindow* second = Open();
  // The first popup is still shown, so Open has to give another instance. Reusing it would
  // overwrite the first one's callback and reward.
  ASSERT_NE(second, first);
  second->Initialize(CurrencyType::Hint, 2, [&] { log.push_back("second"); }, false, "mg_win_title", "", false, false);
  Settle();
  Tap(ContinueOf(*second->GetParts().regular));
  Settle();
  Tap(ContinueOf(*first->GetParts().regular));
  Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(wm->Depth(), 0u);
}

}  // namespace

namespace {

TEST_F(PopupFixture, ThePhoneAndTabletTemplatesBuildWithEveryPart) {
  for (bool tablet : {false, true}) {
    std::string error;
    const engine::TemplateData* data = templates->Find(RewardWindow::WindowName, tablet, &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_NE(data->source.find(tablet ? "Tablet" : "Phone"), std::string::npos);
    engine::Node* parent = ui.CreateRoot("Check");
    engine::TemplateBuild build(nullptr, registry);
    engine::Node* made = engine::InstantiateTemplate(*data, *parent, build, error);
    ASSERT_NE(made, nullptr) << error;
    auto* w = made->GetComponent<RewardWindow>();
    ASSERT_NE(w, nullptr);
    const RewardWindow::Parts& p = w->GetParts();
    EXPECT_TRUE(p.regular && p.multiple && p.block && p.theme && p.collection && p.animation && p.miniGamesPanel);
    // The list view draws at most this many lines. Those past the fourth get no picture but are
    // still followed up.
    EXPECT_EQ(p.multiple->GetParts().rewards.size(), 4u);
    EXPECT_FALSE(w->BackButtonEnabled()) << "the player leaves through continue";
  }
}

}  // namespace
