/*
 * Passes launch requests on to the controllers of one scene: screen loads go to the flow, tab
 * changes to the tab bar, windows to the window manager, and GoHome and the view check to the
 * level. It holds only references and a callback in _d, so those controllers must outlive it.
 */
#include "app/game/SceneLaunch.h"

#include "level/game/GameManager.h"
#include "shell/flow/TweenController.h"
#include "shell/menu/TabSystem.h"
#include "shell/windows/WindowsManager.h"
#include "shop/window/ShopWindow.h"

namespace game {

engine::Tween SceneLaunch::LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement,
                                             bool newGame, GameMode mode, bool showInter) {
  return _d.flow.LoadLevelFromMenu(level, placement, gamePlacement, newGame, mode, showInter);
}

engine::Tween SceneLaunch::FromGameToMenu(bool fast, std::optional<TabBar> selectTab) {
  return _d.flow.FromGameToMenu(fast, selectTab);
}

engine::Tween SceneLaunch::LoadMiniGame(MiniGameType type, bool isHideBannerAfterClose, bool isFromReward) {
  return _d.flow.LoadMiniGame(type, isHideBannerAfterClose, isFromReward);
}

void SceneLaunch::SilentChangeTab(TabBar tab, bool force) {
  _d.tabs.SilentChangeTab(tab, force);
}

void SceneLaunch::OnClickTab(int index) {
  _d.tabs.OnClickTab(index);
}

engine::Tween SceneLaunch::CloseAll() {
  return _d.windows.CloseAll(true);
}

void SceneLaunch::OpenHowToPlay() {
  // Calling an empty std::function throws, so with no callback set the request does nothing.
  if (_d.openHowToPlay) _d.openHowToPlay();
}

void SceneLaunch::OpenShop(const std::string& placement) {
  // On a null window the setup is skipped, and the caller gets no sign of it.
  if (auto* shop = _d.windows.OpenWindow<ShopWindow>()) shop->Initialize(placement, nullptr);
}

bool SceneLaunch::GameViewShown() const {
  return _d.level.GameView().IsShown;
}

engine::Tween SceneLaunch::GoHome(bool fast, TabBar selectTab) {
  return _d.level.GoHome(fast, selectTab);
}

}  // namespace game
