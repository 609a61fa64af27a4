#pragma once
// The frame every mini game of the window implements, and its base. The window's host
// (MiniGamesManager) opens a game with PrepareGame, calls StartGame once a play has been paid,
// TryExit when the player closes, and UpdateView whenever its play button needs a refresh.
// A game is a screen component in its own template, which the window builds under its "Games"
// holder; the window injects it (IAutoinjectable) and the host hands itself to it.
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/hub/MiniGameType.h"
#include "puzzle/view/IViewAnimator.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/Placement.h"

class AdsManager;
class MiniGamesManager;

// Where one game stands: ready for a play, a play running, stopped.
enum class GameState : uint8_t { ReadyToPlay = 0, IsPlaying = 1, StopPlay = 2 };

class IMiniGame {
 public:
  virtual ~IMiniGame() = default;
  virtual MiniGameType GameType() const = 0;
  // Localization key of the play button's caption.
  virtual std::string StartButtonLockitKey() const = 0;
  // The game's ticket.
  virtual ::CurrencyType CurrencyType() const = 0;
  virtual ::GameState GameState() const = 0;
  virtual Placement InterPlacementOnGameStart() const = 0;
  virtual Placement InterPlacementOnGameEnd() const = 0;
  virtual Placement InterPlacementOnClose() const = 0;
  // A fresh play when the game is opened: ReadyToPlay, view refreshed.
  virtual void PrepareGame() = 0;
  // One paid play: IsPlaying.
  virtual void StartGame() = 0;
  virtual void PrepareStop() = 0;
  virtual void StopGame() = 0;
  virtual void AfterStopGame() = 0;
  // Ends the game: running animations stop (a running play completes and is granted), the front
  // window closes (WindowsManager::CloseLast) and OnClosed is raised.
  virtual void TryExit() = 0;
  // The game's own view and the host's play button.
  virtual void UpdateView() = 0;
  engine::Event<> OnClosed;
};

class AMiniGame : public engine::Component, public IMiniGame, public IViewAnimator, public Windows::IAutoinjectable {
 public:
  ::GameState GameState() const override { return _gameState; }
  void SetGameState(::GameState state) { _gameState = state; }
  // The base refreshes the host's play button; games call it first in their own.
  void UpdateView() override;
  // The ad policy; games that read more override and call this first.
  void Inject(const Windows::DiContainer& container) override;
  void SetMiniGamesManager(MiniGamesManager* manager) { _miniGamesManager = manager; }
  MiniGamesManager* Manager() const { return _miniGamesManager; }

 protected:
  AdsManager* _adsManager = nullptr;
  MiniGamesManager* _miniGamesManager = nullptr;
  ::GameState _gameState = ::GameState::ReadyToPlay;
};
