#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "foundation/localization/LocalizationManager.h"
#include "shell/windows/MessageWindows.h"
#include "shop/window/ShopWindow.h"
#include "tests/level/end/LevelEndFixture.h"

namespace {

using Localization::LocalizationManager;

class LossTest : public LevelEndFixture {};

// The queued saves of the last steps still write the board after the loss; it must never read
// back (a start meanwhile would resume the lost position), and it is gone once they have run.
TEST_F(LossTest, TheLostBoardGoesBehindTheQueuedSavesAndTheWindowGetsTheTry) {
  ASSERT_TRUE(world.store->SetLevelInfo(8, 0, false, true, false, 4, 2, 1, 0));
  ASSERT_TRUE(Enter(8));
  SettleSaves();
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  level->SaveQueue().Append([opened] { opened.wait(); }, false);
  ASSERT_TRUE(LoseByFullHand());
  EXPECT_FALSE(world.store->LoadProgress(8).Valid) << "no board from the moment of the loss";
  gate.set_value();
  bool boardReadBack = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (level->SavesPending() && std::chrono::steady_clock::now() < giveUp) {
    world.Step(kDt);
    if (world.store->LoadProgress(8).Valid) boardReadBack = true;
  }
  ASSERT_FALSE(level->SavesPending());
  EXPECT_FALSE(boardReadBack);
  EXPECT_FALSE(std::filesystem::exists(world.files.GetLevelProgressPath(8)));
  EXPECT_FALSE(world.store->IsForgotten(8));

  // What the window was given: the level from 1, its id, the try, the showings before this one.
  EXPECT_EQ(Sent("app_second_chance_shown", "level"), "9");
  EXPECT_EQ(Sent("app_second_chance_shown", "level_id"), std::to_string(level->CurrentLevelID()));
  EXPECT_EQ(Sent("app_second_chance_shown", "try"), std::to_string(level->LevelInfo().TryForAnalytics));
  EXPECT_EQ(Sent("app_second_chance_shown", "shown_count"), "1");
  EXPECT_FALSE(GameOver()->IsTimeout());
  const Progress::LevelInfo record = world.store->GetLevelInfo(8);
  EXPECT_EQ(record.SecondChanceShown, 2);
  EXPECT_EQ(record.BeginCount, 4) << "the lost try is given back";
  // Shown: the loss gave back its lock and pause; only the open window pauses the touches.
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 1);
}

// Two losses in one try, a continue between them: the try is given back once, the coin price
// was multiplied once, and with the coins short the shop opens over the window, which stays.
TEST_F(LossTest, AContinuedTryLostAgainIsGivenBackOnceAndPaysTheSamePrice) {
  ads.rewardEnabled = false;
  wallet.SetPrefs(CurrencyType::Coin, 150);
  ASSERT_TRUE(world.store->SetLevelInfo(8, 0, false, true, false, 4, 0, 0, 0));
  ASSERT_TRUE(Enter(8));
  ASSERT_TRUE(LoseByFullHand());
  EXPECT_EQ(GameOver()->Price(), 100) << "1 in the template x price_delta";
  GameOver()->OnContinueClicked();
  EXPECT_EQ(Units(CurrencyType::Coin), 50);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing, 5));
  Run(2);
  EXPECT_LT(level->Hand().TileCount(), 7) << "the continue gave the hand's tiles back";
  ASSERT_TRUE(LoseByFullHand());
  EXPECT_EQ(GameOver()->Price(), 100);
  GameOver()->OnContinueClicked();
  Run(1);
  EXPECT_TRUE(Windows().IsOpened<ShopWindow>());
  EXPECT_TRUE(Windows().IsOpened<GameOverWindow>());
  EXPECT_EQ(level->GetState(), GameManager::State::Lost);
  EXPECT_EQ(Units(CurrencyType::Coin), 50);
  Windows().CloseLast();
  Run(1);
  GameOver()->OnBack();
  Run(1.5f);
  SettleSaves();
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);
  const Progress::LevelInfo record = world.store->GetLevelInfo(8);
  EXPECT_EQ(record.BeginCount, 4);
  EXPECT_EQ(record.SecondChanceShown, 3) << "a new try counts from 1";
  EXPECT_EQ(record.SecondChanceContinue, 1);
  EXPECT_EQ(Sent("app_second_chance_shown", "shown_count", 0), "1");
  EXPECT_EQ(Sent("app_second_chance_shown", "shown_count", 1), "2");
  EXPECT_EQ(Sent("app_second_chance_action", "continue_count", 0), "1");
  EXPECT_EQ(Sent("app_second_chance_action", "continue_count", 1), "2");
  EXPECT_EQ(Events("app_game_quit").size(), 1u) << "the exit reports the loss once";
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 0);
}

// The countdown mode: a time-out continue sets the countdown, a full-hand continue adds to it. A
// fake transition holds the lock meanwhile: the loss's flow gives back only its own holds.
TEST_F(LossTest, AContinueGoesOnByTheLossKindAndKeepsOthersLocks) {
  const struct {
    bool timeout;
    const char* title;
  } cases[] = {{true, "time_is_over_title"}, {false, "second_chance_title"}};
  ads.rewardEnabled = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout ? "time-out" : "full hand");
    wallet.SetPrefs(CurrencyType::Coin, 1000);
    level->SetStarsTypeOverride(StarsType::MatchingWithTimer);
    ASSERT_TRUE(Enter(8));
    Tap(Choose(false));  // the first pick starts the countdown
    StarsWithTimerController& timer = level->Stars()->Hud().Timer();
    if (c.timeout) {
      timer.SetTimerSeconds(1);
      ASSERT_TRUE(RunUntil(GameManager::State::Lost, 3));
      Run(2.5f);
    } else {
      ASSERT_TRUE(LoseByFullHand());
    }
    ASSERT_TRUE(GameOverShown());
    EXPECT_EQ(GameOver()->IsTimeout(), c.timeout);
    EXPECT_EQ(GameOver()->GetParts().titleText->Text(), LocalizationManager::TranslateKey(c.title));
    const int before = timer.LastSecondsLeft();
    screen.DisableInteractions();  // a transition of someone else's
    GameOver()->OnContinueClicked();
    EXPECT_EQ(timer.LastSecondsLeft(), c.timeout ? 30 : before + 10);
    EXPECT_EQ(level->GetState(), GameManager::State::Playing);
    EXPECT_FALSE(level->IsGameOver());
    Run(4);  // the hand back on the board, then the shuffle
    EXPECT_EQ(Windows().Depth(), 0u);
    EXPECT_EQ(level->ScreenLocks(), 1) << "the other transition's lock stays held";
    screen.EnableInteractions();
    EXPECT_EQ(level->ScreenLocks(), 0);
    EXPECT_EQ(level->PauseCount(), 0);
    EXPECT_EQ(Sent("app_game_continue", "placement", Events("app_game_continue").size() - 1), "oolifes");
  }
}

// The video continue: no connection opens the message and the window stays, a cancelled video
// ends the wait without a continue, a finished one continues.
TEST_F(LossTest, TheVideoContinueByItsResult) {
  ASSERT_TRUE(Enter(8));
  ASSERT_TRUE(LoseByFullHand());
  const struct {
    AdsManager::RewardResult result;
    bool rewarded;
    bool message;
    GameManager::State state;
  } cases[] = {{AdsManager::RewardResult::NoInternet, false, true, GameManager::State::Lost},
               {AdsManager::RewardResult::Canceled, false, false, GameManager::State::Lost},
               {AdsManager::RewardResult::Finished, true, false, GameManager::State::Playing}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    ASSERT_TRUE(GameOver()->IsRewardButtonsCached());
    GameOver()->OnContinueClicked();
    ASSERT_FALSE(ads.videos.empty());
    EXPECT_EQ(ads.videos.back().placement, Placement::get_extra_life);
    EXPECT_TRUE(GameOver()->IsWaiting());
    EXPECT_FALSE(GameOver()->GetParts().continueButton->Interactable());
    ads.Finish(c.result, c.rewarded);
    EXPECT_FALSE(GameOver()->IsWaiting());
    EXPECT_TRUE(GameOver()->GetParts().continueButton->Interactable());
    EXPECT_EQ(Windows().IsOpened<ToastInfoWindow>(), c.message);
    EXPECT_EQ(level->GetState(), c.state);
    if (c.message) {
      Windows().CloseLast();
      Run(1);
    }
  }
}

// Restart and the two ways home: the home button reports "exit" before its interstitial, the
// back key reports nothing and asks for none; the back key during a video wait cancels it.
TEST_F(LossTest, RestartAndTheWaysHome) {
  enum Way { Restart, HomeButton, BackKey, BackDuringVideo };
  for (Way way : {Restart, HomeButton, BackKey, BackDuringVideo}) {
    SCOPED_TRACE(static_cast<int>(way));
    backend.events.clear();
    ads.interstitials.clear();
    ads.closeAtOnce = false;
    ASSERT_TRUE(Enter(8));
    ASSERT_TRUE(LoseByFullHand());
    const size_t ended = Events("app_game_ended").size();
    const GameOverWindow::Parts& parts = GameOver()->GetParts();
    switch (way) {
      case Restart:
        parts.restartButton->Press();
        break;
      case HomeButton:
        parts.homeButton->Press();
        break;
      case BackKey:
        GameOver()->OnBack();
        break;
      case BackDuringVideo:
        ads.rewardEnabled = true;
        GameOver()->OnContinueClicked();
        ASSERT_TRUE(GameOver()->IsWaiting());
        GameOver()->OnBack();
        EXPECT_FALSE(GameOver()->IsWaiting()) << "the wait was cancelled";
        break;
    }
    const bool asks = way == Restart || way == HomeButton;
    if (asks) {
      ASSERT_EQ(ads.interstitials.size(), 1u);
      EXPECT_EQ(ads.interstitials[0], Placement::extra_lifes);
      EXPECT_EQ(Sent("app_second_chance_action", "action", Events("app_second_chance_action").size() - 1),
                way == Restart ? "restart" : "exit")
          << "reported before the interstitial closed";
      EXPECT_EQ(level->GetState(), GameManager::State::Lost) << "waits for the interstitial";
      ads.closeAtOnce = true;  // the restart's own interstitial
      ads.closes.back()();
    } else {
      EXPECT_TRUE(ads.interstitials.empty());
      EXPECT_EQ(Events("app_second_chance_action").size(), way == BackDuringVideo ? 1u : 0u);
    }
    if (way == Restart) {
      ASSERT_TRUE(Respawned());
      EXPECT_EQ(level->LevelIndex(), 8);
      EXPECT_EQ(level->Hand().TileCount(), 0);
      EXPECT_EQ(Events("app_game_ended").size(), ended + 1) << "the restart reports the loss";
      EXPECT_TRUE(Events("app_game_quit").empty());
      Run(4);  // the flow's restart holds the lock until the panels are back
    } else {
      Run(1.5f);
      EXPECT_EQ(level->GetState(), GameManager::State::Idle);
      EXPECT_TRUE(menu->shown);
      EXPECT_EQ(Events("app_game_quit").size(), 1u);
    }
    EXPECT_EQ(Windows().Depth(), 0u);
    EXPECT_EQ(level->ScreenLocks(), 0);
    EXPECT_EQ(level->PauseCount(), 0);
    ads.rewardEnabled = true;
    SettleSaves();
  }
}

}  // namespace
