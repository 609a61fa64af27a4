#pragma once
// The game's own layer over the ad mediation SDK. It starts the SDK with the mediated networks of
// its settings, passes consent, keeps one rewarded video loaded (requesting again after every
// show, retrying after failures and while offline after 5, 15, 45, 45, ... s), shows a loaded
// video with a reward callback and a close callback, and turns the SDK's events into its own with
// plain arguments. The ad policy is its only user; banners and interstitials are never requested,
// so the banner part only keeps the banner hidden.
//
// A process-wide singleton: Configure the services, then Init(release) creates it (a second Init
// does nothing); Shutdown ends it. The SDK's events arrive on the main thread, except the
// impression, which arrives on a worker and is passed on there (ImpressionTracked is safe to
// subscribe and raise from any thread). Everything else is main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "sdk/ads/IAdMediation.h"
#include "sdk/connectivity/IConnectivity.h"
#include "shop/mediation/AdState.h"
#include "shop/mediation/MopubSettings.h"

namespace MopubWrapperPackage {

// A multicast event that may be raised on one thread while handlers come and go on another. A
// handler runs under the event's lock; once a Token is released, its handler is not running and
// will not run again.
template <typename... Args>
class LockedEvent {
  struct State {
    std::recursive_mutex mutex;
    std::vector<std::pair<uint64_t, std::function<void(Args...)>>> handlers;
    uint64_t nextId = 0;
  };

 public:
  class Token {
   public:
    Token() = default;
    Token(Token&& o) noexcept : _state(std::move(o._state)), _id(o._id) { o._state.reset(); }
    Token& operator=(Token&& o) noexcept {
      if (this != &o) {
        Release();
        _state = std::move(o._state);
        _id = o._id;
        o._state.reset();
      }
      return *this;
    }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() { Release(); }
    void Release() {
      if (auto state = _state.lock()) {
        std::lock_guard lock(state->mutex);
        std::erase_if(state->handlers, [&](const auto& h) { return h.first == _id; });
      }
      _state.reset();
    }

   private:
    friend class LockedEvent;
    Token(std::weak_ptr<State> state, uint64_t id) : _state(std::move(state)), _id(id) {}
    std::weak_ptr<State> _state;
    uint64_t _id = 0;
  };

  [[nodiscard]] Token Subscribe(std::function<void(Args...)> handler) {
    std::lock_guard lock(_state->mutex);
    const uint64_t id = ++_state->nextId;
    _state->handlers.emplace_back(id, std::move(handler));
    return Token(_state, id);
  }
  void Invoke(Args... args) const {
    std::lock_guard lock(_state->mutex);
    const auto handlers = _state->handlers;  // a handler may subscribe or leave
    for (const auto& h : handlers) h.second(args...);
  }
  size_t ListenerCount() const {
    std::lock_guard lock(_state->mutex);
    return _state->handlers.size();
  }

 private:
  std::shared_ptr<State> _state = std::make_shared<State>();
};

// What the wrapper works with; none is owned.
struct MopubWrapperServices {
  sdk::IAdMediation* mediation = nullptr;
  sdk::IConnectivity* connectivity = nullptr;  // none: online
  engine::FrameLoop* loop = nullptr;           // the retry and consent routines run on it
  std::string resourcesFolder;                 // where Configs/<settings>.json live
};

class MopubWrapper final : private sdk::IAdMediationListener {
 public:
  static constexpr const char* Version = "1.6.1";
  static constexpr const char* SdkVersion = "5.16.3";
  // Seconds before a rewarded request is sent again, by attempts since the last load.
  static constexpr int Timeouts[] = {5, 15, 45};

  using Services = MopubWrapperServices;

  // The callbacks of the one video being shown for an ad unit.
  struct CallbacksData {
    std::function<void()> RewardedCallback;
    std::function<void()> CloseCallback;
  };

  static void Configure(Services services);
  // Creates and starts the singleton with "MopubSettings" (release) or "TestMopubSettings"; no
  // effect when it exists. Without settings the error is logged and the SDK is not started.
  static void Init(bool releaseConfig);
  static MopubWrapper* Instance() { return _instance.get(); }
  // Ends the singleton (end of the run; tests). Its routines stop and the SDK's events go nowhere.
  static void Shutdown();

  ~MopubWrapper() override;
  MopubWrapper(const MopubWrapper&) = delete;
  MopubWrapper& operator=(const MopubWrapper&) = delete;

  // Starts the SDK (called by the static Init).
  void Init(std::unique_ptr<MopubSettings> settings, bool release);

  void GrantConsent();
  void RevokeConsent();
  bool ConsentEnabled() const;
  void ChangeAdsPermissions(bool banners, bool interstitials, bool rewardedVideos);

  bool HasRewarded() const;
  bool CanShowReward() { return CanShowRewardInternal() == AdState::success; }
  // Asking also starts a load when none is outstanding.
  AdState CanShowRewardInternal();
  // Interstitials are never requested in this game.
  bool CanShowInterstitial() const { return false; }
  // Shows the loaded video and keeps the callbacks for its reward and close events; nothing is
  // shown and no callback runs when no video can be shown now.
  void ShowRewarded(std::function<void()> rewardCallback, std::function<void()> closeCallback);

  void RequestReward();
  // The delay of the next retry; reading it counts one attempt.
  int RewardRequestDelay();
  void ResetRewardRequestAttempts() { _rewardRequestAttempts = 0; }
  void ResetSession();

  void HideBanner();
  bool IsBannerHidden() const { return _isBannerHidden; }
  const std::string& RewardedState() const { return _rewardedState; }
  bool IsInitialized() const { return _isInitialized; }
  bool IsConnected() const;
  void SetLogLevel(sdk::AdLogLevel level);
  void IgnoreAdapter(const std::string& adapterConfigurationName);
  void AllowAdapter(const std::string& adapterConfigurationName);

  // ---- for the ad policy's tests and the developer log ----
  bool HasSettings() const { return static_cast<bool>(m_mopubSettings); }
  const MopubSettings* Settings() const { return m_mopubSettings.get(); }
  int RewardRequestAttempts() const { return _rewardRequestAttempts; }
  bool IsRetryPending() const { return _requestRewardCoroutine.IsRunning(); }
  bool IsRewardRequested() const;
  bool IsRewardLoaded() const;
  bool HasCallbacks() const;
  engine::DateTime RequestAdsTime() const { return m_requestAdsTime; }

  // ---- events ----
  engine::Event<> RewardedVideoLoaded;
  engine::Event<const std::string&> RewardedVideoFailed;  // error text
  engine::Event<> RewardedVideoExpired;
  // ad-unit id, adapter class name, the ad network's own id of the ad
  engine::Event<const std::string&, const std::string&, const std::string&> RewardedVideoShown;
  engine::Event<const std::string&, const std::string&, const std::string&> RewardedVideoClosed;
  engine::Event<const std::string&, const std::string&, const std::string&> RewardedVideoClicked;
  LockedEvent<const sdk::AdImpressionData&> ImpressionTracked;  // a worker thread
  engine::Event<const std::string&> OnWebviewCrashed;

 private:
  explicit MopubWrapper(const Services& services);

  void UpdateAdsState();
  void RequestAds();
  void ScheduleRequestReward();
  engine::Routine RequestRewardAfter(int seconds);
  engine::Routine GrantConsentWhenInitialized();
  const std::string& RewardedKey() const;

  // sdk::IAdMediationListener
  void OnSdkInitializedEvent(const std::string& adUnitId) override;
  void OnRewardedVideoLoadedEvent(const std::string& adUnitId) override;
  void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error) override;
  void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error) override;
  void OnRewardedVideoShownEvent(const sdk::AdEventInfo& info) override;
  void OnRewardedVideoClickedEvent(const sdk::AdEventInfo& info) override;
  void OnRewardedVideoClosedEvent(const sdk::AdEventInfo& info) override;
  void OnRewardedVideoExpiredEvent(const std::string& adUnitId) override;
  void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                          float amount) override;
  void OnWebviewCrashedEvent(const std::string& text) override;
  void OnImpressionTrackedEvent(const std::string& adUnitId,
                                const sdk::AdImpressionData& impression) override;

  Services _services;
  std::unique_ptr<MopubSettings> m_mopubSettings;
  bool _isInitialized = false;
  bool m_enableBanners = true;
  bool m_enableInterstitials = true;
  bool m_enableRewardedVideos = true;
  bool _isBannerHidden = false;
  std::map<std::string, bool> m_adUnitToRequestedMapping;
  std::map<std::string, bool> m_adUnitToLoadedMapping;
  std::map<std::string, std::unique_ptr<CallbacksData>> m_adUnitCallbacksMapping;
  int _rewardRequestAttempts = 0;
  std::string _rewardedState = "unknown";
  engine::DateTime m_requestAdsTime = engine::DateTime::MinValue();
  engine::RoutineHandle _requestRewardCoroutine;
  engine::RoutineHandle _consentCoroutine;
  // Last: its routines end before the rest of the wrapper goes.
  std::unique_ptr<engine::RoutineHost> _host;

  static inline Services _configured;
  static inline std::unique_ptr<MopubWrapper> _instance;
};

}  // namespace MopubWrapperPackage
