// The win of a single-player level: its counting and once-events, the chapter theme, the
// after-win order of interstitials, popups, the rate-us window and the win window, a new session
// during the waits, the invite popup, the lock's balance, and the win window's own steps.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "progression/progress/ProgressManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/localization/LocalizedComponents.h"
#include "level/end/GameWinWindow.h"
#include "level/end/WinFireworks.h"
#include "level/themes/HUDController.h"
#include "minigames/hub/MiniGamesRow.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestViews.h"
#include "rewards/themes/ThemeRewardsView.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "tests/level/game/BoosterFixture.h"

namespace {

// Interstitials answered at once, each written into the flow's log.
struct LoggingAds final : IGameAds {
  // Not owned: the WinFlow constructor points it at the fixture's own log, and ShowInterstitial
  // uses it without a null check.
  std::vector<std::string>* log = nullptr;
  void ShowInterstitial(Placement placement, std::function<void()> closed, bool) override {
    // Written before the callback runs, because the callback carries the flow on and could add
    // later entries first.
    log->push_back(std::string(ToString(placement)));
    if (closed) closed();
  }
  bool IsRewardEnabled() const override { return false; }
  bool IsPlacementInterActive(Placement) const override { return false; }
  bool IsPlacementInterReady(Placement, bool) const override { return false; }
  int64_t GetPlacementDelay(Placement) const override { return 0; }
  void WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()>, Placement,
                  Ads::IRewardWaiterControl*) override {
    if (result) result(AdsManager::RewardResult::DisabledVideo);
  }
};

// Fixture that plays a level and follows its after-win flow with a scripted player. Decorate swaps
// in services that record what the flow asks for, and Answer, installed as everyFrame, turns
// windows into entries of log and presses their buttons. The tests then compare the order of the
// entries. A test that compares several wins has to clear log and lastFront between them.
class WinFlow : public BoosterFixture {
 protected:
  WinFlow() {
    chest.Initialize();
    // Decorate hands out the raw pointer of this object, so it has to exist before a level is
    // made.
    startScreen = std::make_unique<StartScreenManager>(signals, StartScreenManager::Services{});
    logAds.log = &log;
  }
  void Decorate(GameManager::Deps& deps) override {
    // The base goes first, so that the assignments below replace what it has set.
    BoosterFixture::Decorate(deps);
    deps.services.ads = &logAds;
    deps.services.chestStars = &chest;
    deps.services.startScreen = startScreen.get();
    deps.screen = &screen;
    deps.backButton = &back;
    // The hooks read the flags through this at the time of the call, so a test can change them
    // between two wins.
    deps.ratingDue = [this] { return rateDue; };
    deps.openRating = [this](std::function<void(bool)> closed) {
      log.push_back("rate-us");
      // The callback is kept instead of called, which makes the flow wait as it would for a
      // player. Answer calls it some frames later.
      ratingClosed = std::move(closed);
      return true;
    };
    deps.chapterHasTheme = [this](int chapter) {
      // Recorded even when the answer is no, so a test can tell a chapter that was refused from
      // one that was not asked for.
      themeAsked.push_back(chapter);
      return themePictures;
    };
    // The block reward is asked for at the win; it gives a block popup when told to.
    deps.blockReward = [this](int lvl, int stars) -> std::unique_ptr<RewardWindow::ARewardViewParams> {
      blockAsked.emplace_back(lvl, stars);
      if (!blockGives) return nullptr;
      // Both numbers count from 0, with twenty levels to a chapter and four to a block. Level 7
      // gives chapter 7 / 20 = 0 and block 7 % 20 / 4 = 1, the second block, whose levels carry
      // the numbers 5 to 8.
      return std::make_unique<RewardWindow::BlockParams>(RewardWindow::RewardInfo(CurrencyType::Hint, 1), lvl / 20,
                                                         lvl % 20 / 4);
    };
    // Whether the won level was stored as completed when the achievements were reported.
    deps.reportAchievements = [this] {
      ProgressManager* store = ProgressManager::Instance();
      // Without a store the entry is false, the same as for a level that is not completed.
      reports.push_back(store && store->GetLevelInfo(reportLevel).Completed);
    };
  }
  // Plays along as a player who taps continue on every popup and declines the rating.
  void Answer() {
    BaseWindow* front = level->Windows().Front();
    // With no window open the key is empty. That also resets lastFront, so a window that goes away
    // and comes back is logged a second time.
    const std::string key = front ? front->WindowKey() : "";
    // Answer sees the same window for many frames; comparing with the last key gives one entry for
    // each appearance.
    if (key != lastFront) {
      if (key == RewardWindow::WindowName) log.push_back("popup");
      if (key == GameWinWindow::WindowName) log.push_back("win");
      lastFront = key;
    }
    // Keeps the lowest lock count seen on any frame, which shows whether the screen was ever
    // opened to input.
    minLocks = std::min(minLocks, screen.LockCount());
    // The rating stays open for ten calls and is answered on the eleventh, so the flow really has
    // to wait for it.
    if (ratingClosed && ++ratingWait > 10) {
      // The member is emptied before the call, because the callback may open another rating and
      // store a new callback, which must not be wiped afterwards.
      auto closed = std::move(ratingClosed);
      ratingClosed = nullptr;
      ratingWait = 0;
      closed(rated);
    }
    if (auto* popup = dynamic_cast<RewardWindow*>(front))
      if (BlockRewardsView* block = popup->GetParts().block; block && block->Base().root->ActiveSelf())
        if (block->Buttons()->TakesTaps()) {
          if (key == RewardWindow::WindowName) log.push_back("block " + block->GetParts().levels[0]._levelText->Text());
          // Reached only on a frame when the buttons take taps; until then the popup is looked at
          // again on the next frame.
          block->Buttons()->GetParts().continueButton->Press();
        }
    if (auto* popup = dynamic_cast<RewardWindow*>(front))
      if (auto* theme = dynamic_cast<ThemeRewardsView*>(popup->GetParts().theme))
        for (engine::Button* next : {theme->GetParts().continueBtn, theme->GetParts().acceptBtn})
          if (next && next->IsInteractable() && next->GetNode().ActiveInHierarchy()) {
            // At most one of the two buttons is pressed in a frame, continue first. The loop then
            // stops, since the press can change the state of the other button.
            next->Press();
            break;
          }
  }
  // A level won at once; the after-win flow is then followed until the play button is ready.
  bool WinLevel(int index) {
    // As the screen flow does for a start: the windows close.
    level->Windows().CloseAllFast();
    if (!StartPlaying(index)) return false;
    everyFrame = [this] { Answer(); };
    level->TestWin();
    // The play button also waits for the win's save, which takes real time on the workers.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Here t is simulated time, advanced by kDt a frame, while giveUp is real time. The loop runs
    // for 20 simulated seconds and then goes on only while a save is pending, for at most 60 real
    // seconds from the win. Simulated time alone could run out long before the workers are done.
    for (float t = 0; t < 20 || (level->SavesPending() && std::chrono::steady_clock::now() < giveUp); t += kDt) {
      Frame();
      if (level->PanelButton()) return true;
    }
    return false;
  }

  // Each entry is followed by a space, so a search for "block 5 " cannot match "block 50".
  std::string Joined() const {
    std::string out;
    for (const std::string& e : log) out += e + " ";
    return out;
  }

  BackButton back;
  // Built from back, so back must be declared first: members are constructed in this order and
  // destroyed in reverse.
  GlobalSettings::Screen screen{back};
  Chests::ChestStars chest;
  std::unique_ptr<StartScreenManager> startScreen;
  LoggingAds logAds;
  std::vector<std::string> log;
  std::vector<int> themeAsked;
  std::string lastFront;
  bool rateDue = false;
  // What Answer tells the rating callback: true for a player who rated, false for one who
  // declined.
  bool rated = false;
  bool themePictures = false;
  std::function<void(bool)> ratingClosed;
  int ratingWait = 0;
  // Starts above any count expected here, so the first frame replaces it.
  int minLocks = 1000;
  std::vector<bool> reports;
  // Index of the level whose stored state is looked up at each report; a test sets it before the
  // win.
  int reportLevel = 0;
  std::vector<std::pair<int, int>> blockAsked;  // level, stars
  bool blockGives = false;
};

TEST_F(WinFlow, ACompletedBlocksPopupComesBeforeTheWinWindow) {
  blockGives = true;
  ASSERT_TRUE(WinLevel(7));
  ASSERT_EQ(blockAsked.size(), 1u);
  EXPECT_EQ(blockAsked[0].first, 7);
  ASSERT_NE(ProgressManager::Instance(), nullptr);
  EXPECT_EQ(blockAsked[0].second, ProgressManager::Instance()->GetLevelInfo(7).StarCount)
      << "asked once, with the stars the win saves";
  const std::string flow = Joined();
  // The popup's first label has to read 5, the number of the first level in the block of index 7:
  // 7 - 7 % 4 + 1 = 5.
  const size_t popup = flow.find("block 5 ");
  ASSERT_NE(popup, std::string::npos) << flow;
  EXPECT_LT(popup, flow.find("win")) << flow;
  EXPECT_EQ(flow.find("block", popup + 1), std::string::npos) << "one block popup: " << flow;
  // No block reward: no popup.
  blockGives = false;
  log.clear();
  // Cleared together with the log, so that the next front window counts as new even if its key is
  // the same as before.
  lastFront.clear();
  ASSERT_TRUE(WinLevel(8));
  EXPECT_EQ(Joined().find("popup"), std::string::npos) << Joined();
  EXPECT_NE(Joined().find("win"), std::string::npos) << Joined();
}

TEST_F(WinFlow, AfterTheWinInterstitialsPopupsAndTheRatingComeInTheOrderOfThePlacementChoice) {
  // "rate-us" is the rating window, "rate_us" the interstitial after it. A due rating replaces the
  // choice's own interstitial, so game_end_1 and game_end_2 appear only in rows without one.
  // Choice 0 shows its interstitial before the popup, choice 1 after the win window, and choice 2
  // has none of its own. With both a theme and a rating due, choice 1 puts the rating first and
  // the others the popup. Each row ends with game_end_3.
  const struct {
    int choice;
    bool rate, theme;
    std::vector<std::string> order;
  } cases[] = {
      {0, false, false, {"game_end_1", "win", "game_end_3"}},
      {0, false, true, {"game_end_1", "popup", "win", "game_end_3"}},
      {0, true, false, {"rate-us", "rate_us", "win", "game_end_3"}},
      {0, true, true, {"popup", "rate-us", "rate_us", "win", "game_end_3"}},
      {1, false, false, {"win", "game_end_2", "game_end_3"}},
      {1, false, true, {"popup", "win", "game_end_2", "game_end_3"}},
      {1, true, false, {"rate-us", "rate_us", "win", "game_end_3"}},
      {1, true, true, {"rate-us", "rate_us", "popup", "win", "game_end_3"}},
      {2, false, false, {"win", "game_end_3"}},
      {2, false, true, {"popup", "win", "game_end_3"}},
      {2, true, false, {"rate-us", "rate_us", "win", "game_end_3"}},
      {2, true, true, {"popup", "rate-us", "rate_us", "win", "game_end_3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("choice " + std::to_string(c.choice) + (c.rate ? ", rate" : "") + (c.theme ? ", theme" : ""));
    Remote(RemoteKey::ads_inter_show_placement, std::to_string(c.choice));
    rateDue = c.rate;
    themePictures = c.theme;
    log.clear();
    lastFront.clear();
    // Index 19 is the last level of its chapter, so themePictures alone decides whether the theme
    // popup appears.
    ASSERT_TRUE(WinLevel(19)) << Joined();
    // Only the flow's own entries, after the level's start.
    std::vector<std::string> order;
    for (const std::string& e : log)
      if (e != "game_start") order.push_back(e);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(level->WinLocks(), 0);
    EXPECT_EQ(screen.LockCount(), 0) << "every hold of the flow given back";
  }
}

TEST_F(WinFlow, ARatedPlayerGetsNoRateUsInterstitial) {
  // This choice has no interstitial of its own before game_end_3, so the missing "rate_us" is the
  // only difference from a declined rating.
  Remote(RemoteKey::ads_inter_show_placement, "2");
  rateDue = true;
  rated = true;
  ASSERT_TRUE(WinLevel(3));
  EXPECT_EQ(log, (std::vector<std::string>{"rate-us", "win", "game_end_3"}));
}

TEST_F(WinFlow, TheFlowsLockNeverOpensALockATransitionHoldsMeanwhile) {
  Remote(RemoteKey::ads_inter_show_placement, "0");
  rateDue = true;
  themePictures = true;
  // The steps of WinLevel are written out here, because the outside hold has to be taken between
  // the start and the win.
  ASSERT_TRUE(StartPlaying(19));
  screen.DisableInteractions();  // a transition that takes its time
  everyFrame = [this] { Answer(); };
  level->TestWin();
  for (float t = 0; t < 20 && !(level->WinWindow() && level->WinWindow()->ReadyPlayButton()); t += kDt) Frame();
  SettleSaves();
  ASSERT_NE(level->WinWindow(), nullptr);
  ASSERT_NE(level->WinWindow()->ReadyPlayButton(), nullptr);
  // A minimum of 0 would mean that the flow gave back a hold it did not own, a minimum of 2 that
  // it kept its own hold while the popup or the rating waited for input.
  EXPECT_EQ(minLocks, 1) << "the popup and the rating got input, the transition kept its hold";
  EXPECT_EQ(screen.LockCount(), 1);
  // Gives back the test's own hold, so that a count of 0 at the end speaks for the flow alone.
  screen.EnableInteractions();
  // Back to the menu ends the flow with nothing of it left.
  level->WinWindow()->OnBack();
  Run(1);
  EXPECT_EQ(screen.LockCount(), 0);
  EXPECT_FALSE(level->AfterWin());
}

TEST_F(WinFlow, ANewSessionDuringTheWaitsShowsNoWindowAndAsksForHome) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  ASSERT_TRUE(StartPlaying(2));
  everyFrame = [this] { Answer(); };
  level->TestWin();
  ASSERT_TRUE(RunUntil(GameManager::State::Won));
  // Half a second after the win the flow is still in its waits and the win window is not up yet.
  Run(0.5f);
  analytics->OnNewSession().Invoke();
  // Long enough for the window to appear if the flow had gone on, otherwise its absence would
  // prove nothing.
  Run(6);
  EXPECT_TRUE(level->WasNewSession());
  EXPECT_EQ(std::count(log.begin(), log.end(), "win"), 0) << "no win window after a new session";
  EXPECT_EQ(startScreen->StartScreen(), ScreenManager::ScreenType::Home);
  EXPECT_EQ(screen.LockCount(), 0);
}

TEST_F(WinFlow, TheNextChaptersThemeComesOnlyAfterAChaptersLastLevel) {
  Remote(RemoteKey::background_autoswitch, "2");
  themePictures = true;
  // The levels are indices: 19 and 39 end the first and the second chapter, and the pictures asked
  // for are those of the next one, 19 / 20 + 1 = 1 and 39 / 20 + 1 = 2. For 0 and 18 the pictures
  // are not even asked for.
  const struct {
    int level;
    bool granted;
    std::vector<int> asked;
  } cases[] = {{19, true, {1}}, {0, false, {}}, {18, false, {}}, {39, true, {2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // Each row starts from theme 0, otherwise the theme worn in the first row would still be there
    // in the second, which expects 0.
    engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 0);
    themeAsked.clear();
    ASSERT_TRUE(StartPlaying(c.level));
    GameManager::RewardList rewards;
    // Called directly on a level that was started but not won, so the after-win flow plays no part
    // in this test.
    EXPECT_EQ(level->PrepareThemeRewardForChapter(rewards), c.granted);
    EXPECT_EQ(themeAsked, c.asked);
    // An ASSERT, because the element is read right below.
    ASSERT_EQ(rewards.size(), c.granted ? 1u : 0u);
    if (c.granted) {
      auto* theme = dynamic_cast<RewardWindow::ThemeParams*>(rewards[0].get());
      ASSERT_NE(theme, nullptr);
      EXPECT_EQ(theme->ThemeId, c.level / 20 + 1);
    }
    EXPECT_EQ(HUDController::ThemeIndex(), c.granted ? c.level / 20 + 1 : 0) << "the automatic switch wears it";
  }
  // Without the automatic switch the theme is offered, not worn.
  Remote(RemoteKey::background_autoswitch, "0");
  engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 0);
  ASSERT_TRUE(StartPlaying(19));
  GameManager::RewardList rewards;
  EXPECT_TRUE(level->PrepareThemeRewardForChapter(rewards));
  EXPECT_EQ(HUDController::ThemeIndex(), 0);
  // A chapter without its pictures grants nothing.
  themePictures = false;
  rewards.clear();
  EXPECT_FALSE(level->PrepareThemeRewardForChapter(rewards));
  EXPECT_TRUE(rewards.empty());
}

TEST_F(WinFlow, TheCompletedCounterAndItsOnceEventsFollowFirstWinsOnly) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  // An ASSERT inside this lambda leaves only the lambda: the failure is recorded, but the test
  // itself runs on.
  auto winNow = [&](int index) {
    ASSERT_TRUE(StartPlaying(index));
    level->TestWin();
    ASSERT_TRUE(RunUntil(GameManager::State::Won));
    // The win is saved on worker threads, so the save has to finish before the completed count is
    // read from the store.
    SettleSaves();
    level->GoHome(true);
  };
  auto count = [&](const char* name) { return Events(name).size(); };
  winNow(0);
  EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), 1);
  EXPECT_EQ(count("app_game_ended_first"), 1u);
  EXPECT_EQ(count("app_game_ended_success"), 1u);
  winNow(0);  // a replay
  EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), 1) << "a replay is no new completed level";
  EXPECT_EQ(count("app_game_ended_first"), 1u);
  EXPECT_EQ(count("app_game_ended_success"), 2u);
  // Level 0 is already won, so winning index 1 makes the second completed level. A null event
  // means that none of the three counted events may fire at that step.
  const struct {
    int level;
    int completed;
    const char* event;
  } steps[] = {{1, 2, "app_game_ended_2"}, {2, 3, nullptr}, {3, 4, nullptr}, {4, 5, "app_game_ended_5"},
               {5, 6, nullptr},           {6, 7, nullptr}, {7, 8, nullptr}, {8, 9, nullptr},
               {9, 10, "app_game_ended_10"}};
  for (const auto& s : steps) {
    SCOPED_TRACE("level " + std::to_string(s.level));
    const size_t two = count("app_game_ended_2"), five = count("app_game_ended_5"), ten = count("app_game_ended_10");
    winNow(s.level);
    EXPECT_EQ(ProgressManager::GetLevelsCountCompleted(), s.completed);
    const size_t after = count("app_game_ended_2") + count("app_game_ended_5") + count("app_game_ended_10");
    // The sum catches an event fired at the wrong step. At level 4 it goes from 1 to 2:
    // app_game_ended_2 stands at 1 from before and app_game_ended_5 is added.
    EXPECT_EQ(after, two + five + ten + (s.event ? 1u : 0u));
    if (s.event) {
      EXPECT_EQ(count(s.event), 1u);
    }
  }
  EXPECT_EQ(count("app_game_ended_first"), 1u);
}

TEST_F(WinFlow, ARegularWinReportsTheAchievementsOnceItsSaveHasRun) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  // The report hook looks this level up in the store, so it has to be set before the win.
  reportLevel = 3;
  ASSERT_TRUE(StartPlaying(3));
  level->TestWin();
  ASSERT_TRUE(RunUntil(GameManager::State::Won));
  SettleSaves();
  // A single entry means one report, and its value true means that the level was already stored as
  // completed at that moment.
  EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(WinFlow, ThePlayButtonStartsTheLevelItsSubtitleNamesAlsoAfterAReplay) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  // The last round replays level 0 after level 1 is won, where the next level need not be the one
  // after the level just won.
  for (int index : {0, 1, 0}) {
    SCOPED_TRACE("won " + std::to_string(index));
    ASSERT_TRUE(WinLevel(index));
    GameWinWindow* window = level->WinWindow();
    ASSERT_NE(window, nullptr);
    const auto* rule = Localization::LocalizationText::RuleOf(window->GetParts().playButtonSybTitle);
    ASSERT_NE(rule, nullptr);
    // The subtitle holds the chapter and the level counted from 1: "1" and "2" give (1 - 1) * 20 +
    // 2 - 1 = 1, the index of the second level.
    const int named = (std::stoi(rule->formats.at(0)) - 1) * 20 + std::stoi(rule->formats.at(1)) - 1;
    EXPECT_EQ(named, world.store->GetNewGameLevel()) << "the store's next level once the win is saved";
    level->PanelButton()->Press();
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
    // Checks the button against the text: the level that starts must be the one the subtitle
    // named.
    EXPECT_EQ(level->LevelIndex(), named);
    // Leaves the level and closes its windows, so that the next round starts from the same state
    // as the first.
    level->GoHome(true);
    level->Windows().CloseAllFast();
    Run(0.5f);
  }
}

TEST_F(WinFlow, TheChestStartsFromItsCountBeforeTheLevelAndEndsWithItsStars) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  // The chest holds 7 stars before the level starts; the window has to count up from this number.
  chest.Stars().Set(7, false);
  level->SetStarsTypeOverride(StarsType::MatchingWithoutTimer);
  ASSERT_TRUE(StartPlaying(2));
  level->AddStars(4);
  everyFrame = [this] { Answer(); };
  level->TestWin();
  ASSERT_TRUE(RunUntil(GameManager::State::Won));
  for (float t = 0; t < 20 && !level->PanelButton(); t += kDt) Frame();
  SettleSaves();
  ASSERT_NE(level->PanelButton(), nullptr);
  GameWinWindow* window = level->WinWindow();
  const int stars = level->LastStars();
  // With no stars won, the total would still be 7 and the checks below would pass without the win
  // adding anything.
  ASSERT_GT(stars, 0);
  // The start value stays at the count from before the level, although the chest's own total,
  // checked next, already includes the win.
  EXPECT_EQ(window->StarCountStart(), 7);
  EXPECT_EQ(chest.Stars().Value(), 7 + stars);
  // The chest's own view: its counter and its bar stand at the stored count against the need.
  const ChestStarsView::Parts& view = window->GetParts().chestStarsView->GetParts();
  const int need = chest.GetStarsForChest();
  // The checks below hold only while the total is short of the need. The bar's right anchor is the
  // filled share, so 10 stars of 20 would put it at 0.5.
  ASSERT_GT(need, 7 + stars);
  EXPECT_EQ(view.starCountText->Text(), std::to_string(7 + stars) + "/" + std::to_string(need));
  EXPECT_FLOAT_EQ(view.progressBar->AnchorMax().x, static_cast<float>(7 + stars) / static_cast<float>(need));
  EXPECT_FALSE(view.active->ActiveSelf()) << "the chest cannot be opened yet";
  EXPECT_EQ(level->Stars()->Hud().Pool().NumActive(), 0u) << "every star landed";
}

// ---- the window on its own ----

class WinWindowTest : public WinFlow {
 protected:
  GameWinWindow* Window() { return level->Windows().GetWindow<GameWinWindow>(); }
  // Shows the window without a win behind it, so that its own steps can be checked apart from the
  // after-win flow. The won level is passed as index 2.
  void Open(int stars, StarsType type = StarsType::None) {
    GameWinWindow* w = Window();
    ASSERT_NE(w, nullptr);
    w->Initialize(1, 2, stars, 0, false, nullptr, type);
    level->Windows().ShowWindow(w, false);
  }
};

TEST_F(WinWindowTest, ShowsOneStarImagePerStarUpToThreeTurnedToTheFront) {
  // There are three images, so five stars show the same as three.
  const struct {
    int stars, shown;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " stars");
    Open(c.stars);
    // Gives the stars time to finish turning before their alpha and scale are read.
    Run(2.5f);
    GameWinWindow* w = Window();
    engine::Image* images[] = {w->GetParts().star1, w->GetParts().star2, w->GetParts().star3};
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(images[i], nullptr);
      const bool shown = i < c.shown;
      EXPECT_EQ(images[i]->GetNode().ActiveSelf(), shown) << "star " << i + 1;
      if (shown) {
        EXPECT_NEAR(images[i]->GetColor().a, 1, 1e-3);
        EXPECT_NEAR(images[i]->GetNode().LocalScale().x, 1, 1e-3) << "turned back to 0 degrees";
      }
    }
    EXPECT_GT(w->GetParts().fireworks->Launched(), 0);
    // The next row opens the window again, so it is closed and told that it is hidden before that.
    level->Windows().CloseLastFast();
    w->OnHided();
  }
}

TEST_F(WinWindowTest, ASecondShowWhileOpenIsTheFastShow) {
  Open(3);
  // The first show has to be over before the second one is asked for, which ShowedAnimation
  // confirms.
  Run(3);
  GameWinWindow* w = Window();
  ASSERT_TRUE(w->ShowedAnimation());
  const int launched = w->GetParts().fireworks->Launched();
  engine::Tween again = w->Show();
  EXPECT_FLOAT_EQ(again.Duration(), 0) << "nothing animates again";
  // Gives a second round of fireworks time to show up in the count, if one had been started.
  Run(1);
  EXPECT_EQ(w->GetParts().fireworks->Launched(), launched) << "no second fireworks";
  EXPECT_TRUE(w->IsCanvasEnabled());
}

TEST_F(WinWindowTest, TheForcedMiniGameIsTheLastKeyNamingTheWonLevelOnceTheRowIsUnlocked) {
  // Levels 0 to 9 completed, as 1-based numbers 1 to 10.
  auto completed = [](int level) { return level >= 0 && level < 10; };
  // The settings count levels from 1 while won is an index, so won + 1 is what has to match: index
  // 3 is level 4 and picks the lottery. The row opens once level number icons is completed, which
  // 4 is here and 12 is not. With all four games set to 6, index 5 matches each of them and the
  // wheel's Fortune wins as the last one.
  const struct {
    int forced, icons, loto, memo, slot, wheel, won;
    MiniGameType game;
  } cases[] = {
      {0, 4, 4, 5, 8, 7, 7, MiniGameType::Empty},     // forced_mg off
      {1, 4, 4, 5, 8, 7, 7, MiniGameType::Slot},      // the slot's level 8 is index 7
      {1, 4, 4, 5, 8, 7, 6, MiniGameType::Fortune},
      {1, 4, 4, 5, 8, 7, 3, MiniGameType::Lottery},
      {1, 4, 4, 5, 8, 7, 2, MiniGameType::Empty},     // no key names it
      {1, 12, 4, 5, 8, 7, 7, MiniGameType::Empty},    // the row is still locked
      {1, 4, 6, 6, 6, 6, 5, MiniGameType::Fortune},   // a later key overrides an earlier one
      {1, 4, 4, 5, 14, 7, 13, MiniGameType::Empty},   // its level is not completed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("won " + std::to_string(c.won));
    Remote(RemoteKey::forced_mg, std::to_string(c.forced));
    RemoteConfigManager::SetLocalInt(RemoteKey::mgame_icons, c.icons);
    RemoteConfigManager::SetLocalInt(RemoteKey::mgame_loto_show, c.loto);
    RemoteConfigManager::SetLocalInt(RemoteKey::mgame_memo_show, c.memo);
    RemoteConfigManager::SetLocalInt(RemoteKey::mgame_slot_show, c.slot);
    RemoteConfigManager::SetLocalInt(RemoteKey::mgame_wheel_show, c.wheel);
    EXPECT_EQ(GameWinWindow::ForcedGameFor(c.won, completed), c.game);
  }
}

TEST_F(WinWindowTest, ThePlayButtonOpensTheForcedGameAndARowTapClearsIt) {
  // Completes indices 0 to 7, which are levels 1 to 8. That covers both the row's setting of 4 and
  // the slot's setting of 8 used below.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(world.store->SetLevelInfo(i, 3, true, false, false, 1, 0, 1, 0));
  Remote(RemoteKey::forced_mg, "1");
  RemoteConfigManager::SetLocalInt(RemoteKey::mgame_icons, 4);
  RemoteConfigManager::SetLocalInt(RemoteKey::mgame_slot_show, 8);
  GameWinWindow* w = Window();
  ASSERT_NE(w, nullptr);
  // The won level is index 7, which is level 8 and so matches the slot's setting.
  w->Initialize(1, 7, 3, 0, false, nullptr, StarsType::None);
  level->Windows().ShowWindow(w, false);
  // Read before any frame has run, so the pick cannot have been made in Initialize or in
  // ShowWindow itself.
  EXPECT_EQ(w->ForceMiniGame(), MiniGameType::Empty) << "picked as the show starts";
  Run(0.6f);
  EXPECT_EQ(w->ForceMiniGame(), MiniGameType::Slot);
  Run(4);
  ASSERT_NE(w->GetParts().miniGamesButtonsView, nullptr);
  EXPECT_TRUE(w->GetParts().miniGamesButtonsView->IsShown()) << "the row shows once mgame_icons is completed";
  EXPECT_TRUE(w->GetParts().miniGamesHelpTweener->IsOpen()) << "the help bubble for a first-try win";
  // A tap on a row button clears the forced game.
  for (const auto& b : w->GetParts().miniGamesButtonsView->Buttons())
    if (b.type == MiniGameType::Lottery) b.button->Press();
  // The tapped game was the lottery and the forced one the slot, so a tap on any other game in the
  // row is enough to clear the choice.
  EXPECT_EQ(w->ForceMiniGame(), MiniGameType::Empty);
}

TEST_F(WinWindowTest, TheStarsAndTheButtonsWaitForTheFinalStep) {
  Open(2);
  GameWinWindow* w = Window();
  EXPECT_FALSE(w->GetParts().playButton->Interactable());
  // Null until the last step of the show, so a caller holding the button knows that it takes taps.
  EXPECT_EQ(w->ReadyPlayButton(), nullptr);
  Run(0.3f);
  EXPECT_LT(w->GetParts().canvasGroup->Alpha(), 1) << "the window fades in";
  Run(4);
  EXPECT_EQ(w->ReadyPlayButton(), w->GetParts().playButton);
  EXPECT_TRUE(w->GetParts().homeButton->Interactable());
  EXPECT_TRUE(w->GetParts().canvasGroup->BlocksRaycasts());
  // The window itself asks for this interstitial: no after-win flow ran in this test.
  EXPECT_EQ(std::count(log.begin(), log.end(), "game_end_3"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "game_end_2"), 0) << "not asked for without isNeedInter";
}

TEST_F(WinFlow, ANewSessionWhileTheWindowIsShownMarksItAndStopsTheFireworks) {
  Remote(RemoteKey::ads_inter_show_placement, "2");
  ASSERT_TRUE(WinLevel(1));
  GameWinWindow* w = level->WinWindow();
  ASSERT_TRUE(w->ListensForNewSession());
  analytics->OnNewSession().Invoke();
  EXPECT_TRUE(level->WasNewSession());
  EXPECT_FALSE(w->GetParts().fireworks->GetNode().ActiveSelf());
  EXPECT_EQ(startScreen->StartScreen(), ScreenManager::ScreenType::Home);
  // Closing must end the subscription, or a later session event would still reach a closed window.
  w->OnClose();
  EXPECT_FALSE(w->ListensForNewSession());
  EXPECT_FALSE(w->ShowedAnimation());
}

// ---- the invite popup ----

class InviteTest : public GameFixture {
 protected:
  void Decorate(GameManager::Deps& d) override {
    d.inviteCoinsPerFriend = [] { return 500; };
    // Records the title key and the amount instead of opening a popup, so the test can compare
    // both.
    d.showInviteReward = [this](int coins, const std::string& titleKey) { shown.push_back({titleKey, coins}); };
  }
  std::vector<std::pair<std::string, int>> shown;
};

TEST_F(InviteTest, ASignalWithoutNewFriendsOpensNothing) {
  for (int users : {0, -2}) {
    shown.clear();
    // The level has to exist before the signal is fired; with nobody listening, the empty list
    // would prove nothing.
    MakeLevel();
    signals.Fire(ShowInviteRewardPopupSignal{users});
    EXPECT_TRUE(shown.empty()) << users << " friends";
  }
  MakeLevel();
  signals.Fire(ShowInviteRewardPopupSignal{1});
  ASSERT_EQ(shown.size(), 1u);
  // One friend at 500 coins each makes 1 * 500 = 500, under the singular title.
  EXPECT_EQ(shown[0], (std::pair<std::string, int>{"invite_share_reward_window_title_singular", 500}));
}

}  // namespace
