// The slot machine as the mini-games window holds it: its shipped template, a real wallet and the
// reward popup under a window manager, frames stepped by hand and the drums' stops scripted.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/ui/Template.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "minigames/slot/MGSlot.h"
#include "tests/rewards/popup/PopupFixture.h"

namespace {

using C = CurrencyType;

// Builds one machine per test from its template and leaves it prepared for play. A test scripts
// three stops with Spin, steps frames with Run or Frame, then reads the wallet, the chests or the
// popup. If the template cannot be built, slot stays null, so the tests open with
// ASSERT_TRUE(slot).
class SlotTest : public popup_test::PopupFixture {
 public:
  SlotTest() {
    // Static state such as DrumsReward outlives a test, so it is reset before this machine is
    // built.
    MGSlot::ResetStatics();
    MGSlot::RegisterTemplateComponent(registry, tweens);
    engine::Node* games = ui.CreateRoot("Games");
    std::string error;
    const engine::TemplateData* data = templates->Find("MGSlot", false, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return;
    engine::TemplateBuild build(nullptr, registry);
    engine::Node* node = engine::InstantiateTemplate(*data, *games, build, error);
    EXPECT_TRUE(node) << error;
    slot = node ? node->GetComponent<MGSlot>() : nullptr;
    if (!slot) return;
    for (MGSlotDrum* drum : slot->GetParts().drums) {
      // Drums take their stops from the script in the order they draw. An empty script fails the
      // test but still returns 0, so the spin can go on.
      drum->SetRandom([this](int n) {
        EXPECT_FALSE(stops.empty()) << "a drum drew a stop nobody scripted";
        if (stops.empty()) return 0;
        const int s = stops.front();
        stops.pop_front();
        return s % n;
      });
    }
    Use(collections);
    ui.Update(0);
    slot->PrepareGame();
  }

  // The slot gets the address of cards, so that object must live as long as the slot may use it.
  // It also decides the strips: with no card to draw the first drum has 13 symbols instead of 15,
  // and a scripted stop of 14 would mean another cell.
  void Use(Collections::ICardGrants& cards) {
    MGSlot::Services s;
    s.shopContainer = &wallet;
    s.windowsManager = wm;
    s.collectionManager = &cards;
    s.dropChests = &drops;
    s.signalBus = &signals;
    slot->SetServices(s);
  }

  // Replaces whatever the last script left over, then starts: one stop per drum, first drum first.
  void Spin(MGSlotRules::Stops s) {
    stops.assign(s.begin(), s.end());
    slot->StartGame();
  }
  int Coins() const { return wallet.GetCurrencyCount(C::Coin); }
  // Sums the nodes under the three drums' content. A sum that stays the same through a spin shows
  // that views are reused.
  int ContentChildren() const {
    int n = 0;
    for (MGSlotDrum* drum : slot->GetParts().drums) n += static_cast<int>(drum->GetParts().content->ChildCount());
    return n;
  }

  MGSlot* slot = nullptr;
  std::deque<int> stops;
};

TEST_F(SlotTest, OneGrantAtTheThirdStopAndTheWindowShowsTheStops) {
  ASSERT_TRUE(slot);
  const int coins = Coins();
  const int views = ContentChildren();
  EXPECT_EQ(views, 3 * MGSlotDrum::POOL_SIZE);
  Spin({14, 4, 1});
  EXPECT_EQ(slot->GameState(), GameState::IsPlaying);
  // The lever takes 0.25 s, the third drum 4 s more; nothing is booked before.
  for (float t = 0; t < 4.15f; t += kDt) {
    Frame();
    ASSERT_EQ(ContentChildren(), views) << "a view was made during the spin at " << t << " s";
  }
  EXPECT_EQ(Coins(), coins) << "granted before the third stop";
  EXPECT_EQ(slot->DrumsEnded(), 1);
  // Passes 4.25 s, the moment the third drum stops and the prize is booked.
  Run(0.2f);
  EXPECT_EQ(Coins() - coins, 500) << "250 coins, doubled by the x2 request";
  EXPECT_TRUE(Front()) << "the prize popup is open";
  EXPECT_EQ(slot->GameState(), GameState::IsPlaying) << "until the last popup has closed";
  for (MGSlotDrum* drum : slot->GetParts().drums) {
    EXPECT_EQ(drum->CreatedViews(), MGSlotDrum::POOL_SIZE);
    EXPECT_FLOAT_EQ(drum->GetParts().content->AnchoredPosition().y, MGSlotDrum::StopAnchored(drum->SpinResultIndex()));
    const auto& strip = drum->DrumInfo();
    for (int r = 0; r < 3; ++r) {
      // The cell index runs on past the strip's end and wraps only to look up the symbol. From
      // index 14 on a strip of 15 the rows are cells 14, 15 and 16, showing symbols 14, 0 and 1,
      // while their positions still use 14 to 16.
      const int e = drum->SpinResultIndex() + r;
      MGSlotElement* view = drum->GetElement(e);
      ASSERT_TRUE(view) << "drum " << drum->DrumId() << " row " << r;
      EXPECT_EQ(view->SlotReward(), strip[static_cast<size_t>(e) % strip.size()]);
      EXPECT_FLOAT_EQ(view->RectTransform().AnchoredPosition().y, -MGSlotDrum::ELEMENT_SIZE * static_cast<float>(e));
    }
  }
  Run(6.0f);
  EXPECT_EQ(Coins() - coins, 500) << "granted once";
}

TEST_F(SlotTest, TheSlotX2TicketDoublesTheNextSpinAndIsSpentWonOrLost) {
  ASSERT_TRUE(slot);
  // Stops that win nothing with the built-in strips.
  const MGSlotRules::Strips strips = MGSlotRules::BuiltInStrips();
  MGSlotRules::Stops losing{-1, -1, -1};
  std::vector<MGSlotRules::Reward> rewards;
  // Searches with the bonus on, so the result has neither a line nor a bonus triple. The first try
  // already fits: stops 0, 0, 3 show Coin, Back, Shuffle; Coin, Hint, Shuffle; Slot, Wheel, Back,
  // and no symbol is on all three drums.
  for (int a = 0; a < 15 && losing[0] < 0; ++a)
    for (int b = 0; b < 20 && losing[0] < 0; ++b) {
      MGSlotRules::PrepareRewards(MGSlotRules::SpinResult{strips, {a, b, 3}, true}, rewards);
      if (rewards.empty()) losing = {a, b, 3};
    }
  ASSERT_GE(losing[0], 0);
  struct Case {
    const char* name;
    MGSlotRules::Stops stops;
    int x2Held;
    int coinDelta;
    int x2After;
    bool readyAtOnce;
  };
  const Case cases[] = {
      {"won without a ticket", {14, 4, 1}, 0, 500, 0, false},
      {"won with a ticket", {14, 4, 1}, 1, 1000, 0, false},
      {"won with two tickets", {14, 4, 1}, 2, 1000, 1, false},
      {"lost with a ticket", losing, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    // A won case leaves its popup open and the game still playing, so both are cleared before the
    // next case.
    wm->CloseAllFast();
    slot->PrepareGame();
    wallet.SetPrefs(C::SlotX2, c.x2Held);
    slot->UpdateView();
    EXPECT_EQ(slot->GetParts().x2Panel->ActiveSelf(), c.x2Held > 0) << c.name;
    const int coins = Coins();
    Spin(c.stops);
    Run(4.4f);
    // The coin line is worth 5 x 50 = 250. The x2 request makes it 500 and a held ticket 1000; a
    // second ticket adds nothing and stays in the wallet.
    EXPECT_EQ(Coins() - coins, c.coinDelta) << c.name;
    EXPECT_EQ(wallet.GetCurrencyCount(C::SlotX2), c.x2After) << c.name;
    EXPECT_EQ(slot->GameState() == GameState::ReadyToPlay, c.readyAtOnce) << c.name;
    EXPECT_EQ(slot->GetParts().x2Panel->ActiveSelf(), c.x2After > 0) << c.name;
  }
}

TEST_F(SlotTest, AnExitEndsTheSpinAndGrantsItOnce) {
  ASSERT_TRUE(slot);
  for (float at : {0.1f, 1.5f}) {  // while the lever goes down, and while the drums turn
    wm->CloseAllFast();
    slot->PrepareGame();
    const int coins = Coins();
    Spin({14, 4, 1});
    Run(at);
    // The prize must be booked inside this call, because the wallet is read before another frame
    // runs.
    slot->TryExit();
    EXPECT_EQ(Coins() - coins, 500) << "exit after " << at << " s";
    for (MGSlotDrum* drum : slot->GetParts().drums) EXPECT_FALSE(drum->IsSpinning());
    // Runs past the time the third drum would have stopped, so a stop left pending would show up
    // as a second grant.
    Run(6.0f);
    EXPECT_EQ(Coins() - coins, 500) << "exit after " << at << " s: granted once";
  }
}

TEST_F(SlotTest, PrizesThatAreNoBalance) {
  ASSERT_TRUE(slot);
  // The chest line: into a free slot (and the popup), else the drop window.
  for (int freeSlots : {1, 0}) {
    wm->CloseAllFast();
    slot->PrepareGame();
    chests.freeSlots = freeSlots;
    chests.held.clear();
    drops.opened.clear();
    // Chests lie at cells 13, 14 and 22, which are the bottom, middle and bottom rows of this
    // window.
    Spin({11, 13, 20});
    Run(4.4f);
    EXPECT_EQ(chests.held.size(), freeSlots ? 1u : 0u) << freeSlots;
    EXPECT_EQ(drops.opened.size(), freeSlots ? 0u : 1u) << freeSlots;
  }
  // Two bonus triples: two Slot tickets, never doubled.
  wm->CloseAllFast();
  slot->PrepareGame();
  const int tickets = wallet.GetCurrencyCount(C::Slot);
  // Coin and Shuffle each show once on every drum without forming a line. The balance was read
  // before the start, so a difference of exactly 2 also shows that StartGame takes no ticket.
  Spin({0, 0, 0});
  Run(4.4f);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Slot) - tickets, 2);
}

TEST_F(SlotTest, PrizesOpenOnePopupAfterAnotherThenTheMachineIsReady) {
  ASSERT_TRUE(slot);
  Spin({0, 0, 0});  // two bonus triples: two Slot tickets
  Run(4.4f);
  for (int popup = 0; popup < 2; ++popup) {
    Settle();
    RewardWindow* w = Front();
    ASSERT_TRUE(w && w->GetParts().regular) << "popup " << popup;
    EXPECT_EQ(RegularCount(), "+1") << "popup " << popup;
    EXPECT_EQ(slot->GameState(), GameState::IsPlaying) << "popup " << popup;
    // Closing one popup lets the next come to the front, which the Settle at the top of the loop
    // waits for.
    Tap(ContinueOf(*w->GetParts().regular));
  }
  Settle();
  EXPECT_FALSE(Front()) << "no third popup";
  EXPECT_EQ(slot->GameState(), GameState::ReadyToPlay);
}

TEST_F(SlotTest, RemoteStripsAndCards) {
  ASSERT_TRUE(slot);
  FakeCollections noCards(0);
  Use(noCards);
  auto lengths = [this] {
    std::vector<size_t> out;
    for (MGSlotDrum* drum : slot->GetParts().drums) out.push_back(drum->DrumInfo().size());
    return out;
  };
  slot->PrepareGame();
  EXPECT_EQ(lengths(), (std::vector<size_t>{13, 18, 23})) << "no card to draw: the drums carry none";
  const std::string five = "[1,2,3,4,5]";
  // In turn: two strips instead of three, an id above 10, and a strip that falls from six symbols
  // to four once its cards are taken out.
  for (const std::string& refused : {"[" + five + "," + five + "]", "[[257,2,3,4,5]," + five + "," + five + "]",
                                     "[[1,10,2,10,3,4]," + five + "," + five + "]"}) {
    env.Remote("mg_slot_drums", refused);
    slot->PrepareGame();
    EXPECT_EQ(lengths(), (std::vector<size_t>{13, 18, 23})) << refused << " is refused: the strips stay";
    EXPECT_EQ(slot->GameState(), GameState::ReadyToPlay);
  }
  Use(collections);
  // The text refused a moment ago is now accepted, since no card has to be removed and the strip
  // keeps its six symbols.
  env.Remote("mg_slot_drums", "[[1,10,2,10,3,4]," + five + "," + five + "]");
  slot->PrepareGame();
  EXPECT_EQ(lengths(), (std::vector<size_t>{6, 5, 5})) << "cards to draw: the Card symbols stay";
  EXPECT_EQ(MGSlot::DrumsReward()[0].size(), 6u);
}

TEST_F(SlotTest, APausedSpinWaits) {
  ASSERT_TRUE(slot);
  const int coins = Coins();
  Spin({14, 4, 1});
  Run(1.0f);
  signals.Fire(ApplicationPause{});
  Run(6.0f);
  EXPECT_EQ(Coins(), coins);
  signals.Fire(ApplicationUnpause{});
  // With the 1 s before the pause this makes 4.5 s of play, enough for the third stop only if the
  // paused 6 s did not count and the spin was not restarted.
  Run(3.5f);
  EXPECT_EQ(Coins() - coins, 500);
}

#if ZENDALO_DEV_BUILD
TEST_F(SlotTest, TheDebugSpinStopsOnTheFirstSymbolAndIsNotPaid) {
  ASSERT_TRUE(slot);
  const int coins = Coins();
  const int tickets = wallet.GetCurrencyCount(C::Slot);
  slot->UIDebugSpin(1);  // Coin: positions 0, 0, 2
  // Nothing was scripted, so a drum that drew its stop at random would already have failed the
  // test.
  EXPECT_TRUE(stops.empty());
  Run(4.4f);
  EXPECT_EQ(slot->LastStops(), (MGSlotRules::Stops{0, 0, 2}));
  // Three coins in the top row pay 3 x 50 = 150, doubled by the x2 request.
  EXPECT_EQ(Coins() - coins, 300);
  EXPECT_EQ(wallet.GetCurrencyCount(C::Slot), tickets);
  wm->CloseAllFast();
  slot->PrepareGame();
  slot->UIDebugSpin(0);  // no symbol: nothing happens
  EXPECT_NE(slot->GameState(), GameState::IsPlaying);
}
#endif

}  // namespace
