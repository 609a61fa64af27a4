#pragma once
// What the screen flow drives on either side of it: the level controller (a level starts and is
// disposed of) and the main tab bar (its page hides for a level, shows on the way back, switches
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
