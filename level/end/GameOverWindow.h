#pragma once
// The second-chance window of a lost one-player level (a full hand or a run-out countdown): go on
// with the same board for a rewarded video or for coins, restart the level, or go home. The window
// only takes the choice, the payment and the analytics; what each answer does to the level is the
// level controller's, which hands over its callbacks in Initialize. The window is built once per
// scene and reused; the coin price is multiplied by "price_delta" once, the first time.
#include <functional>

#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/windows/AnimatedWindows.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsManager.h"

class AnalyticsController;
class IAPPanel;
class IGameAds;
class ShopContainer;
class TweenController;

class GameOverWindow final : public BaseWindowAnimatedPos, public Ads::IRewardWaiterControl {
 public:
  static constexpr const char* WindowName = "GameOverWindow";
  static constexpr const char* ShopPlacement = "game_over_window";
  // The button scale-ins: the continue button first, the other two this much later.
  static constexpr float ButtonGrowSeconds = 0.4f;
  static constexpr float ButtonsDelaySeconds = 2.0f;

  struct Parts {
    engine::Button* restartButton = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Node* adIcon = nullptr;      // the video mark on the continue button
    engine::Node* ticketIcon = nullptr;  // the coin mark
    engine::Label* priceText = nullptr;  // beside the coin mark (optional)
    LoadingAnimation* rewardWaitAnimation = nullptr;
    engine::Label* titleText = nullptr;
    engine::Label* subtitleText = nullptr;
    int price = 1;  // the template's coin price before "price_delta"
    IAPPanel* promoPanel = nullptr;  // the shop's promotion panel (optional)
  };
  struct Callbacks {
    std::function<void()> onContinue;
    std::function<void()> onExit;
    std::function<void()> onRestart;
    std::function<void()> onShowed;
  };

  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~GameOverWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void SetCancelRewardWaiting(std::function<void()> cancel) override { _cancelRewardWaiting = std::move(cancel); }

  // `level` is the index from 0, `tryNum` the level's analytics try, `showCount` how often the
  // window was shown in this try before now, `continueCount` the continues taken so far.
  void Initialize(int level, int levelId, int tryNum, int showCount, int continueCount, bool isTimeout,
                  Callbacks callbacks);

  void OnContinueClicked();
  void OnRestartClicked();
  void OnHomeClicked();
  // The back key and the close control: leaves for the menu without analytics or interstitial.
  void OnBack() override;
  void OnShowed() override;
  void OnHided() override;

  int Price() const { return _price; }
  bool IsRewardButtonsCached() const { return _isRewardButtonsCached; }
  bool IsWaiting() const { return _waiting; }
  bool IsTimeout() const { return _isTimeout; }

  // The window as a template component type.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void UpdateView();
  void ShowButtons();
  void StopWaiting();
  void SendAction(const char* action, int continueCount) const;
  // Runs a callback that may open this window again (and replace the callbacks meanwhile).
  static void Run(const std::function<void()>& callback);

  Parts _parts;
  TweenController* _tweenController = nullptr;
  IGameAds* _adsManager = nullptr;
  ShopContainer* _shopContainer = nullptr;
  AnalyticsController* _analyticsController = nullptr;
  std::function<void()> _cancelRewardWaiting;
  Callbacks _callbacks;
  bool _isRewardButtonsCached = true;
  bool _priceMultiplied = false;
  int _price = 1;
  bool _waiting = false;
  bool _isTimeout = false;
  int _level = 0, _levelId = 0, _try = 0, _showCount = 0, _continueCount = 0;
  engine::Sequence _showButtonsTween;
  engine::SubscriptionBag _clicks;
  engine::Lifetime _life;
};
