#pragma once
// What the launch screen drives in the menu-and-game scene: the screen flow's transitions, the
// main tab bar, the window stack and the level in play. The scene hands it over once it is built
// (and takes it back before it goes), so a launch or a resume without a scene does nothing.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/tween/TweenManager.h"
#include "minigames/hub/MiniGameType.h"
#include "puzzle/rules/GameMode.h"
#include "shell/tabs/TabBar.h"
#include "shop/ads/Placement.h"

class ILaunchScene {
 public:
  virtual ~ILaunchScene() = default;
  virtual engine::TweenManager& Tweens() = 0;

  // The screen flow.
  virtual engine::Tween LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                                          GameMode mode, bool showInter) = 0;
  virtual engine::Tween FromGameToMenu(bool fast, std::optional<TabBar> selectTab) = 0;
  virtual engine::Tween LoadMiniGame(MiniGameType type, bool isHideBannerAfterClose, bool isFromReward) = 0;

  // The main tab bar: without animation (`force` shows the tab's page again), or as a click.
  virtual void SilentChangeTab(TabBar tab, bool force) = 0;
  virtual void OnClickTab(int index) = 0;

  // The window stack: every window closed (running window tweens completed first); the
  // how-to-play window; the shop window with its placement and no close callback.
  virtual engine::Tween CloseAll() = 0;
  virtual void OpenHowToPlay() = 0;
  virtual void OpenShop(const std::string& placement) = 0;

  // The level in play: its view is up; leaving it for the menu on a tab.
  virtual bool GameViewShown() const = 0;
  virtual engine::Tween GoHome(bool fast, TabBar selectTab) = 0;
};
