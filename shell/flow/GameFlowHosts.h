#pragma once
// What the screen flow drives on either side of it: the level controller (a level starts, is
// disposed of, restarts with a new board, and holds its own input lock while a continue plays)
// and the main tab bar (its page hides for a level, shows on the way back, switches
// tabs).
#include <cstdint>

#include "engine/tween/Tween.h"
#include "puzzle/rules/GameMode.h"
#include "shell/tabs/TabBar.h"
#include "shop/ads/Placement.h"

class IGameManager {
 public:
  virtual ~IGameManager() = default;
  virtual void StartGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                         GameMode mode, bool showInter) = 0;
  // The level's animated disposal, and the same at once.
  virtual engine::Tween DisposeGame() = 0;
  virtual void DisposeGameFast() = 0;
  // The level screen's panels (counters, boosters, hand) slide out and back.
  virtual engine::Tween HideAllPanels() = 0;
  virtual engine::Tween ShowAllPanels() = 0;
  // The level in play disposed of and started again as a new game after `delay`.
  virtual engine::Sequence Respawn(float delay, Placement placement, Placement gamePlacement) = 0;
  // The level index in play (the last started).
  virtual int32_t CurrentLevel() const = 0;
  // The level's own input lock (its touches and the app's lock together).
  virtual void DisableInteractions() = 0;
  virtual void EnableInteractions() = 0;
};

class IMainTabBar {
 public:
  virtual ~IMainTabBar() = default;
  // The current page's hide and show (the show unlocks every tab as it starts).
  virtual engine::Tween HideNow() = 0;
  virtual engine::Tween ShowNow() = 0;
  // Without animation; `force` shows the current tab's page again.
  virtual void SilentChangeTab(TabBar tabIndex, bool force) = 0;
  // As a click on that tab.
  virtual void OnClickTab(int index) = 0;
};

// The weekly challenge's level to play today (-1: none).
class IChallengeLevelSource {
 public:
  virtual ~IChallengeLevelSource() = default;
  virtual int32_t GetLevelToLoad() = 0;
};
