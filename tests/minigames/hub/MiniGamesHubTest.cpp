// The mini-game host: the coin price of a play, the play flow (free play, ticket, coins, the
// store), the play button's badges, and the weekday rewards over a fixed time zone.
#include <limits>

#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "minigames/hub/MiniGamePrices.h"
#include "minigames/hub/MiniGameTypeExtension.h"
#include "tests/minigames/hub/HubFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace hub_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::PlayerPrefs;

// ---- prices ----

TEST(MiniGamePricesTest, PriceForCompletedLevels) {
  // `text` holds level-factor pairs, and the price is the factor times `priceDelta`. The pair that
  // counts is the one with the highest level not above completed + 1: with "1-0.5,10-1,30-2", 28
  // completed means level 29 and factor 1, while 29 completed means level 30 and factor 2, so 200
  // coins.
  struct Case {
    const char* text;
    int completed;
    int priceDelta;
    int coins;
  };
  // Spaces, exponents and a leading plus are accepted, so "4-+3" is factor 3 from level 4. A
  // product too large for an int32 is held at the maximum: 3e38 times 100 must not overflow in the
  // conversion.
  const Case cases[] = {
      {"1-0.5", 0, 100, 50},
      {"1-0.5", 500, 100, 50},
      {"1-0.5,10-1,30-2", 0, 100, 50},
      {"1-0.5,10-1,30-2", 9, 100, 100},
      {"1-0.5,10-1,30-2", 28, 100, 100},
      {"1-0.5,10-1,30-2", 29, 100, 200},
      {"5-1,10-2", 0, 100, 100},  // every level above n: the smallest level's factor
      {"1-0.333", 0, 100, 33},    // cut toward zero
      {"1-2e0, 4-+3", 3, 100, 300},
      {"1-1,x-9,2-abc,3-4-5,,4", 7, 100, 100},  // bad items skipped
      {"1e39", 0, 100, 50},                     // no pair: the default
      {"1-1e39", 0, 100, 50},                   // not a finite float: dropped, then the default
      {"1-0.5,1-3", 0, 100, 50},                // a level given twice: the default
      {"2-1,3--1", 0, 100, 100},                // a negative factor is no pair
      {"1-0", 0, 100, 0},
      {"1-3e38", 0, 100, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    MiniGamePrices prices;
    prices.ParsePrices(c.text);
    // The table is never left empty, even by text without one good pair, since the default takes
    // its place and a lookup always finds a factor.
    EXPECT_FALSE(prices.Prices.empty()) << c.text;
    EXPECT_EQ(MiniGamePrices::CoinPrice(prices.GetPriceForCompletedLevels(c.completed), c.priceDelta), c.coins)
        << c.text << " with " << c.completed;
  }
  // Half of -100 would be -50; the price stops at zero, so a play can't add coins to the wallet.
  EXPECT_EQ(MiniGamePrices::CoinPrice(0.5f, -100), 0) << "never a negative price";
}

TEST(MiniGameTypeExtensionTest, RemoteKeys) {
  EXPECT_EQ(MiniGameTypeExtension::GetRemoteKey(MiniGameType::Lottery), RemoteKey::mgame_loto_show);
  EXPECT_EQ(MiniGameTypeExtension::GetRemoteKey(MiniGameType::Memo), RemoteKey::mgame_memo_show);
  EXPECT_EQ(MiniGameTypeExtension::GetRemoteKey(MiniGameType::Slot), RemoteKey::mgame_slot_show);
  EXPECT_EQ(MiniGameTypeExtension::GetRemoteKey(MiniGameType::Fortune), RemoteKey::mgame_wheel_show);
  // Types without a key throw instead of falling back to another game's key, so a caller has to
  // rule them out first.
  for (MiniGameType t : {MiniGameType::Empty, MiniGameType::Secret, static_cast<MiniGameType>(9)})
    EXPECT_THROW(MiniGameTypeExtension::GetRemoteKey(t), std::out_of_range);
}

// ---- the play flow ----

class HubTest : public HubFixture {
 public:
  // Runs after the fixture has wired the host. The weekday tests don't derive from this class, as
  // they must set the clock before Setup.
  HubTest() { host->Setup(); }
};

TEST_F(HubTest, RemoteUpdateReplacesThePriceTables) {
  env.Remote("mgame_slot_price", "1-0.5,10-1,30-2");
  host->PrepareMiniGamesPrices();
  // Nine completed levels put the player at level 10, where the first table gives factor 1 and a
  // price of 100.
  CompleteLevels(9);
  host->SetMiniGame(MiniGameType::Slot, "main", GameType::Regular);
  EXPECT_EQ(host->TicketPrice(), 100);
  // No call to PrepareMiniGamesPrices follows: the host must take up the new table by itself. Had
  // the old pairs been kept, "10-1" would still win at level 10 and the price would stay 100
  // instead of 300.
  env.Activate({{"mgame_slot_price", "1-3"}});
  host->SetMiniGame(MiniGameType::Slot, "main", GameType::Regular);
  EXPECT_EQ(host->TicketPrice(), 300) << "only the new pairs count";
}

TEST_F(HubTest, PayFlow) {
  struct Case {
    const char* name;
    GameType type;
    int tickets;
    int coins;
    // What the first press does: "ticket", "coins", "free", "close" or the store's placement.
    std::string first;
    int ticketsAfter;
    int coinsAfter;
    // The badges right after opening: "free:<n>", "coins:<n>" or "none".
    std::string badge;
  };
  // Payment is tried in a fixed order: a ticket, then coins, then the free play of a forced visit,
  // and for a regular visit the store. No level is completed, so a play costs 50 coins: 50 is just
  // enough and 49 is not. A "free" badge shows the tickets held, or 1 for the forced free play,
  // which leaves the 10 coins untouched.
  const Case cases[] = {
      {"regular with a ticket", GameType::Regular, 2, 500, "ticket", 1, 500, "free:2"},
      {"regular with coins", GameType::Regular, 0, 500, "coins", 0, 450, "coins:50"},
      {"regular broke", GameType::Regular, 0, 49, "slot_button", 0, 49, "coins:50"},
      {"forced with a ticket", GameType::Force, 1, 0, "ticket", 0, 0, "free:1"},
      {"forced with coins", GameType::Force, 0, 50, "coins", 0, 0, "coins:50"},
      {"forced broke", GameType::Force, 0, 10, "free", 0, 10, "free:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the recorders are emptied first; otherwise a start or store
    // visit from the case before would count for this one.
    log.clear();
    stores.clear();
    interstitials.clear();
    wallet.SetPrefs(CurrencyType::Slot, c.tickets);
    wallet.SetPrefs(CurrencyType::Coin, c.coins);
    host->SetMiniGame(MiniGameType::Slot, "main", c.type);
    // Read before the press, because paying changes the counts: two tickets show as "free:2"
    // although only one is left afterwards.
    const std::string badge =
        parts.playButtonFreePlay->ActiveSelf()   ? "free:" + parts.freePlayCountText->Text()
        : parts.playButtonTickets->ActiveSelf() ? "coins:" + parts.ticketsPlayCountText->Text()
                                                : "none";
    EXPECT_EQ(badge, c.badge);
    host->OnPlayPressed();
    // Opening the game already logs "prepare", so a log that isn't empty proves nothing; only a
    // last word of "start" means the press was paid for.
    const bool started = !log.empty() && log.back() == "start";
    if (c.first == "ticket" || c.first == "coins" || c.first == "free") {
      EXPECT_TRUE(started);
      EXPECT_EQ(interstitials, std::vector<Placement>{Placement::lottery_start});
    } else {
      EXPECT_FALSE(started);
      EXPECT_EQ(stores, std::vector<std::string>{c.first});
    }
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Slot), c.ticketsAfter);
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), c.coinsAfter);
    EXPECT_FALSE(host->IsFreeGame()) << "a play, or none, leaves no free play behind";
    // The play is ended and the host closed and disposed, so the next case opens it anew with its
    // own visit type and balance.
    slot->EndPlay();
    host->CloseGame();
    host->Dispose();
  }
}

TEST_F(HubTest, ForcedVisitGivesOneFreePlayThenCloses) {
  // With neither tickets nor coins, the free play is the only way to start, and any further press
  // can't be paid for.
  wallet.SetPrefs(CurrencyType::Loto, 0);
  wallet.SetPrefs(CurrencyType::Coin, 0);
  host->SetMiniGame(MiniGameType::Lottery, "forced", GameType::Force);
  EXPECT_TRUE(host->IsFreeGame());
  host->OnPlayPressed();
  EXPECT_EQ(log, (std::vector<std::string>{"prepare", "start"}));
  lottery->EndPlay();
  // Once the free play is used up both badges go and the button's text becomes "continue", because
  // the next press leaves the game. Even a player with nothing is not sent to the store on a
  // forced visit.
  EXPECT_FALSE(parts.playButtonFreePlay->ActiveSelf());
  EXPECT_FALSE(parts.playButtonTickets->ActiveSelf());
  EXPECT_EQ(parts.playButtonText->Text(), "mg_button_continue");
  host->OnPlayPressed();
  EXPECT_EQ(log.back(), "exit") << "the second press closes through the close placement";
  EXPECT_EQ(interstitials.back(), Placement::lottery_close);
  EXPECT_TRUE(stores.empty());
}

TEST_F(HubTest, NoSecondPayWhileAPlayRuns) {
  wallet.SetPrefs(CurrencyType::Loto, 3);
  host->SetMiniGame(MiniGameType::Lottery, "main", GameType::Regular);
  // The fixture's interstitial finishes at once, so the game is already running when the second
  // press comes. The presses go straight to the host, past the disabled button, so the host's own
  // check must stop the second one: one ticket of three is spent, not two.
  host->OnPlayPressed();
  host->OnPlayPressed();
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Loto), 2);
  EXPECT_FALSE(parts.playButton->Interactable());
  lottery->EndPlay();
  EXPECT_TRUE(parts.playButton->Interactable());
}

TEST_F(HubTest, StartAfterTheHostIsGoneDoesNothing) {
  std::function<void()> pending;
  // Keeps `done` for later instead of calling it, as if the interstitial were still open when the
  // host goes away.
  host->ShowInterstitial = [&](Placement, std::function<void()> done) { pending = std::move(done); };
  wallet.SetPrefs(CurrencyType::Loto, 1);
  host->SetMiniGame(MiniGameType::Lottery, "main", GameType::Regular);
  host->OnPlayPressed();
  ASSERT_TRUE(pending);
  host->GetNode().Destroy();
  // A whole frame passes so that a destruction waiting for the frame's end has happened too.
  // `host` must not be used from here on.
  ui.Update(0);
  ui.EndFrame();
  // The late callback must notice by itself that its host is gone. The log keeps only the
  // "prepare" from opening, so no game was started.
  pending();
  EXPECT_EQ(log, std::vector<std::string>{"prepare"});
}

// ---- weekday rewards ----

class WeekdayTest : public HubFixture {
 public:
  // Central Europe with its summer time, written out so no zone database is needed.
  test_support::ScopedTimeZone zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
  DateTime utcNow;
  WeekdayTest() {
    // The source reads `utcNow` at every call, so a test moves time by assigning to it. It
    // captures this fixture, so the destructor has to take it away again before the next test asks
    // for the time.
    DateTime::SetUtcSource([this] { return utcNow; });
  }
  ~WeekdayTest() override { DateTime::SetUtcSource(nullptr); }
  // A local wall-clock time of 2026 (March 30 is a Monday, the day after the change to summer time).
  void SetLocal(int month, int day, int hour, int minute = 0, int second = 0) {
    // The wall-clock time is turned into UTC by the zone's rules: March 28 at 18:00 is 17:00 UTC,
    // while March 30 at 10:00 is 08:00 UTC, as summer time has begun.
    utcNow = DateTime(2026, month, day, hour, minute, second, 0, DateTimeKind::Local).ToUniversalTime();
  }
  void PauseAt(int month, int day, int hour, int minute = 0) {
    SetLocal(month, day, hour, minute);
    host->OnAppPaused();
  }
  std::vector<std::pair<CurrencyType, int>> ResumeAt(int month, int day, int hour, int minute = 0, int second = 0) {
    SetLocal(month, day, hour, minute, second);
    std::vector<std::pair<CurrencyType, int>> got;
    // Each grant is noted with a fixed 1 in place of its amount, so comparing results checks which
    // currencies came and in what order, not how many. The handler writes to a local list, so the
    // subscription must not outlive this call.
    engine::Subscription s = wallet.OnCurrencyAdded.Subscribe([&](CurrencyType t, int) { got.emplace_back(t, 1); });
    host->OnAppUnpause();
    return got;
  }
};

using Grants = std::vector<std::pair<CurrencyType, int>>;

TEST_F(WeekdayTest, GrantsEvery1900SinceThePause) {
  // Saturday's 19:00 is 18:00 UTC and Sunday's is 17:00 UTC, only 23 hours apart, so the points
  // have to be found in local time. Grants come newest first, hence Sunday before Saturday.
  PauseAt(3, 28, 18);  // Saturday, before the change to summer time in the night to Sunday
  EXPECT_EQ(ResumeAt(3, 30, 10), (Grants{{CurrencyType::Memo, 1}, {CurrencyType::Slot, 1}}))
      << "Sunday memo, Saturday slot";
  PauseAt(3, 30, 18);  // Monday
  EXPECT_EQ(ResumeAt(4, 1, 20), (Grants{{CurrencyType::Memo, 1}, {CurrencyType::Memo, 1}, {CurrencyType::Loto, 1}}))
      << "Wednesday memo, Tuesday memo, Monday lottery";
  PauseAt(4, 6, 19, 30);  // Monday
  EXPECT_TRUE(ResumeAt(4, 7, 18).empty()) << "Monday's 19:00 came before the pause";
  PauseAt(4, 9, 10);  // Thursday
  EXPECT_TRUE(ResumeAt(4, 9, 19, 0, 0).empty()) << "19:00:00 itself does not count yet";
  EXPECT_FALSE(PlayerPrefs::HasKey("unlocked_mg_Wheel"));
  const int wheels = wallet.GetCurrencyCount(CurrencyType::Wheel);
  // There is no new pause since the resume at 19:00:00 sharp, so that resume must not have marked
  // the point as taken. One second later it is granted, exactly once.
  EXPECT_EQ(ResumeAt(4, 9, 19, 0, 1), (Grants{{CurrencyType::Wheel, 1}}));
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Wheel), wheels + 1);
  EXPECT_TRUE(Tools::PlayerPrefsExtensions::GetBool("unlocked_mg_Wheel")) << "a weekday ticket unlocks its game";
}

TEST_F(WeekdayTest, FirstRunGrantsNothing) {
  // Wednesday's 19:00 has already passed, so a walk without a start date could grant it. Setup
  // only records the starting point, and the resume on Thursday evening brings Thursday's wheel
  // alone.
  SetLocal(4, 1, 20);
  int grants = 0;
  engine::Subscription s = wallet.OnCurrencyAdded.Subscribe([&](CurrencyType, int) { ++grants; });
  EXPECT_FALSE(PlayerPrefs::HasKey(MiniGamesManager::NOTIFICATION_START_PLANING_KEY));
  host->Setup();  // the start is a resume and then a pause point
  EXPECT_EQ(grants, 0);
  EXPECT_TRUE(PlayerPrefs::HasKey(MiniGamesManager::NOTIFICATION_START_PLANING_KEY));
  EXPECT_EQ(ResumeAt(4, 2, 20), (Grants{{CurrencyType::Wheel, 1}})) << "counted from the start";
}

TEST_F(WeekdayTest, ClockSetBackGrantsNothingAndKeepsTheDates) {
  PauseAt(4, 1, 10);
  EXPECT_EQ(ResumeAt(4, 1, 20).size(), 1u);
  PauseAt(4, 1, 21);
  // Both stored dates are kept for comparison. If the resume on March 20 moved them back, the
  // return to April 2 would grant the days in between a second time instead of one wheel.
  const std::string taken = PlayerPrefs::GetString(MiniGamesManager::NOTIFICATION_LAST_TAKEN_KEY);
  const std::string start = PlayerPrefs::GetString(MiniGamesManager::NOTIFICATION_START_PLANING_KEY);
  EXPECT_TRUE(ResumeAt(3, 20, 20).empty()) << "the last check lies ahead of now";
  EXPECT_EQ(PlayerPrefs::GetString(MiniGamesManager::NOTIFICATION_LAST_TAKEN_KEY), taken);
  EXPECT_EQ(PlayerPrefs::GetString(MiniGamesManager::NOTIFICATION_START_PLANING_KEY), start);
  EXPECT_EQ(ResumeAt(4, 2, 20), (Grants{{CurrencyType::Wheel, 1}})) << "back on time, the walk goes on";
}

TEST_F(WeekdayTest, ClockFiftyYearsAheadEndsAtOnce) {
  PauseAt(4, 1, 10);
  // Fifty years hold more than 18,000 points of 19:00. The walk is bounded, so a clock set far
  // ahead neither stalls the resume nor floods the wallet.
  utcNow = utcNow.AddYears(50);
  std::vector<CurrencyType> got;
  engine::Subscription s = wallet.OnCurrencyAdded.Subscribe([&](CurrencyType t, int) { got.push_back(t); });
  host->OnAppUnpause();
  EXPECT_EQ(got.size(), 366u) << "one year of 19:00 points at most";
}

TEST(WeekdayTableTest, ParseSkipsBadEntries) {
  // Only monday and sunday survive. The others fail on the capital in "Memo", a negative amount, a
  // fractional amount, a missing text_id, a value that is no object and an unknown day. A text_id
  // of 0 is present and therefore valid, so sunday stays.
  const auto table = MiniGamesManager::ParseNotificationRewards(R"({
    "monday": {"game_id": "lotto", "amount": 2, "text_id": 1},
    "Monday ": {"game_id": "memo", "amount": 1, "text_id": 1},
    "tuesday": {"game_id": "Memo", "amount": 1, "text_id": 1},
    "wednesday": {"game_id": "slot", "amount": -1, "text_id": 1},
    "thursday": {"game_id": "wheel", "amount": 1.5, "text_id": 1},
    "friday": {"game_id": "wheel", "amount": 3},
    "saturday": 7,
    "sunday": {"game_id": "slot", "amount": 4, "text_id": 0},
    "someday": {"game_id": "slot", "amount": 1, "text_id": 1}
  })");
  ASSERT_EQ(table.size(), 2u);
  // Days are numbered from Sunday as 0, so monday is found under 1.
  EXPECT_EQ(table.at(1).CurrencyType, CurrencyType::Loto) << "the first entry for a day wins";
  EXPECT_EQ(table.at(1).Amount, 2);
  EXPECT_EQ(table.at(0).CurrencyType, CurrencyType::Slot);
  EXPECT_EQ(table.at(0).Amount, 4);
  // A root that is not an object and text that is not complete JSON both give an empty table
  // instead of an exception.
  EXPECT_TRUE(MiniGamesManager::ParseNotificationRewards("[1,2]").empty());
  EXPECT_TRUE(MiniGamesManager::ParseNotificationRewards("{").empty());
}

}  // namespace
}  // namespace hub_test
