#include <gtest/gtest.h>

#include <vector>

#include "foundation/localization/LocalizationManager.h"
#include "level/end/BackToMenuWindows.h"
#include "level/tutorial/TutorialManager.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "tests/level/end/LevelEndFixture.h"

namespace {

class PauseTest : public LevelEndFixture {
 protected:
  void SetUp() override {
    LevelEndFixture::SetUp();
    tiles = signals.Subscribe<PauseTilesAnimation>([this](const PauseTilesAnimation& s) { paused.push_back(s.Pause); });
  }
  PauseWindow* Pause() { return Windows().GetWindow<PauseWindow>(); }
  std::vector<std::string> PauseActions() {
    std::vector<std::string> actions;
    for (const auto* call : Events("app_pause_action")) actions.push_back(Param(*call, "action").value_or(""));
    return actions;
  }
  std::vector<bool> paused;
  engine::Subscription tiles;
};

// The home button: someone who has a level in progress above the first, or has begun the
// tutorial, gets the pause window; a first-time player leaves at once.
TEST_F(PauseTest, TheHomeButtonAsksOnlyThoseWhoHavePlayed) {
  const struct {
    int lastInProgress;
    int tutorial;
    bool pause;
  } cases[] = {{-1, 0, false}, {0, 0, false}, {3, 0, true}, {-1, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lastInProgress) + " / " + std::to_string(c.tutorial));
    ASSERT_TRUE(Enter(3));
    ProgressManager::SaveLastInProgressLevel(c.lastInProgress);
    engine::PlayerPrefs::SetInt(TutorialManager::TutorialLevelKey, c.tutorial);
    backend.events.clear();
    level->HomeButton()->Press();
    Run(1);
    EXPECT_EQ(Windows().IsOpened<PauseWindow>(), c.pause);
    EXPECT_EQ(level->GetState(), c.pause ? GameManager::State::Playing : GameManager::State::Idle);
    EXPECT_EQ(Events("app_pause_shown").size(), c.pause ? 1u : 0u);
    if (c.pause) {
      Pause()->OnBack();
      Run(1);
    }
    EXPECT_EQ(Windows().Depth(), 0u);
    EXPECT_EQ(level->ScreenLocks(), 0);
  }
}

// Going to the background opens the pause window over play (closing what was open), but not
// over the second-chance window: the level is over.
TEST_F(PauseTest, TheApplicationPauseOpensThePauseWindowOnlyDuringPlay) {
  ASSERT_TRUE(Enter(8));
  signals.Fire<ApplicationPause>();
  Run(1);
  ASSERT_TRUE(Windows().IsOpened<PauseWindow>());
  EXPECT_EQ(Windows().Depth(), 1u);
  signals.Fire<ApplicationPause>();  // already up: no second one
  Run(1);
  EXPECT_EQ(Windows().Depth(), 1u);
  EXPECT_EQ(Events("app_pause_shown").size(), 1u);
  Pause()->OnBack();
  Run(1);
  EXPECT_EQ(PauseActions(), std::vector<std::string>{"continue"});
  EXPECT_EQ(paused, (std::vector<bool>{true, false})) << "the board's animation stood still while it showed";

  GDPRWindow::SetGDPRAccepted(false);
  signals.Fire<ApplicationPause>();
  Run(1);
  EXPECT_FALSE(Windows().IsOpened<PauseWindow>()) << "not before consent";
  GDPRWindow::SetGDPRAccepted(true);

  ASSERT_TRUE(LoseByFullHand());
  signals.Fire<ApplicationPause>();
  Run(1);
  EXPECT_FALSE(Windows().IsOpened<PauseWindow>());
  EXPECT_TRUE(GameOverShown());
}

// Closing the window goes on with the level; after a new analytics session (the game was away
// long) the game_continue interstitial comes first.
TEST_F(PauseTest, ClosingAfterANewSessionShowsTheContinueInterstitialFirst) {
  for (bool newSession : {false, true}) {
    SCOPED_TRACE(newSession ? "new session" : "same session");
    ads.interstitials.clear();
    ads.closes.clear();
    ads.closeAtOnce = false;
    ASSERT_TRUE(Enter(3));
    level->OpenPauseWindow();
    Run(1);
    if (newSession) AnalyticsController::SetSessionNumber(AnalyticsController::SessionNumber() + 1);
    Pause()->OnBack();
    EXPECT_EQ(PauseActions().back(), "continue");
    if (newSession) {
      ASSERT_EQ(ads.interstitials, std::vector<Placement>{Placement::game_continue});
      Run(1);
      EXPECT_TRUE(Windows().IsOpened<PauseWindow>()) << "waits for the interstitial";
      ads.closes.back()();
    } else {
      EXPECT_TRUE(ads.interstitials.empty());
    }
    Run(1);
    EXPECT_FALSE(Windows().IsOpened<PauseWindow>());
    EXPECT_EQ(level->GetState(), GameManager::State::Playing);
    EXPECT_EQ(level->ScreenLocks(), 0);
    EXPECT_EQ(level->PauseCount(), 0);
  }
}

// Restart never reports "continue"; exit waits for the pause_home interstitial, then leaves.
TEST_F(PauseTest, RestartAndExitFromThePauseWindow) {
  ASSERT_TRUE(Enter(3));
  Tap(Choose(true));
  level->OpenPauseWindow();
  Run(1);
  Pause()->GetParts().restart->Press();
  ASSERT_TRUE(Respawned());
  EXPECT_EQ(level->Hand().TileCount(), 0) << "a new try";
  EXPECT_EQ(PauseActions(), std::vector<std::string>{"restart"});
  EXPECT_EQ(Windows().Depth(), 0u);

  ads.closeAtOnce = false;
  level->OpenPauseWindow();
  Run(1);
  Pause()->GetParts().exit->Press();
  EXPECT_EQ(PauseActions(), (std::vector<std::string>{"restart", "exit"}));
  ASSERT_EQ(ads.interstitials.back(), Placement::pause_home);
  Pause()->OnBack();  // the back key meanwhile changes nothing
  Run(1);
  EXPECT_EQ(level->GetState(), GameManager::State::Playing);
  EXPECT_TRUE(Windows().IsOpened<PauseWindow>());
  ads.closes.back()();
  Run(1.5f);
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);
  EXPECT_EQ(PauseActions(), (std::vector<std::string>{"restart", "exit"}));
  EXPECT_EQ(Windows().Depth(), 0u);
  EXPECT_EQ(level->ScreenLocks(), 0);
}

TEST_F(PauseTest, BackToMenuRestartsOrLeaves) {
  for (bool leave : {false, true}) {
    SCOPED_TRACE(leave ? "exit" : "restart");
    paused.clear();
    ASSERT_TRUE(Enter(3));
    Tap(Choose(true));
    auto* window = Windows().OpenWindow<BackToMenuWindow>();
    ASSERT_NE(window, nullptr);
    Run(1);
    EXPECT_EQ(paused, std::vector<bool>{true});
    (leave ? window->GetParts().exit : window->GetParts().restart)->Press();
    if (leave) {
      Run(1.5f);
      EXPECT_EQ(level->GetState(), GameManager::State::Idle);
    } else {
      ASSERT_TRUE(Respawned());
      EXPECT_EQ(level->Hand().TileCount(), 0);
    }
    EXPECT_EQ(Windows().Depth(), 0u);
    EXPECT_EQ(level->ScreenLocks(), 0);
  }
  // Closed with the back action: the board's animation goes on once the close has played.
  ASSERT_TRUE(Enter(3));
  paused.clear();
  Windows().OpenWindow<BackToMenuWindow>();
  Run(1);
  Windows().GetWindow<BackToMenuWindow>()->OnBack();
  EXPECT_EQ(paused, std::vector<bool>{true});
  Run(1);
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));
  EXPECT_EQ(level->GetState(), GameManager::State::Playing);
}

// The replay window always shows three stars; the confirmed replay runs once the window has
// closed, and a window opened again and closed without confirming runs nothing.
TEST_F(PauseTest, TheReplayWindowRunsItsReplayAfterItsClose) {
  auto* window = Windows().OpenWindow<ReplayWindow>();
  ASSERT_NE(window, nullptr);
  int replays = 0;
  window->Initialize(1, [&replays] { ++replays; });
  for (engine::Node* star : window->GetParts().stars) {
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->ActiveSelf());
  }
  EXPECT_EQ(window->GetParts().descriptionText->Text(),
            Localization::LocalizationManager::TranslateKey(ReplayWindow::REPLAY_DESCRIPTION_KEY));
  Run(1);
  window->GetParts().button->Press();
  EXPECT_EQ(replays, 0) << "not before the close has played";
  Run(1);
  EXPECT_EQ(replays, 1);
  EXPECT_EQ(Windows().Depth(), 0u);

  Windows().OpenWindow<ReplayWindow>();
  window->Initialize(3, [&replays] { replays += 10; });
  Run(1);
  window->OnBack();
  Run(1);
  EXPECT_EQ(replays, 1);
  window->GetParts().button->Press();  // a stale press on the closed window
  Run(1);
  EXPECT_EQ(replays, 1);
}

}  // namespace
