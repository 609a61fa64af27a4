#pragma once
// The menu-and-game scene as the launch screen drives it: the screen flow, the tab bar, the
// window manager and the level controller of one scene.
#include <functional>

#include "shell/launch/LaunchScene.h"

class GameManager;
class TabSystem;
class TweenController;
class WindowsManager;

namespace game {

class SceneLaunch final : public ILaunchScene {
 public:
  struct Deps {
    engine::TweenManager& tweens;
    TweenController& flow;
    TabSystem& tabs;
    WindowsManager& windows;
    GameManager& level;
    // The how-to-play page (the settings window's help until the how-to-play windows come).
    std::function<void()> openHowToPlay;
  };
  explicit SceneLaunch(Deps deps) : _d(std::move(deps)) {}

  engine::TweenManager& Tweens() override { return _d.tweens; }
  engine::Tween LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                                  GameMode mode, bool showInter) override;
  engine::Tween FromGameToMenu(bool fast, std::optional<TabBar> selectTab) override;
  engine::Tween LoadMiniGame(MiniGameType type, bool isHideBannerAfterClose, bool isFromReward) override;
  void SilentChangeTab(TabBar tab, bool force) override;
  void OnClickTab(int index) override;
  engine::Tween CloseAll() override;
  void OpenHowToPlay() override;
  void OpenShop(const std::string& placement) override;
  bool GameViewShown() const override;
  engine::Tween GoHome(bool fast, TabBar selectTab) override;

 private:
  Deps _d;
};

}  // namespace game
