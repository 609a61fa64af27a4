#pragma once
// The Challenge tab: this week's title, its star bar toward three cups, the calendar of seven
// days of three levels, the time left and last week's stars, and one play button that plays,
// continues or unlocks the chosen level (a level of a later day costs a rewarded video, or coins
// when videos are off). Between weeks (Sunday 22:00 to Monday 06:00) it shows the closed layout
// with the week's cup and the countdown to the next week, then moves on to the new week by
// itself. A cup won last week and not yet handled opens the congratulations once.
//
// What the page asks of the game comes as hooks (Deps); the scene fills them from its services.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "progression/weekly_views/CalendarView.h"
#include "progression/weekly_views/ProgressView.h"
#include "shell/menu/SlidingPage.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/Placement.h"

class ChallengeController;
class MainTimer;
class IGameAds;
class ShopContainer;
class LoadingAnimation;

class ChallengePage : public ASlidingPage, public Windows::IInjectable, public Ads::IRewardWaiterControl {
 public:
  static constexpr float DefaultDuration = 0.2f;

  struct Deps {
    ChallengeController* challenge = nullptr;
    MainTimer* timer = nullptr;
    IGameAds* ads = nullptr;
    ShopContainer* wallet = nullptr;
    engine::RoutineHost* routines = nullptr;
    // The level controller's after-win flag.
    std::function<bool()> afterWin;
    // The screen flow's start of a challenge level from the menu.
    std::function<void(int32_t combinedKey, bool showInter)> loadLevel;
    std::function<void(int tab)> changeTab;
    std::function<void(const std::string& placement)> openShop;
    std::function<void(const std::string& title, const std::string& text, const std::string& button)> openToast;
    // Opens the cup congratulations for the week of `weekKey` (the page has filled nothing yet).
    std::function<void(const std::string& cupCode, int32_t weekKey)> openCongratulations;
    // The tab bar's panel hidden and shown, animated or at once.
    std::function<engine::Tween(bool show)> tabPanel;
    std::function<void(bool show)> tabPanelFast;
    // The menu scene has finished loading; else a call once it has.
    std::function<bool()> menuLoaded;
    std::function<void(std::function<void()>)> onMenuLoaded;
  };

  struct Parts {
    engine::CanvasGroup* titleGroup = nullptr;
    engine::CanvasGroup* calendarGroup = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* doneButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Node* settingsButton = nullptr;
    engine::Node* gradient = nullptr;
    engine::CanvasGroup* resizableGroup = nullptr;
    engine::CanvasGroup* bottomGroup = nullptr;
    engine::Node* bottomLayout = nullptr;  // the card whose height follows the layout
    CalendarView* calendar = nullptr;
    engine::Image* playIcon = nullptr;
    engine::Label* playLabel = nullptr;
    const engine::Sprite* iconAds = nullptr;
    const engine::Sprite* iconFlag = nullptr;
    engine::Node* mainIcon = nullptr;
    engine::Node* ticketIcon = nullptr;
    ProgressView* progressView = nullptr;
    engine::Label* lastTime = nullptr;
    engine::Label* lastWeekStars = nullptr;
    engine::Node* lastWeekObject = nullptr;
    engine::Image* cupIcon = nullptr;
    engine::Node* cupFrame = nullptr;
    engine::CanvasGroup* cupFrameGroup = nullptr;
    const engine::Sprite* cupEmpty = nullptr;
    const engine::Sprite* cupBronze = nullptr;
    const engine::Sprite* cupSilver = nullptr;
    const engine::Sprite* cupGold = nullptr;
    engine::Node* progressObjects = nullptr;
    engine::Node* buttonObject = nullptr;
    engine::Node* cupTextObject = nullptr;
    engine::Node* calendarRect = nullptr;
    engine::Label* cupText = nullptr;
    engine::Label* title = nullptr;
    engine::Label* subtitle = nullptr;
    engine::Node* completedObject = nullptr;
    engine::Image* completedCupIcon = nullptr;
    engine::Label* completedCupText = nullptr;
    engine::Label* completedTitle = nullptr;
    engine::Label* completedMessage = nullptr;
    LoadingAnimation* spinner = nullptr;
    // Layout values (the template may set others).
    float topButtonPosX = 54;
    engine::Vector2 gradientOffsetMin{0, 940};
    engine::Vector2 gradientOffsetMinLocked{0, 310};
    float calendarPosY = 122;
    float calendarPosYLocked = 52;
    float bottomTransformHeight = 1206;
    float bottomTransformHeightLocked = 950;
  };

  struct CupLook {
    const engine::Sprite* picture = nullptr;
    std::string name;
    engine::Color color;
    std::string subtitle;
    engine::Color tint = engine::Color::White();  // the picture's
  };

  explicit ChallengePage(engine::TweenManager& tweens);
  ~ChallengePage() override;
  void SetDeps(Deps deps) { _deps = std::move(deps); }
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  Parts& GetParts() { return _parts; }

  // The cup a fraction earns: "nothing", "bronze", "silver" or "gold".
  static std::string GetCupCode(float percent);
  CupLook CupLookOf(const std::string& code) const;
  // The cup's picture, name (with its colour) and subtitle; name and subtitle may be absent.
  void SetCup(const std::string& code, engine::Image* cupIcon, engine::Label* cupName, engine::Label* subtitle) const;

  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnDestroy() override;

  engine::Tween Show() override;
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;

  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }

  // ---- what the buttons, the menu and the timer run ----
  void StartLevel();
  void Back();
  void OnMenuViewShow();
  void OnGameViewShow();
  void OnDayClick(CalendarView::Day* day);
  void UpdateView(bool hardLocked);
  void UpdateViewThereAreNextChallenge();
  void UpdateLastTime();
  void UpdateNextChallengeTime();

  // ---- state, for the scene and tests ----
  bool Inited() const { return _inited; }
  bool IsClosedLayout() const { return _closedLayout; }
  bool IsWaitingForVideo() const { return _waitingVideo; }
  bool IsRewardButtonsCached() const { return _isRewardButtonsCached; }
  int Price() const { return _price; }
  CalendarView::Day* ChoosedDay() const { return _choosedDay; }
  CalendarViewConroller* Calendar() const { return _calendarController.get(); }
  ProgressViewController* ProgressBar() const { return _progressController.get(); }
  // When the week shown moves on (the keyed call's target).
  engine::DateTime NextChallengeTime() const;

 private:
  void InitializeOnce();
  void PlaceBottom(float height, float calendarY);
  void Subscribe();
  void Unsubscribe();
  void SettingsButton(bool out, bool animated, engine::Sequence* s);
  engine::Sequence AfterWinShow();
  void StartLevelNative(bool showInter);
  void SetAnimationLoading(bool active);
  void SetLocalized(engine::Label* label, const std::string& key);
  bool LaterDay(const CalendarView::Day& day) const;

  Deps _deps;
  Parts _parts;
  int _price = 1;
  bool _inited = false;
  bool _subscribed = false;
  bool _isRewardButtonsCached = true;
  bool _waitingVideo = false;
  bool _closedLayout = false;
  std::string _completedTitleTextTemplate;
  CalendarView::Day* _choosedDay = nullptr;
  std::unique_ptr<CalendarViewConroller> _calendarController;
  std::unique_ptr<ProgressViewController> _progressController;
  std::function<void()> _cancelRewardWaiting;
  engine::Sequence _sequence;
  engine::Subscription _everySecond;
  engine::SubscriptionBag _subscriptions;
  engine::Subscription _menuLoaded;
  engine::Lifetime _life;
};
