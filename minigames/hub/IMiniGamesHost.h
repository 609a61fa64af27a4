#pragma once
// What the mini-games window asks of its host, so that the window (which the screen flow opens)
// does not link the host and its games.
#include <string>

#include "minigames/hub/MiniGameType.h"
#include "puzzle/view/IViewAnimator.h"
#include "shell/menu/HomeRowViews.h"

class IMiniGamesHost : public IViewAnimator {
 public:
  virtual bool IsSetUp() const = 0;
  virtual void Setup() = 0;
  virtual void SetMiniGame(MiniGameType miniGameType, const std::string& placementStart, ::GameType gameType) = 0;
  // The open game's type; Empty when none.
  virtual MiniGameType GameType() const = 0;
  // The window holds a game of the open type.
  virtual bool HasGame() const = 0;
  virtual engine::Tween ShowHelpTweener() = 0;
  // The close button: the close placement's interstitial point, then the game's TryExit.
  virtual void CloseGame() = 0;
  virtual void Dispose() = 0;
};
