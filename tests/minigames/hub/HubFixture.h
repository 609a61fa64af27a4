/*
 * Lets a test drive the host and read back what it did. The host calls the games through their
 * common interface, and preparing, starting and exiting each add a word to one log that both games
 * share, so its order holds across them. Interstitial and store requests go to lists of their own.
 * A recording game never finishes by itself: the test ends a play with EndPlay.
 */
#pragma once
// The mini-game host on a node of its own with its play button and badges, a real wallet and
// progress store, games that record what the host asks of them, and the ad policy's interstitial
// point and the store replaced by recorders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "minigames/hub/IMiniGame.h"
#include "minigames/hub/MiniGamesManager.h"
#include "progression/progress/ProgressManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"
#include "tests/support/TempFolder.h"

namespace hub_test {

class RecordingGame final : public AMiniGame {
 public:
  // The log and the tween manager are kept by reference and belong to the fixture, so they must
  // outlive the game.
  RecordingGame(engine::TweenManager& tweens, MiniGameType type, ::CurrencyType ticket, std::vector<std::string>& log)
      : _tweens(tweens), _type(type), _ticket(ticket), _log(log) {}
  MiniGameType GameType() const override { return _type; }
  std::string StartButtonLockitKey() const override { return "challenge_button_play"; }
  ::CurrencyType CurrencyType() const override { return _ticket; }
  // Both games report the lottery placements whatever their type, so a test playing the slot also
  // expects lottery_start.
  Placement InterPlacementOnGameStart() const override { return Placement::lottery_start; }
  Placement InterPlacementOnGameEnd() const override { return Placement::lottery; }
  Placement InterPlacementOnClose() const override { return Placement::lottery_close; }
  void PrepareGame() override {
    SetGameState(::GameState::ReadyToPlay);
    _log.push_back("prepare");
    UpdateView();
  }
  void StartGame() override {
    // The state is set before UpdateView so that whatever follows the update sees the running
    // play. It stays IsPlaying until EndPlay.
    SetGameState(::GameState::IsPlaying);
    _log.push_back("start");
    UpdateView();
  }
  // A play that has ended: ready for the next.
  void EndPlay() {
    SetGameState(::GameState::ReadyToPlay);
    UpdateView();
  }
  void PrepareStop() override {}
  void StopGame() override {}
  void AfterStopGame() override {}
  void TryExit() override {
    _log.push_back("exit");
    // The close is announced at once, without a hiding animation to wait for.
    OnClosed.Invoke();
  }
  void HideFast() override {}
  void ShowFast() override {}
  // Hide and Show return sequences with nothing in them, so the games add no animation of their
  // own.
  engine::Tween Hide() override { return _tweens.CreateSequence(); }
  engine::Tween Show() override { return _tweens.CreateSequence(); }

 private:
  engine::TweenManager& _tweens;
  MiniGameType _type;
  ::CurrencyType _ticket;
  std::vector<std::string>& _log;
};

class HubFixture : public ::testing::Test {
 public:
  HubFixture();
  ~HubFixture() override;
  // Levels 0..count-1 completed.
  void CompleteLevels(int count);
  bool BadgeShown(engine::Node* badge) const { return badge->ActiveSelf(); }

  RemoteEnv env;
  progress_test::QuietLog quiet;
  test_support::TempFolder folder{"hub"};
  // Built from the folder's path, so it has to stay below `folder`; likewise the wallet stays
  // below the collections and chests it is given.
  FileManagerDesktop files;
  progress_test::RecordingChapters chapters;
  std::unique_ptr<ProgressManager> progress;
  FakeChests chests;
  FakeCollections collections{3};
  ShopContainer wallet{collections, chests};
  engine::UiSystem ui;
  engine::TweenManager tweens;
  std::vector<std::string> log;
  // The host and both games are components owned by their nodes in `ui`. These are plain pointers
  // that dangle once such a node is destroyed.
  MiniGamesManager* host = nullptr;
  RecordingGame* lottery = nullptr;
  RecordingGame* slot = nullptr;
  MiniGamesManager::Parts parts;
  std::vector<Placement> interstitials;
  std::vector<std::string> stores;
};

}  // namespace hub_test
