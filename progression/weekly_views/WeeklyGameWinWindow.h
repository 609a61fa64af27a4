#pragma once
// The window after a won weekly level: fireworks, up to three stars, the day's progress (how many
// of its three levels are won) and one button that goes on to the day's next level, unlocks it
// first when it lies on a later day (a rewarded video, or coins when videos are off), or, with
// the day complete, returns to the Challenge page. Back returns to the menu.
//
// The level controller opens it with Initialize, fills it with SetView (a step of the save queue,
// which may come after the show has begun) and shows it. Until SetView of this win has run the
// window shows no stars and its buttons stay locked, so it never acts on the previous win.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "level/game/WeeklyWinEntry.h"
#include "shell/tabs/TabBar.h"
#include "shell/windows/AnimatedWindows.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/Placement.h"

class ChallengeController;
class IGameAds;
class ShopContainer;
class LoadingAnimation;
class StarBurst;

class WeeklyGameWinWindow : public BaseWindowAnimatedAlpha, public Ads::IRewardWaiterControl {
 public:
  static constexpr const char* WindowName = "WeeklyGameWinWindow";

  struct Deps {
    ChallengeController* challenge = nullptr;
    IGameAds* ads = nullptr;
    ShopContainer* wallet = nullptr;
    engine::Event<>* newSession = nullptr;
    std::function<void()> disposeEndGame;
    std::function<void()> resetAfterWin;
    // The screen flow back to the menu; `done` when the transition completes.
    std::function<void(bool fast, std::function<void()> done)> toMenu;
    std::function<void(int32_t combinedKey, bool showInter)> startNewGame;
    std::function<void(TabBar tab)> silentChangeTab;
    std::function<void()> requestHome;
    std::function<void(const std::string& placement)> openShop;
    std::function<void(const std::string& title, const std::string& text, const std::string& button)> openToast;
    std::function<void()> playGameMusic;
    std::function<void(bool locked)> interactionLock;
  };

  struct Parts {
    StarBurst* fireworks = nullptr;
    engine::Image* star1 = nullptr;
    engine::Image* star2 = nullptr;
    engine::Image* star3 = nullptr;
    engine::Label* title = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* newGameButton = nullptr;
    engine::Label* buttonTitle = nullptr;
    engine::Image* buttonIcon = nullptr;
    const engine::Sprite* buttonPlaySprite = nullptr;
    const engine::Sprite* buttonAdsSprite = nullptr;
    engine::Node* adIcon = nullptr;
    engine::Node* ticketIcon = nullptr;
    LoadingAnimation* rewardWaitAnimation = nullptr;
    engine::Label* description = nullptr;
    engine::Image* levelsLeftAmount = nullptr;
    engine::Graphic* levelsLeftCheck = nullptr;
    engine::Color simpleColor{0.69f, 0.71f, 0.77f, 1};
    engine::Color highColor{1.0f, 0.66f, 0.0f, 1};
    engine::CanvasGroup* starsGroup = nullptr;
    engine::CanvasGroup* buttonsGroup = nullptr;
    engine::CanvasGroup* descriptionGroup = nullptr;
    engine::CanvasGroup* ticketsGroup = nullptr;
    engine::CanvasGroup* topPanelGroup = nullptr;
    engine::Component* dynamicLayoutGroup = nullptr;
  };

  explicit WeeklyGameWinWindow(engine::TweenManager& tweens);
  ~WeeklyGameWinWindow() override;
  void SetDeps(Deps deps) { _deps = std::move(deps); }
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  Parts& GetParts() { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnDestroy() override;

  // A weekly win: listening for a new session, the buttons locked until this win's view is set.
  void Initialize(bool isNeedInter);
  // The level's stars, the played day's completed levels and the combined key of its next level (-1: none).
  void SetView(int starCount, int completed, int32_t nextLevel);
  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void OnBack() override;
  void OnHided() override;
  void OnClose();
  void OnNewSession();
  void OnMgClose();
  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }

  // The main button.
  void OnNewGameClick();
  bool UnlockedLevel(int32_t levelId) const;
  // The next level needs an unlock: not started, and the played level lay on a later day.
  bool NextLevelLocked() const;

  bool IsViewSet() const { return _viewSet; }
  bool IsWaitingForVideo() const { return _waitingVideo; }
  bool IsRewardButtonsCached() const { return _isRewardButtonsCached; }
  bool ButtonsUnlocked() const { return _buttonsUnlocked; }
  int Price() const { return _price; }
  int32_t NextLevel() const { return _nextLevel; }
  int TodayCompleted() const { return _todayCompleted; }
  int ShownStars() const;

 private:
  void SetAnimationLoading(bool active);
  void SetButtonsInteractable(bool interactable);
  void AddRewards();
  engine::Sequence ShowOther();
  void StartNext(bool showInter);
  engine::Image* Star(int i) const { return i == 0 ? _parts.star1 : i == 1 ? _parts.star2 : _parts.star3; }
  void PlaceStars(bool animated);

  Deps _deps;
  Parts _parts;
  int _starCount = 0;
  int _todayCompleted = 0;
  int32_t _nextLevel = -1;
  bool _isNeedInter = true;
  bool _isRewardButtonsCached = true;
  int _price = 1;
  bool _showedAnimation = false;
  bool _viewSet = true;
  bool _showRunning = false;
  bool _rewardsPending = false;
  bool _waitingVideo = false;
  bool _buttonsUnlocked = false;
  std::function<void()> _cancelRewardWaiting;
  engine::Subscription _newSession;
  engine::Subscription _click;
  engine::Lifetime _life;
};

// The level end's way to the window: it is taken from the scene's window manager (built from its
// template the first time) and initialised; the level end shows it, then gives it the win's view.
class WindowsManager;
class WeeklyWinWindowEntry final : public IWeeklyWinWindow {
 public:
  explicit WeeklyWinWindowEntry(WindowsManager& windows) : _windows(windows) {}
  BaseWindow* PrepareWeeklyWin(bool isNeedInter) override;
  void SetWeeklyWinView(int starCount, int completedToday, int32_t nextLevel) override;

 private:
  WindowsManager& _windows;
};
