#pragma once
// The page of the home tab: the big play button with the chapter and level it starts under it
// (and the share of the board already cleared when the level was left unfinished), the milestone
// chests and the mini-game row. The play button, and a second click on the home tab, start that
// level. The page slides in from, and out to, the side the tab system names; every show reads
// the level to continue again.
#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "progression/progress/LevelProgress.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/menu/SlidingPage.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/Placement.h"

class ProgressManager;
class TweenController;
class WindowsManager;
class StartScreenManager;

class HomePage : public ASlidingPage, public Windows::IInjectable {
 public:
  // The subtitle's key: its text holds the chapter ({0}) and the level in it ({1}).
  static constexpr const char* TitleKey = "game_title";

  // The page's canvas, sliding view and slide time are its View (ASlidingPage).
  struct Parts {
    IRefreshableView* miniGamesButtonsView = nullptr;
    BouncingAnimation* shopBouncingAnimation = nullptr;
    BouncingAnimation* playBouncingAnimation = nullptr;
    engine::Button* playButton = nullptr;
    engine::Label* playButtonSybTitle = nullptr;
    engine::Label* progressLevelText = nullptr;
    engine::Image* progressImage = nullptr;
    engine::Node* playIconWithoutProgress = nullptr;
    IMiniGamesStarter* mgStarter = nullptr;
    IRefreshableView* chestStarsView = nullptr;
    IRefreshableView* chestLevelView = nullptr;
    // The challenge button: today's progress, refreshed at every show; a tap opens the challenge.
    IRefreshableView* weeklyButtonView = nullptr;
  };

  explicit HomePage(engine::TweenManager& tweens) : ASlidingPage(tweens) {}
  void SetParts(const Parts& parts) { _parts = parts; }
  Parts& GetParts() { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  // The launch check, the mini-game refresh on every show, the play button, the starter.
  void Start() override;
  void OnDestroy() override;

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;

  // Stops the bounces and drops the repeat action.
  void Dispose();
  // Every show: the play view, the chest and mini-game views, the repeat action.
  void InitializeButtons();
  void SetPlayView();
  // Hides the page at once when the launch goes straight into a level or a mini game.
  void StartScreen();
  void SetWeeklyButton() {
    if (_parts.weeklyButtonView) _parts.weeklyButtonView->UpdateView();
  }

  engine::Event<> OnShown;
  int ContinueLevel() const { return _continueLevel; }
  const LevelProgress& ContinueLevelProgress() const { return _continueLevelProgress; }

 private:
  void StartLevel(Placement gamePlacement);
  void OnClickRepeatHandle() { StartLevel(Placement::tabbar); }

  Parts _parts;
  ProgressManager* _progressManager = nullptr;
  TweenController* _tweenController = nullptr;
  WindowsManager* _windowsManager = nullptr;
  StartScreenManager* _startScreenManager = nullptr;
  int _continueLevel = 0;
  LevelProgress _continueLevelProgress;
  engine::SubscriptionBag _subscriptions;
};
