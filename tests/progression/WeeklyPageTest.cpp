// The Challenge page and the weekly win window over the challenge on a manual clock in a zone
// with summer time: the open and closed layouts at the week's ends and the move to the next week,
// the day selection and the unlocks by video or coins, last week's cup, the win window's view,
// its main button and interstitials, and a view set late.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/timer/MainTimer.h"
#include "level/game/GameAds.h"
#include "progression/weekly_views/ChallengePage.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyLayouts.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/progression/WeeklyFixture.h"
#include "tests/support/ScriptedRemoteStart.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace {

using namespace weekly_test;
using Result = AdsManager::RewardResult;

// Videos held until the test answers them; interstitials close at once.
struct FakeAds final : IGameAds {
  // A request as WatchVideo received it. It stays in `videos` after its answer, so the tests can
  // count requests; they clear the list themselves between cases.
  struct Video {
    std::function<void(Result)> result;
    std::function<void()> reward;
    Placement placement;
  };
  std::vector<Video> videos;
  std::vector<Placement> interstitials;
  bool rewardEnabled = true;
  int cancels = 0;

  void ShowInterstitial(Placement placement, std::function<void()> closed, bool) override {
    interstitials.push_back(placement);
    if (closed) closed();
  }
  bool IsRewardEnabled() const override { return rewardEnabled; }
  bool IsPlacementInterActive(Placement) const override { return false; }
  bool IsPlacementInterReady(Placement, bool) const override { return false; }
  int64_t GetPlacementDelay(Placement) const override { return 0; }
  void WatchVideo(std::function<void(Result)> result, std::function<void()> reward, Placement placement,
                  Ads::IRewardWaiterControl* waiter) override {
    videos.push_back({std::move(result), std::move(reward), placement});
    // The waiter is given a way to cancel: calling it answers the newest video with Canceled and
    // no reward, the path that Back takes during a video. The result callback has run by the time
    // the cancel call returns.
    if (waiter)
      waiter->SetCancelRewardWaiting([this] {
        ++cancels;
        Finish(Result::Canceled, false);
      });
  }
  void Finish(Result result, bool rewarded) {
    // A copy, since the callbacks run from here and may ask for another video, which can move the
    // elements of the vector. The reward comes before the result, so the result callback already
    // finds it granted. Needs at least one held video.
    Video v = videos.back();
    if (rewarded && v.reward) v.reward();
    if (v.result) v.result(result);
  }
};

// The tests compare localisation keys rather than shown text, so they do not depend on a language.
// A label without a rule gives an empty string.
std::string KeyOf(const engine::Label* label) {
  const Localization::Rule* rule = Localization::LocalizationText::RuleOf(label);
  return rule ? rule->key : "";
}

class WeeklyViewsFixture : public WeeklyTest {
 protected:
  void SetUp() override {
    WeeklyTest::SetUp();
    wallet.Initialize();
  }
  void Coins(int n) { wallet.SetPrefs(CurrencyType::Coin, n); }
  int Coins() const { return wallet.GetCurrencyCount(CurrencyType::Coin); }
  // Tweens and routines move by `seconds`, in frames of 1/30 s; the timer's keyed calls run.
  void Run(double seconds) {
    // The order within a frame is fixed: the clock moves first, so the routines run by RunFrame
    // see the new time, then the tweens step by the same 1/30 s. The challenge's calendar clock
    // stays where it is; SetLocal moves that one.
    for (double t = 0; t < seconds; t += 1.0 / 30) {
      source.Advance(1.0 / 30);
      loop.RunFrame();
      tweens.Update(1.0 / 30, 1.0 / 30);
    }
  }

  engine::TweenManager tweens;
  engine::ManualClockSource source;
  // Members are built in the order written: the loop needs the source, the routine host needs the
  // loop, and the wallet further down needs the collections and chests.
  engine::FrameLoop loop{source};
  engine::RoutineHost routines{loop};
  MainTimer timer{[] { return 0.0; }};
  FakeAds ads;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
};

class ChallengePageTest : public WeeklyViewsFixture {
 protected:
  // The challenge started at this local time and the page shown at once.
  void Open(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    // The clock has to be right before StartChallenge, because the week is chosen from the current
    // time.
    SetLocal(year, month, day, hour, minute, second);
    StartChallenge();
    engine::Node* host = root.CreateChild("Page");  // a page of its own for each opening
    page = host->AddComponent<ChallengePage>(tweens);
    view = host->CreateChild("View");
    view->Stretch();
    canvas = host->AddComponent<engine::Canvas>();
    page->SetView({canvas, view, 0.2f});
    WeeklyLayouts::BuildChallengePage(*page, *view, nullptr, tweens);
    // The parts are read back after the layout has filled them, two icons and the settings button
    // are added, and the whole set is returned; a fresh Parts would lose what the layout put in.
    ChallengePage::Parts p = page->GetParts();
    p.iconFlag = &flag;
    p.iconAds = &video;
    settings = host->CreateChild("Settings");
    settings->SetSizeDelta({100, 100});
    p.settingsButton = settings;
    page->SetParts(p);
    ChallengePage::Deps d;
    d.challenge = challenge.get();
    d.timer = &timer;
    d.ads = &ads;
    d.wallet = &wallet;
    d.routines = &routines;
    // Read through a lambda at each call, so a test can change `afterWin` after Open.
    d.afterWin = [this] { return afterWin; };
    d.loadLevel = [this](int32_t key, bool showInter) { loads.push_back({key, showInter}); };
    d.changeTab = [this](int tab) { tabs.push_back(tab); };
    d.openShop = [this](const std::string& placement) { shops.push_back(placement); };
    d.openToast = [this](const std::string&, const std::string&, const std::string&) { ++toasts; };
    d.openCongratulations = [this](const std::string& code, int32_t key) { cups.push_back({code, key}); };
    d.menuLoaded = [] { return true; };
    page->SetDeps(std::move(d));
    page->ShowFast();
  }
  // The clock moves to this local time and the timer ticks.
  void At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    // Moving the clock runs nothing by itself; the one tick afterwards lets the timer's due calls
    // run, such as those that close and open the page.
    SetLocal(year, month, day, hour, minute, second);
    timer.Tick();
  }
  CalendarView& Calendar() { return *page->GetParts().calendar; }
  // The day's highlighted level chosen on the page, as a tap on the day would.
  void Choose(int day, int slot = 0) {
    CalendarView::Day& d = Calendar().Week[day];
    if (Calendar().HighlightedDay != day) d.Button->Press();
    d.Levels[slot].Button->Press();
    // If the press did not highlight the level, its id is written into the day directly, so the
    // page gets the wanted level whatever the calendar allows.
    if (d.HighlightedLevel != Current().Get(day, slot).LevelID) d.HighlightedLevel = Current().Get(day, slot).LevelID;
    page->OnDayClick(&d);
  }
  int32_t KeyOfSlot(int day, int slot) { return Current().CombineID(Current().Get(day, slot).LevelID); }

  struct Load {
    int32_t key;
    bool showInter;
    bool operator==(const Load&) const = default;
  };
  // The node tree is destroyed before the tweens, routines and timer of the base fixture, as
  // members of a derived class go first.
  engine::Node root;
  engine::Node* view = nullptr;
  engine::Node* settings = nullptr;
  engine::Canvas* canvas = nullptr;
  ChallengePage* page = nullptr;
  engine::Sprite flag, video;
  bool afterWin = false;
  std::vector<Load> loads;
  std::vector<int> tabs;
  std::vector<std::string> shops;
  int toasts = 0;
  std::vector<std::pair<std::string, int32_t>> cups;
};

TEST(ChallengeCups, TheFractionNamesTheCup) {
  struct Case {
    float percent;
    const char* code;
  };
  // The limits belong to the higher cup: exactly 0.5 is silver and exactly 1 is gold, while 0 and
  // a negative fraction give no cup. Bronze starts with as little as 0.0005.
  for (const Case& c : {Case{0, "nothing"}, Case{-0.1f, "nothing"}, Case{0.0005f, "bronze"}, Case{0.4999f, "bronze"},
                        Case{0.5f, "silver"}, Case{0.999f, "silver"}, Case{1, "gold"}, Case{1.2f, "gold"}}) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(ChallengePage::GetCupCode(c.percent), c.code);
  }
}

TEST_F(ChallengePageTest, TheWeekClosesOnSundayAtTenAndTheNextOneOpensOnMondayAtSix) {
  // The week whose Sunday moves the clocks forward (29 March 2026).
  Open(2026, 3, 29, 21, 59, 59);
  // One second before the end the open page waits with a call under CHALLENGE_KEY; once closed it
  // waits under NEXT_CHALLENGE_KEY.
  EXPECT_FALSE(page->IsClosedLayout());
  EXPECT_TRUE(page->GetParts().buttonObject->ActiveSelf());
  EXPECT_FALSE(page->GetParts().completedObject->ActiveSelf());
  EXPECT_TRUE(timer.HasCall(MainTimer::CHALLENGE_KEY));
  EXPECT_EQ(KeyOf(page->GetParts().title), "challenge_title");
  At(2026, 3, 29, 22, 0, 1);
  EXPECT_TRUE(page->IsClosedLayout()) << "the week's end call closed the page";
  EXPECT_TRUE(page->GetParts().completedObject->ActiveSelf());
  EXPECT_FALSE(page->GetParts().buttonObject->ActiveSelf());
  EXPECT_EQ(KeyOf(page->GetParts().title), "challenge_title_completed");
  EXPECT_EQ(page->NextChallengeTime(), DateTime(2026, 3, 30, 6, 0, 0, 0, DateTimeKind::Local));
  EXPECT_TRUE(timer.HasCall(MainTimer::NEXT_CHALLENGE_KEY));
  At(2026, 3, 30, 5, 59, 59);
  EXPECT_TRUE(page->IsClosedLayout());
  // The closed page keeps the old week: the challenge moves on at the opening, not at midnight.
  EXPECT_EQ(Current().Key(), 20260323);
  // One second past six, since 06:00:00 itself is still outside the window. This one tick has to
  // move the challenge to the next week, open the layout and choose Monday's first level.
  At(2026, 3, 30, 6, 0, 1);
  EXPECT_EQ(Current().Key(), 20260330) << "the page moved the challenge to the new week";
  EXPECT_FALSE(page->IsClosedLayout());
  EXPECT_EQ(Calendar().HighlightedDay, 0);
  EXPECT_EQ(Calendar().Week[0].HeaderText->Text(), "30");
  ASSERT_NE(page->ChoosedDay(), nullptr);
  EXPECT_EQ(page->ChoosedDay()->HighlightedLevel, Current().Get(0, 0).LevelID);
}

TEST_F(ChallengePageTest, OnMondayAtThreeThePageIsClosedUntilSixThatMorning) {
  Open(2026, 3, 16, 3, 0);
  EXPECT_TRUE(page->IsClosedLayout());
  // The opening still ahead today counts, not that of the Monday after: a Monday before six
  // belongs to the week about to open.
  EXPECT_EQ(page->NextChallengeTime(), DateTime(2026, 3, 16, 6, 0, 0, 0, DateTimeKind::Local));
  At(2026, 3, 16, 6, 0, 1);
  EXPECT_FALSE(page->IsClosedLayout());
  EXPECT_EQ(Current().Key(), 20260316);
}

TEST_F(ChallengePageTest, TheChosenDaySetsThePlayButton) {
  Open(2026, 3, 11, 10);  // Wednesday
  // Friday lies after Wednesday and would need an unlock; a level in progress there has had it
  // already, so the button offers to continue.
  Current().Week()->Slot(4, 0)->InProgress = true;  // Friday's first level was unlocked before
  struct Case {
    const char* name;
    int day, slot;
    bool video;
    const char* label;
    const engine::Sprite* icon;
    bool mainIcon, ticket;
  };
  // Up to today the button plays at once. For a later day it offers an unlock, by video with the
  // main icon, or by coins with the ticket icon in its place when rewarded videos are off;
  // playIcon keeps the video sprite in both.
  const Case cases[] = {
      {"today", 2, 0, true, "challenge_button_play", &flag, true, false},
      {"yesterday", 1, 1, true, "challenge_button_play", &flag, true, false},
      {"a later day by video", 3, 0, true, "challenge_button_unlock", &video, true, false},
      {"a later day by coins", 3, 0, false, "challenge_button_unlock", &video, false, true},
      {"a later day started", 4, 0, true, "challenge_button_continue", &flag, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads.rewardEnabled = c.video;
    Choose(c.day, c.slot);
    EXPECT_EQ(page->ChoosedDay(), &Calendar().Week[c.day]);
    EXPECT_EQ(KeyOf(page->GetParts().playLabel), c.label);
    EXPECT_EQ(page->GetParts().playIcon->GetSprite(), c.icon);
    EXPECT_EQ(page->GetParts().mainIcon->ActiveSelf(), c.mainIcon);
    EXPECT_EQ(page->GetParts().ticketIcon->ActiveSelf(), c.ticket);
  }
}

TEST_F(ChallengePageTest, ALaterDaysLevelStartsOnlyOnceUnlocked) {
  struct Case {
    const char* name;
    bool video;
    Result result;
    bool rewarded;
    int coins;
    bool starts;
    int coinsAfter;
    int toasts;
    std::vector<std::string> shops;
  };
  const Case cases[] = {
      {"video granted", true, Result::Finished, true, 0, true, 0, 0, {}},
      {"no internet", true, Result::NoInternet, false, 0, false, 0, 1, {}},
      {"videos off", true, Result::DisabledVideo, false, 0, false, 0, 1, {}},
      {"cancelled", true, Result::Canceled, false, 0, false, 0, 0, {}},
      {"too few coins", false, Result::Finished, false, 99, false, 99, 0, {"challenge_page"}},
      {"enough coins", false, Result::Finished, false, 150, true, 50, 0, {}},
  };
  // One page serves all the cases. Thursday's slot asks for its unlock again each time because
  // loadLevel merely records the key and nothing marks the slot as started.
  Open(2026, 3, 11, 10);
  // The cases below rest on this price: 99 coins are one short and lead to the shop, 150 leave 50.
  ASSERT_EQ(page->Price(), 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads.clear();
    shops.clear();
    toasts = 0;
    ads.videos.clear();
    ads.rewardEnabled = c.video;
    Coins(c.coins);
    Choose(3);  // Thursday: tomorrow
    page->StartLevel();
    if (c.video) {
      ASSERT_EQ(ads.videos.size(), 1u);
      EXPECT_EQ(ads.videos[0].placement, Placement::unlock_challenge);
      EXPECT_TRUE(page->IsWaitingForVideo());
      EXPECT_FALSE(Calendar().Week[0].Button->Interactable()) << "the days wait with the video";
      page->StartLevel();
      EXPECT_EQ(ads.videos.size(), 1u) << "a second tap asks for no second video";
      ads.Finish(c.result, c.rewarded);
      EXPECT_FALSE(page->IsWaitingForVideo());
      // The days come back after a failed or cancelled video as well as after a granted one.
      EXPECT_TRUE(Calendar().Week[0].Button->Interactable());
    } else {
      EXPECT_TRUE(ads.videos.empty());
    }
    if (c.starts)
      EXPECT_EQ(loads, (std::vector<Load>{{KeyOfSlot(3, 0), false}})) << "no interstitial after an unlock";
    else
      EXPECT_TRUE(loads.empty());
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(shops, c.shops);
  }
  // Today's level plays with an interstitial allowed and nothing to unlock.
  loads.clear();
  Choose(2);
  page->StartLevel();
  EXPECT_EQ(loads, (std::vector<Load>{{KeyOfSlot(2, 0), true}}));
  EXPECT_EQ(challenge->PlayDayIndex(), 2);
}

TEST_F(ChallengePageTest, BackDuringAVideoCancelsItAndGoesHome) {
  Open(2026, 3, 11, 10);
  Choose(3);
  page->StartLevel();
  ASSERT_TRUE(page->IsWaitingForVideo());
  // Back reaches FakeAds through the cancel function handed to the waiter, so the result is
  // Canceled: nothing is loaded, and the page asks for another tab.
  page->Back();
  EXPECT_EQ(ads.cancels, 1);
  EXPECT_FALSE(page->IsWaitingForVideo());
  EXPECT_TRUE(loads.empty());
  EXPECT_EQ(tabs, (std::vector<int>{2}));
}

TEST_F(ChallengePageTest, LastWeeksCupIsCongratulatedOnceAndANothingWeekNotAtAll) {
  struct Case {
    const char* name;
    int stars;
    std::vector<std::pair<std::string, int32_t>> cups;
    bool marked;
  };
  const Case cases[] = {
      {"silver", 1000, {{"silver", 20260302}}, true},
      {"gold", 1600, {{"gold", 20260302}}, true},
      {"nothing", 0, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WeekData last = MakeWeek(60);
    // The week's stars are summed over its slots, so one slot can carry the whole total.
    Win(last, 0, 0, c.stars);
    // Written before Open, which starts a new challenge over the stored files. The key is Monday 2
    // March, one week before the week of Wednesday 11 March.
    StoreWeek(20260302, last);
    cups.clear();
    Open(2026, 3, 11, 10);
    EXPECT_EQ(cups, c.cups);
    page->UpdateView(false);
    EXPECT_EQ(cups, c.cups) << "a second refresh opens nothing";
    // Looks at the file, not at the controller: the mark has to be on disk, or a restart would
    // open the same cup again. A week without a cup is left unmarked.
    std::unique_ptr<WeekData> stored = WeekOnDisk(20260302);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->RewardTaked, c.marked);
  }
}

TEST_F(ChallengePageTest, TheFastHidePutsTheSettingsButtonBack) {
  Open(2026, 3, 11, 10);
  // The 100 matches the width Open gave the settings button: shown, the page moves it out by that
  // width plus topButtonPosX; hidden, it goes back to -topButtonPosX.
  EXPECT_FLOAT_EQ(settings->AnchoredPosition().x, 100 + page->GetParts().topButtonPosX) << "out while shown";
  page->HideFast();
  EXPECT_FLOAT_EQ(settings->AnchoredPosition().x, -page->GetParts().topButtonPosX);
  EXPECT_FALSE(canvas->Enabled());
}

// ---- the win window ------------------------------------------------------------------------------

class WinWindowTest : public WeeklyViewsFixture {
 protected:
  void SetUp() override {
    WeeklyViewsFixture::SetUp();
    StartChallenge();  // Wednesday 11 March
    group = root.AddComponent<engine::CanvasGroup>();
    window = root.AddComponent<WeeklyGameWinWindow>(tweens);
    window->SetCanvasGroup(group);
    WeeklyLayouts::BuildWeeklyWinWindow(*window, root, nullptr, tweens);
    WeeklyGameWinWindow::Parts p = window->GetParts();
    p.buttonPlaySprite = &play;
    p.buttonAdsSprite = &video;
    window->SetParts(p);
    // A reference to the member, not a local set: Fresh() later changes just the challenge in it
    // and hands the rest over unchanged.
    WeeklyGameWinWindow::Deps& d = deps;
    d.challenge = challenge.get();
    d.ads = &ads;
    d.wallet = &wallet;
    d.disposeEndGame = [this] { log.push_back("dispose"); };
    d.resetAfterWin = [this] { log.push_back("reset"); };
    d.toMenu = [this](bool fast, std::function<void()> done) {
      log.push_back(fast ? "menu fast" : "menu");
      // The menu answers at once, so what the window does after the move is in the log when the
      // call returns.
      if (done) done();
    };
    d.startNewGame = [this](int32_t key, bool inter) {
      log.push_back("start " + std::to_string(key) + (inter ? " inter" : " no inter"));
    };
    d.silentChangeTab = [this](TabBar tab) { log.push_back("tab " + std::to_string(static_cast<int>(tab))); };
    d.openShop = [this](const std::string& placement) { log.push_back("shop " + placement); };
    d.openToast = [this](const std::string&, const std::string&, const std::string&) { log.push_back("toast"); };
    window->SetDeps(d);
  }
  // The challenge read again from its files (this week's record as stored), the window told.
  void Fresh() {
    // StartChallenge destroys the old controller, so the window's pointer to it is stale until
    // SetDeps below; no window call may come in between.
    StartChallenge();
    deps.challenge = challenge.get();
    window->SetDeps(deps);
  }
  // A win of the played slot: its day as the level start set it, then the window's view.
  void Won(int day, int slot, int stars) {
    // The played day is set first, then the window is prepared, then it gets its view. The wins
    // have to be marked in the week before this call, since the day's count and the next key are
    // read from it here.
    challenge->InitPlay(Current().CombineID(Current().Get(day, slot).LevelID));
    window->Initialize(true);
    window->SetView(stars, Current().CompletedLevelsCount(day), Next(day, slot));
  }
  int32_t Next(int day, int slot) {
    const int32_t id = Current().NextLevel(day, slot);
    // A finished day has to stay -1 and not be combined with the week key, so the window can tell
    // that no level is left.
    return id < 0 ? -1 : Current().CombineID(id);
  }
  void ShowAll() {
    window->Show();
    // Long enough for the show to reach its end, after which ButtonsUnlocked() is true if the view
    // has been set.
    Run(3);
  }

  engine::Node root;
  engine::CanvasGroup* group = nullptr;
  WeeklyGameWinWindow* window = nullptr;
  engine::Sprite play, video;
  std::vector<std::string> log;
  WeeklyGameWinWindow::Deps deps;
};

TEST_F(WinWindowTest, TheViewShowsTheDaysProgressAndWhatTheButtonWillDo) {
  struct Case {
    const char* name;
    int day;
    std::vector<int> won;  // slots won on that day
    bool nextStarted;
    bool video;
    const char* label;
    const char* description;
    const engine::Sprite* icon;
    float fill;
    bool adIcon, ticket;
  };
  // The fill is the day's won levels over its three. A finished day offers to go on even with
  // videos off and on a later day, since there is no next level left to unlock. A next level
  // already in progress needs no unlock either.
  const Case cases[] = {
      {"today, one won", 2, {0}, false, true, "challenge_win_button_continue", "challenge_win_screen_subtitle", &play,
       1 / 3.f, true, false},
      {"a later day, two won", 3, {0, 1}, false, true, "challenge_win_button_unlock", "challenge_win_screen_subtitle",
       &video, 2 / 3.f, true, false},
      {"a later day by coins", 3, {0, 1}, false, false, "challenge_win_button_unlock",
       "challenge_win_screen_subtitle", &video, 2 / 3.f, false, true},
      {"a later day, next started", 3, {0, 1}, true, true, "challenge_win_button_continue",
       "challenge_win_screen_subtitle", &play, 2 / 3.f, true, false},
      {"the day done", 3, {0, 1, 2}, false, false, "challenge_win_button_continue", "challenge_win_finish_daily",
       &play, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    for (int s : c.won) Win(*Current().Week(), c.day, s);
    if (c.nextStarted) Current().Week()->Slot(c.day, 2)->InProgress = true;
    ads.rewardEnabled = c.video;
    Won(c.day, c.won.back(), 3);
    const auto& p = window->GetParts();
    EXPECT_EQ(KeyOf(p.buttonTitle), c.label);
    EXPECT_EQ(KeyOf(p.description), c.description);
    EXPECT_EQ(p.buttonIcon->GetSprite(), c.icon);
    EXPECT_NEAR(p.levelsLeftAmount->FillAmount(), c.fill, 1e-5);
    EXPECT_EQ(p.adIcon->ActiveSelf(), c.adIcon);
    EXPECT_EQ(p.ticketIcon->ActiveSelf(), c.ticket);
  }
}

TEST_F(WinWindowTest, TheMainButtonGoesOnUnlocksOrReturnsToTheChallenge) {
  struct Case {
    const char* name;
    int day;
    std::vector<int> won;
    bool video;
    Result result;
    int coins;
    std::vector<std::string> log;
    int coinsAfter;
  };
  // Works out the expected keys before the loop; they hold after each Fresh() because the same
  // week is loaded again.
  const auto key = [this](int day, int slot) { return std::to_string(Current().CombineID(Current().Get(day, slot).LevelID)); };
  Fresh();
  // Today's next level starts with an interstitial allowed and costs nothing; a later day's starts
  // without one, after its video or its 100 coins. With the day done the tab is changed before the
  // menu opens.
  const Case cases[] = {
      {"today", 2, {0}, true, Result::Finished, 0, {"start " + key(2, 1) + " inter"}, 0},
      {"a later day by video", 3, {0}, true, Result::Finished, 0, {"start " + key(3, 1) + " no inter"}, 0},
      {"a later day, video failed", 3, {0}, true, Result::NoInternet, 0, {"toast"}, 0},
      {"a later day, too few coins", 3, {0}, false, Result::Finished, 99, {"shop challenge_win"}, 99},
      {"a later day by coins", 3, {0}, false, Result::Finished, 100, {"start " + key(3, 1) + " no inter"}, 0},
      {"the day done", 2, {0, 1, 2}, true, Result::Finished, 0, {"tab 5", "menu"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    log.clear();
    ads.videos.clear();
    for (int s : c.won) Win(*Current().Week(), c.day, s);
    ads.rewardEnabled = c.video;
    Coins(c.coins);
    Won(c.day, c.won.back(), 2);
    ShowAll();
    ASSERT_TRUE(window->ButtonsUnlocked());
    window->OnNewGameClick();
    if (!ads.videos.empty()) {
      window->OnNewGameClick();
      EXPECT_EQ(ads.videos.size(), 1u) << "no second video while one is awaited";
      // The reward goes with Finished alone, so the failed video ends in a toast and no start.
      ads.Finish(c.result, c.result == Result::Finished);
    }
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(Coins(), c.coinsAfter);
    window->OnHided();
  }
}

TEST_F(WinWindowTest, InterstitialsComeAtTheEndOfTheShowUnlessTheRatingWindowCameFirst) {
  for (bool needInter : {true, false}) {
    SCOPED_TRACE(needInter);
    ads.interstitials.clear();
    challenge->InitPlay(Current().CombineID(Current().Get(2, 0).LevelID));
    window->Initialize(needInter);
    // No slot is marked won here, so Next gives the key of slot 0 itself; the test needs a view
    // with a level to go on to, not a true win.
    window->SetView(1, 1, Next(2, 0));
    ShowAll();
    // The order counts too: the window's own game_end_2 comes before game_end_3, and game_end_3
    // comes in either case.
    const std::vector<Placement> expected =
        needInter ? std::vector<Placement>{Placement::game_end_2, Placement::game_end_3}
                  : std::vector<Placement>{Placement::game_end_3};
    EXPECT_EQ(ads.interstitials, expected);
    EXPECT_TRUE(window->ButtonsUnlocked());
    window->OnHided();
  }
}

// The remote placement choice decides whether the window's own game_end_2 comes at all: only
// with the window's choice (1), and only when the rating window did not come first.
TEST_F(WinWindowTest, TheWindowsInterstitialFollowsThePlacementSetting) {
  sdk::FakeRemoteConfigService service;
  sdk::FakeBackendDependencies dependencies;
  test_support::StartScriptedRemoteConfig(service, dependencies, nullptr);
  struct Case {
    bool needInter;
    const char* placement;  // ads_inter_show_placement
    std::vector<Placement> expected;
  };
  const Case cases[] = {
      {true, "1", {Placement::game_end_2, Placement::game_end_3}},
      {true, "0", {Placement::game_end_3}},
      {true, "2", {Placement::game_end_3}},
      {false, "1", {Placement::game_end_3}},
      {false, "0", {Placement::game_end_3}},
      {false, "2", {Placement::game_end_3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.needInter ? "after no rating window, " : "after the rating window, ") + c.placement);
    // Set between shows of one window, so the choice has to be read anew for each show.
    service.SetActiveValue("ads_inter_show_placement", c.placement);
    ads.interstitials.clear();
    challenge->InitPlay(Current().CombineID(Current().Get(2, 0).LevelID));
    window->Initialize(c.needInter);
    window->SetView(1, 1, Next(2, 0));
    ShowAll();
    EXPECT_EQ(ads.interstitials, c.expected);
    EXPECT_TRUE(window->ButtonsUnlocked()) << "the rewards step runs either way";
    window->OnHided();
  }
  // Both managers outlive the test, while the service and dependencies they were started on are
  // locals, so the reset has to run before those go. The loop above uses EXPECT for that reason as
  // well: a failing ASSERT would return past this point.
  RemoteConfigManager::ResetForTests();
  FirebaseManager::ResetForTests();
}

TEST_F(WinWindowTest, ACoinUnlockShowsItsPriceAfterTheShowAndAfterAFastShow) {
  ads.rewardEnabled = false;  // the unlock costs coins
  Won(3, 0, 2);               // a later day
  ShowAll();
  const auto& p = window->GetParts();
  ASSERT_TRUE(window->ButtonsUnlocked());
  EXPECT_TRUE(p.ticketIcon->ActiveSelf());
  EXPECT_FLOAT_EQ(p.ticketsGroup->EffectiveAlpha(), 1) << "the price is seen with its button";
  window->OnHided();
  // A show cut short, then shown at once: nothing stays transparent.
  Won(3, 0, 2);
  window->Show();
  // Too short for the show to finish; the ASSERT proves that the price was still partly
  // transparent, so the checks after the second Show mean something.
  Run(0.3);
  ASSERT_LT(p.ticketsGroup->Alpha(), 1);
  window->Hide();
  window->Show();
  // No frames run after the second Show, so the full opacity has to be there at once.
  EXPECT_FLOAT_EQ(p.ticketsGroup->EffectiveAlpha(), 1);
  EXPECT_FLOAT_EQ(p.descriptionGroup->EffectiveAlpha(), 1);
  EXPECT_FLOAT_EQ(p.buttonsGroup->EffectiveAlpha(), 1);
}

TEST_F(WinWindowTest, BackDuringAVideoCancelsItThenLeavesAndClearsTheAfterWinFlag) {
  ads.rewardEnabled = true;
  Won(3, 0, 1);  // a later day: the next level needs a video
  ShowAll();
  window->OnNewGameClick();
  ASSERT_TRUE(window->IsWaitingForVideo());
  window->OnBack();
  EXPECT_EQ(ads.cancels, 1);
  EXPECT_FALSE(window->IsWaitingForVideo());
  // One Back both ends the wait and leaves: the cancelled video adds nothing to the log, and the
  // reset comes after the fast move to the menu.
  EXPECT_EQ(log, (std::vector<std::string>{"dispose", "menu fast", "reset"}));
}

TEST_F(WinWindowTest, AViewSetAfterTheShowBeganIsTheOneShownAndActedOn) {
  // The previous win left its view: slot 0 won, its next level slot 1.
  Win(*Current().Week(), 2, 0);
  Won(2, 0, 3);
  ShowAll();
  window->OnHided();
  // This win (slot 1) is shown before its view comes from the save queue.
  Win(*Current().Week(), 2, 1);
  challenge->InitPlay(Current().CombineID(Current().Get(2, 1).LevelID));
  window->Initialize(true);
  window->Show();
  Run(3);
  // Three seconds are enough for a show that has its view; here the buttons wait for SetView, and
  // the click below does nothing.
  EXPECT_FALSE(window->ButtonsUnlocked()) << "nothing to act on yet";
  EXPECT_EQ(window->ShownStars(), 0) << "not the last win's stars";
  window->OnNewGameClick();
  EXPECT_TRUE(log.empty());
  window->SetView(1, 2, Next(2, 1));
  // The late view finishes what the show left open: its single star replaces the 0, and the button
  // starts slot 2, the next after slot 1, not the slot 1 that the win before had left.
  Run(2);
  EXPECT_EQ(window->ShownStars(), 1);
  ASSERT_TRUE(window->ButtonsUnlocked());
  window->OnNewGameClick();
  EXPECT_EQ(log, (std::vector<std::string>{"start " + std::to_string(Current().CombineID(Current().Get(2, 2).LevelID)) +
                                           " inter"}));
}

}  // namespace
