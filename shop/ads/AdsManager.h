#pragma once
// The game's ad display policy. Every rewarded video goes through WatchVideo: switched off gives
// DisabledVideo, offline NoInternet; otherwise a ready video is shown at once, else the request
// waits for one (checking once a second) up to 7 s, or 15 s after an earlier wait timed out in
// the session. The SDK's reward event runs the grant (at most once per request), its close gives
// Finished; a wait that times out grants the reward without a video (NotReady). Every
// interstitial request point calls ShowInterstitial, which opens the offer pack when it is due
// (never for the mini-game placements) or hands control straight back: no interstitial and no
// banner is ever shown. The per-placement interstitial rules answer the level controller's and
// analytics' questions.
//
// A shown video whose close never comes: once the game is back in front (the platform's focus
// gain or resume, not the focus signal the policy fires itself) and no close came 5 s later, the
// close path runs once (input back, Finished, no reward); a late real close is ignored.
//
// One instance, made by the composition root; IsInited, HideApplicationByAds and IsRewardEnabled
// are static flags for the views and services that read them. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "remote/analytics/AnalyticsController.h"
#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsRules.h"
#include "shop/ads/Placement.h"
#include "shop/mediation/MopubWrapper.h"

class WindowsManager;

class AdsManager final : public Ads::IBannerSwitch {
 public:
  enum class RewardResult : uint8_t {
    Finished = 0,
    DisabledVideo = 1,
    Canceled = 2,
    NotReady = 3,
    NoInternet = 4
  };

  static constexpr int RewardWaitSeconds = 7;
  static constexpr int RewardWaitAfterTimeoutSeconds = 15;
  // How long after the game is back in front a shown video may still close by itself.
  static constexpr double MissingCloseSeconds = 5.0;
  // The simulated video of a build without the SDK.
  static constexpr double EditorVideoSeconds = 3.0;

  struct Deps {
    Ads::IInteractionLock& screen;
    AnalyticsController& analytics;
    engine::SignalBus& signals;
    engine::RoutineHost& routines;
    // The stored count of completed levels.
    std::function<int()> completedLevels;
    Ads::IOfferPackPlacement* offers = nullptr;  // none: no offer is ever due
    Ads::IPlayerConsent* consent = nullptr;      // none: consent is never granted to the SDK
    // A build without the ad SDK: videos are simulated (3 s) and no SDK is started.
    bool editor = false;
  };

  explicit AdsManager(Deps deps);
  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

  void Initialize();
  void Dispose();

  // ---- rewarded videos ----
  void WatchVideo(std::function<void(RewardResult)> callback, std::function<void()> reward,
                  Placement placement, Ads::IRewardWaiterControl* rewardWaiter);
  bool ReadyVideo() const;
  static bool IsRewardEnabled() { return _isInited && _isRewardEnabled; }
  static bool IsBannerEnabled() { return false; }
  static bool IsInterEnabled() { return false; }

  // ---- interstitial request points ----
  void ShowInterstitial(Placement placement, std::function<void()> closeCallback, bool withPopup = false);
  static bool IsMiniGame(Placement placement);
  bool IsPlacementInterReady(Placement placement, bool isHardCheck) const;
  bool IsPlacementInterActive(Placement placement) const {
    return IsPlacementInterActive(ToString(placement));
  }
  bool IsPlacementInterActive(std::string_view placementName) const;
  int64_t GetPlacementDelay(Placement placement) const;

  // ---- banner ----
  void SetBannerActive(bool active) override;
  static void SetBannerActiveStatic(bool active);
  void SetWindowsHidden(bool hidden) override;
  bool IsBannerActive() const { return _isBannerActive; }
  bool IsWindowsHidden() const { return _isWindowsHidden; }
  static float BannerHeight() { return 0.0f; }
  static float BannerHeight(float /*canvasHeight*/) { return 0.0f; }

  // The scene's window manager hands itself over when the scene starts.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  static bool HideApplicationByAds() { return _hideApplicationByAds; }
  static bool IsInited() { return _isInited; }
  static AdsManager* Instance() { return _instance; }
  // The analytics hooks the policy answers (a full-screen video hides the app; placement activity).
  static void InstallAnalyticsHooks(AnalyticsHooks& hooks);

  int RewardWaitTimeout() const { return _rewardWaitTimeout; }
  const Ads::AdsRules* Rules() const { return _adsRules ? &*_adsRules : nullptr; }

 private:
  struct VideoRequest;
  void AdsChanged();
  void OnUpdateRemoteConfig();
  std::optional<Ads::AdsRules> ParseRules() const;
  void InitAnalytics();
  void OnRewardFailed(const std::string& error);
  void UpdateBanner();
  void ShowVideo(const std::shared_ptr<VideoRequest>& request);
  void Rewarded(const std::shared_ptr<VideoRequest>& request);
  void Closed(const std::shared_ptr<VideoRequest>& request);
  void OnApplicationReturned();
  void FireFocus(bool hasFocus);
  void ShowOffer(Placement placement, std::function<void()> endCallback);
  engine::Routine WaitForVideo(std::shared_ptr<VideoRequest> request, engine::LifetimeHandle life);
  engine::Routine EditorVideo(std::shared_ptr<VideoRequest> request, engine::LifetimeHandle life);
  engine::Routine CloseIfNoClose(std::shared_ptr<VideoRequest> request, engine::LifetimeHandle life);

  Deps _d;
  bool _isBannerActive = false;
  bool _isWindowsHidden = true;
  int _rewardWaitTimeout = RewardWaitSeconds;
  std::optional<Ads::AdsRules> _adsRules;
  std::shared_ptr<VideoRequest> _shown;  // the video on screen, until its close path ran
  int _firingFocus = 0;
  bool _initialized = false;
  engine::SubscriptionBag _subscriptions;
  MopubWrapperPackage::LockedEvent<const sdk::AdImpressionData&>::Token _impressions;
  WindowsManager* _windowsManager = nullptr;
  engine::Lifetime _lifetime;

  static inline AdsManager* _instance = nullptr;
  static inline bool _isInited = false;
  static inline bool _hideApplicationByAds = false;
  static inline bool _isRewardEnabled = false;
};
