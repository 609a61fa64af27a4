#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "level/game/GameManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "tests/level/game/BoosterFixture.h"
#include "tests/level/game/GameFixture.h"

namespace {

TEST_F(GameFixture, FirstLevelIsWonByTapsAndTheWinPanelOpensTheNext) {
  ASSERT_TRUE(Start(0));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_GT(level->HintRequests(), 0) << "the first level asks for hints";
  const int taps = Play(true);
  ASSERT_EQ(level->GetState(), GameManager::State::Won);
  EXPECT_EQ(taps, 9);
  EXPECT_EQ(level->Picks(), 9);
  EXPECT_EQ(level->Triples(), 3);
  // The win window's play button takes taps once its stars have landed.
  for (float t = 0; t < 10 && !level->PanelButton(); t += kDt) Frame();
  SettleSaves();  // the button starts the level the win's save names
  engine::Button* next = level->PanelButton();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(level->PauseCount(), 1) << "the panel pauses the touches";
  next->Press();
  Frame();
  SettleSaves();  // the next level starts behind the win's saves
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelIndex(), 1);
  EXPECT_EQ(level->GetStarsType(), StarsType::MatchingWithoutTimer);
  EXPECT_EQ(level->PauseCount(), 0);
  EXPECT_EQ(level->ScreenLocks(), 0);
  Play(true);
  EXPECT_EQ(level->GetState(), GameManager::State::Won);
  EXPECT_EQ(level->LastStars(), level->GetStars());
  EXPECT_GE(level->GetStars(), 12) << "four triples, 3 stars or more each";
}

TEST_F(GameFixture, FullHandLosesAndTheLossPanelRetriesTheLevel) {
  ASSERT_TRUE(Start(8));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Play(false);
  ASSERT_EQ(level->GetState(), GameManager::State::Lost);
  EXPECT_EQ(level->Hand().TileCount(), 8);
  EXPECT_TRUE(level->GameOverNow());
  EXPECT_EQ(level->PanelButton(), nullptr) << "the panel waits for the loss wave";
  Run(2.5f);
  engine::Button* retry = level->PanelButton();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(level->ScreenLocks(), 0);
  retry->Press();
  Frame();
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelIndex(), 8);
  EXPECT_EQ(level->Hand().TileCount(), 0);
  EXPECT_FALSE(level->GameOverNow());
}

class BoosterLocksTest : public BoosterFixture {};

TEST_F(BoosterLocksTest, BoostersAndRestartKeepTheLockBalanced) {
  Remote(RemoteKey::boosters_session_empty_on, "0");  // no offer after the last units
  for (CurrencyType type : {CurrencyType::Back, CurrencyType::Hint, CurrencyType::Shuffle, CurrencyType::Switch})
    SetUnits(type, 1);
  ASSERT_TRUE(Start(3));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Tap(Choose(true));
  Tap(Choose(true));
  ASSERT_EQ(level->Hand().TileCount(), 2);
  level->BackTile();
  EXPECT_GE(level->ScreenLocks(), 1);
  Run(1);
  EXPECT_EQ(level->Hand().TileCount(), 1);
  level->HintTile();
  Run(1.5f);
  level->ShuffleTiles();
  Run(4);
  level->SwitchTiles();
  Run(2);
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 0);
  EXPECT_TRUE(events->IsEnabled());
  level->OnKey(SDLK_r);
  Run(1);  // the board and the panels hide, then the new try begins
  EXPECT_EQ(level->Hand().TileCount(), 0);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelIndex(), 3);
  Tap(Choose(true));
  EXPECT_EQ(level->Hand().TileCount(), 1) << "taps reach the new level's tracker";
}

TEST_F(GameFixture, WindowSignalsPauseTheTouchesAndAPausedStartStaysPaused) {
  ASSERT_TRUE(Start(3));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  signals.Fire<Signals::TouchManagerPause>();
  signals.Fire<Signals::TouchManagerPause>();  // a second window over the first
  EXPECT_EQ(level->Touch()->InPause, 2);
  Tap(Choose(true));
  EXPECT_EQ(level->Hand().TileCount(), 0) << "no pick while a window is open";
  signals.Fire<Signals::TouchManagerUnpause>();
  Tap(Choose(true));
  EXPECT_EQ(level->Hand().TileCount(), 0) << "one window is still open";
  // A level started now makes a new tracker, paused once for the window still open.
  level->RestartCurrentGame(Placement::game_restart, Placement::game);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->Touch()->InPause, 1);
  EXPECT_EQ(level->PauseCount(), 1);
  Tap(Choose(true));
  EXPECT_EQ(level->Hand().TileCount(), 0);
  signals.Fire<Signals::TouchManagerUnpause>();
  signals.Fire<Signals::TouchManagerUnpause>();  // one too many: the count stays at 0
  EXPECT_EQ(level->PauseCount(), 0);
  EXPECT_EQ(level->Touch()->InPause, 0);
  Tap(Choose(true));
  EXPECT_EQ(level->Hand().TileCount(), 1);
}

// The board's zoom follows the player's switch: fitted to the area at once when on, the natural
// size when off (the first level's nine tiles are far smaller than the area, so the fit is 1.1).
TEST_F(GameFixture, BoardFittingFollowsThePlayersZoomSwitch) {
  const struct {
    bool zoom;
    float scale;
  } cases[] = {{true, 1.1f}, {false, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom ? "zoomtiles on" : "zoomtiles off");
    RemoteConfigManager::SetLocalBool(RemoteKey::zoomtiles, c.zoom);
    ASSERT_TRUE(Start(0));
    EXPECT_FLOAT_EQ(level->Scaler().GetNode().LocalScale().x, c.scale);
    ASSERT_TRUE(level->Scaler().StartRect().has_value());
    if (!c.zoom) {
      EXPECT_EQ(level->Scaler().StartRect()->size(), level->Scaler().GetCurrentRect().size())
          << "off: the starting tiles are the reference";
    }
  }
  engine::PlayerPrefs::DeleteKey(RemoteConfigManager::LocalKeyName(RemoteKey::zoomtiles));
}

// The filling pick saves its step while the game is over, and leaving saves once more: only the
// loss window's save gives the begun try back.
TEST_F(GameFixture, ALostTryIsGivenBackOnceWhateverSavesFollow) {
  ASSERT_TRUE(world.store->SetLevelInfo(8, 0, false, true, false, 4, 2, 1, 0));
  ASSERT_TRUE(Start(8));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->LevelInfo().TryNumber, 5);
  for (int i = 0; i < 40 && level->GetState() == GameManager::State::Playing; ++i)
    if (CellItem* v = Choose(false)) Tap(v);
  ASSERT_EQ(level->GetState(), GameManager::State::Lost);
  Run(2.5f);
  SettleSaves();
  EXPECT_EQ(world.store->GetLevelInfo(8).BeginCount, 4) << "the count before the try";
  EXPECT_EQ(world.store->GetLevelInfo(8).SecondChanceShown, 2);
  level->GoHome(false);
  SettleSaves();
  EXPECT_EQ(world.store->GetLevelInfo(8).BeginCount, 4) << "leaving does not give it back again";
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 0);
}

TEST_F(GameFixture, LeavingRestartingAndRespawningGiveBackTheLevelsHoldsOnly) {
  // Before any level: only the way to the menu, nothing saved.
  const size_t records = world.store->RecordCount();
  level->GoHome(false);
  SettleSaves();
  EXPECT_EQ(world.store->RecordCount(), records);
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);

  ASSERT_TRUE(Start(3));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  level->DisableInteractions();
  level->DisableInteractions();  // an animation of the level cut short
  level->GoHome(false);
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 0);
  EXPECT_TRUE(world.store->GetLevelInfo(3).InProgress);

  signals.Fire<Signals::TouchManagerPause>();  // a window stays open over what follows
  ASSERT_TRUE(Start(3, false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->PauseCount(), 1);
  level->DisableInteractions();
  level->Respawn(0.2f, Placement::game_restart, Placement::game);
  Run(1.5f);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_TRUE(level->LevelInfo().IsNewGame);
  EXPECT_EQ(level->PauseCount(), 1) << "the window's pause stays";
  EXPECT_EQ(level->ScreenLocks(), 0);
  level->RestartCurrentGame(Placement::game_restart, Placement::game);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(level->PauseCount(), 1);
  EXPECT_EQ(level->Touch()->InPause, 1);
  signals.Fire<Signals::TouchManagerUnpause>();
  EXPECT_EQ(level->PauseCount(), 0);

  // The end sequences' teardown gives back only the win flow's holds, none of the level's.
  level->DisableInteractions();
  level->DisableInteractions();
  level->DisposeEndGameSequence();
  EXPECT_EQ(level->ScreenLocks(), 2);
  level->EnableInteractions();
  level->EnableInteractions();
  EXPECT_EQ(level->ScreenLocks(), 0);
}

}  // namespace

namespace {

// The ad policy as the level sees it: whether the game-stop interstitial is on and ready, its
// delay after one was shown, and every readiness check and show.
struct RecordingAds : IGameAds {
  bool active = true;
  bool ready = false;
  int64_t delay = 30;
  int readyChecks = 0;
  std::vector<Placement> shown;
  std::function<void()> closeShown;
  void ShowInterstitial(Placement placement, std::function<void()> closed, bool withPopup) override {
    shown.push_back(placement);
    EXPECT_TRUE(withPopup);
    closeShown = std::move(closed);
  }
  bool IsPlacementInterActive(Placement placement) const override {
    return active && placement == Placement::game_stop;
  }
  bool IsPlacementInterReady(Placement placement, bool) const override {
    if (placement == Placement::game_stop) ++const_cast<RecordingAds*>(this)->readyChecks;
    return ready;
  }
  int64_t GetPlacementDelay(Placement) const override { return delay; }
  bool IsRewardEnabled() const override { return false; }
  void WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()>, Placement,
                  Ads::IRewardWaiterControl*) override {
    if (result) result(AdsManager::RewardResult::DisabledVideo);
  }
};

class GameStop : public GameFixture {
 protected:
  void SetUp() override {
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&service});
    service.SetActiveValue("ads_game_stop", "4");
    GameFixture::SetUp();
  }
  void TearDown() override {
    GameFixture::TearDown();
    RemoteConfigManager::ResetForTests();
  }
  void Decorate(GameManager::Deps& deps) override { deps.services.ads = &ads; }
  sdk::FakeRemoteConfigService service;
  RecordingAds ads;
};

TEST_F(GameStop, TheInterstitialWaitsTheRemoteSecondsThenRetriesEverySecondUntilReadyAndNotWhileAWindowIsOpen) {
  ASSERT_TRUE(Start(2));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  Run(3.9f);
  EXPECT_EQ(ads.readyChecks, 0) << "the remote ads_game_stop seconds first";
  Run(0.2f);
  EXPECT_EQ(ads.readyChecks, 1);
  Run(2.0f);
  EXPECT_EQ(ads.readyChecks, 3) << "not ready: again every second";
  EXPECT_TRUE(ads.shown.empty());

  // An open window holds the check back: a retry a second later, without asking the ads.
  ASSERT_NE(level->Windows().OpenWindow<ToastInfoWindow>(), nullptr);
  ads.ready = true;
  Run(3.0f);
  EXPECT_EQ(ads.readyChecks, 3);
  EXPECT_TRUE(ads.shown.empty());
  level->Windows().CloseLastFast();
  Run(1.0f);
  ASSERT_EQ(ads.shown, std::vector<Placement>{Placement::game_stop});
  EXPECT_EQ(ads.readyChecks, 4);

  // Shown: nothing until it closes, then the placement's delay.
  Run(5.0f);
  EXPECT_EQ(ads.shown.size(), 1u);
  ASSERT_TRUE(ads.closeShown);
  ads.closeShown();
  Run(29.5f);
  EXPECT_EQ(ads.shown.size(), 1u) << "the placement's 30 s after a show";
  Run(1.0f);
  EXPECT_EQ(ads.shown.size(), 2u);

  // A level that ended stops the loop.
  ads.ready = false;
  ads.closeShown();
  level->GoHome(false);
  const int checks = ads.readyChecks;
  Run(40.0f);
  EXPECT_EQ(ads.readyChecks, checks);
  EXPECT_EQ(ads.shown.size(), 2u);
}

}  // namespace

namespace {

class InviteRewardTest : public GameFixture {
 protected:
  void Decorate(GameManager::Deps& d) override {
    d.inviteCoinsPerFriend = [this] { return coinsPerFriend; };
    d.showInviteReward = [this](int coins, const std::string& titleKey) { shown.push_back({titleKey, coins}); };
  }
  int coinsPerFriend = 500;
  std::vector<std::pair<std::string, int>> shown;
};

TEST_F(InviteRewardTest, TheFirstInviteSignalOfTheControllersLifeShowsTheBookedCoinsOnce) {
  signals.Fire(ShowInviteRewardPopupSignal{3});
  signals.Fire(ShowInviteRewardPopupSignal{1});
  ASSERT_EQ(shown.size(), 1u) << "one popup per controller";
  EXPECT_EQ(shown[0].first, "invite_share_reward_window_title_plural");
  EXPECT_EQ(shown[0].second, 1500);
}

TEST(InviteRewardForTest, TitleAndCoinsForTheNewFriends) {
  const struct {
    int users, perFriend;
    const char* title;
    int coins;
  } cases[] = {
      {1, 500, "invite_share_reward_window_title_singular", 500},
      {2, 500, "invite_share_reward_window_title_plural", 1000},
      {0, 500, "invite_share_reward_window_title_singular", 0},
      {-4, 500, "invite_share_reward_window_title_singular", 0},
      {3, -10, "invite_share_reward_window_title_plural", 0},
      {100000, 100000, "invite_share_reward_window_title_plural", std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    const GameManager::InviteReward r = GameManager::InviteRewardFor(c.users, c.perFriend);
    EXPECT_EQ(r.titleKey, c.title) << c.users;
    EXPECT_EQ(r.coins, c.coins) << c.users << " x " << c.perFriend;
  }
}

}  // namespace
