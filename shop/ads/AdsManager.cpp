/*
 * Decides what the game does when a rewarded video, an interstitial or a banner is asked for, and
 * keeps input, focus and analytics in step with the SDK. Initialize comes first: until it gets
 * past the remote switches, rewarded requests are refused. WatchVideo makes one shared request,
 * which goes to ShowVideo directly or through the WaitForVideo routine, and then ends in Closed
 * or, for a simulated video, in EditorVideo. The request's flags let late, repeated or missing SDK
 * events arrive in any order. Routines and SDK callbacks hold a lifetime handle and test it before
 * they touch the manager again.
 */
#include "shop/ads/AdsManager.h"

#include "engine/core/CompositeFormat.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"

using MopubWrapperPackage::MopubWrapper;

// The state of one WatchVideo call, shared by the waiting routine, the SDK callbacks and the close
// countdown. Its flags are set and never cleared, so a second watch needs a new request.
struct AdsManager::VideoRequest {
  std::function<void(RewardResult)> callback;
  std::function<void()> reward;
  bool endWaiting = false;  // the requester cancelled the wait
  bool rewarded = false;    // the reward ran: never again for this request
  bool closed = false;      // the close path ran: nothing of this request runs again
  bool inputBack = false;   // a failure already gave input and focus back
  // Set when the first return to the game starts the countdown in CloseIfNoClose, so that further
  // focus or resume signals do not start another.
  bool watchingClose = false;
};

namespace {

const char* Bool(bool value) {
  return value ? "true" : "false";
}

ImpressionRecord ToRecord(const sdk::AdImpressionData& d) {
  ImpressionRecord r;
  r.adUnitId = d.adUnitId;
  r.adUnitName = d.adUnitName;
  r.adUnitFormat = d.adUnitFormat;
  r.id = d.impressionId;
  r.currency = d.currency;
  r.publisherRevenue = d.publisherRevenue;
  r.adGroupId = d.adGroupId;
  r.adGroupName = d.adGroupName;
  r.adGroupType = d.adGroupType;
  r.adGroupPriority = d.adGroupPriority;
  r.country = d.country;
  r.precision = d.precision;
  r.networkName = d.networkName;
  r.networkPlacementId = d.networkPlacementId;
  r.jsonRepresentation = d.jsonRepresentation;
  return r;
}

}  // namespace

AdsManager::AdsManager(Deps deps) : _d(std::move(deps)) {}

AdsManager::~AdsManager() {
  Dispose();
  // The static flags belong to the current instance. An older manager destroyed after a newer one
  // was initialised must leave them alone.
  if (_instance == this) {
    _instance = nullptr;
    _isInited = false;
    _hideApplicationByAds = false;
    _isRewardEnabled = false;
  }
}

void AdsManager::Dispose() {
  // Ending the lifetime makes suspended routines and pending SDK callbacks stop at their next
  // check. The destructor calls this too, so it may run twice.
  _lifetime.End();
  _subscriptions.Clear();
  _impressions.Release();
}

void AdsManager::InstallAnalyticsHooks(AnalyticsHooks& hooks) {
  // The hooks capture no manager but look up the static state when called. They can therefore be
  // installed before Initialize, and answer false while there is no instance.
  hooks.hideApplicationByAds = [] { return HideApplicationByAds(); };
  hooks.isPlacementInterActive = [](std::string_view placement) {
    return _instance && _instance->IsPlacementInterActive(placement);
  };
}

// ---- start-up ----

void AdsManager::Initialize() {
  if (_initialized) return;
  _initialized = true;
  _instance = this;
  // One switch that is on is enough to go on. With all four off, _isInited stays false, so
  // WatchVideo answers DisabledVideo, and the config subscription below is not made, so a later
  // config cannot turn ads on.
  if (!RemoteConfigManager::GetBool(RemoteKey::ads_on_banners) &&
      !RemoteConfigManager::GetBool(RemoteKey::ads_on_inter) &&
      !RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons) &&
      !RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_shop)) {
    DDebug::Log("[AdsManager] every ad switch is off: no ads in this run");
    return;
  }
  if (!_d.editor) {
    MopubWrapper::Init(true);
    InitAnalytics();
    if (MopubWrapper* wrapper = MopubWrapper::Instance())
      _subscriptions +=
          wrapper->RewardedVideoFailed.Subscribe([this](const std::string& e) { OnRewardFailed(e); });
  }
  _adsRules = ParseRules();
  if (_adsRules) _adsRules->Initialize();

  // Must be set before UpdateBanner below, which does nothing while it is false.
  _isInited = true;
  DDebug::Log(std::string("[AdsManager] wrapper ") + MopubWrapper::Version + "; SDK " +
              MopubWrapper::SdkVersion + (_d.editor ? "; simulated videos" : ""));

  _isBannerActive = false;
  _isWindowsHidden = true;
  AdsChanged();
  UpdateBanner();

  _subscriptions += RemoteConfigManager::SaveDefaultConfig.Subscribe([this] { OnUpdateRemoteConfig(); });
  _subscriptions += _d.signals.Subscribe<ApplicationUnpause>([this] {
    AdsChanged();
    OnApplicationReturned();
  });
  _subscriptions += _d.signals.Subscribe<ApplicationFocus>([this](const ApplicationFocus& focus) {
    // Our own focus signals around a video are not the platform giving the game back.
    if (focus.hasFocus && _firingFocus == 0) OnApplicationReturned();
  });
  // A new session forgets earlier timeouts: the wait goes from 15 s back to 7 s.
  _subscriptions += _d.analytics.OnNewSession().Subscribe([this] { _rewardWaitTimeout = RewardWaitSeconds; });

  if (!_d.editor && _d.consent) {
    // Consent reaches the SDK only once the player accepted it.
    if (_d.consent->IsAllAccepted()) {
      if (MopubWrapper* wrapper = MopubWrapper::Instance()) wrapper->GrantConsent();
    } else {
      // Captures nothing and finds the wrapper when the player accepts, so the action does not
      // depend on this manager still existing.
      _d.consent->AddAcceptCallbackAction([] {
        if (MopubWrapper* wrapper = MopubWrapper::Instance()) wrapper->GrantConsent();
      });
    }
  }
}

void AdsManager::InitAnalytics() {
  MopubWrapper* wrapper = MopubWrapper::Instance();
  if (!wrapper) return;
  AnalyticsController& a = _d.analytics;
  // In this order: the failure reaches analytics before the policy's own failure handler.
  _subscriptions += wrapper->RewardedVideoShown.Subscribe(
      [&a](const std::string& unit, const std::string& cls, const std::string& id) {
        a.SendRewardedShown(unit, cls, id);
      });
  _subscriptions += wrapper->RewardedVideoClosed.Subscribe(
      [&a](const std::string& unit, const std::string& cls, const std::string& id) {
        a.SendRewardedClosed(unit, cls, id);
      });
  _subscriptions += wrapper->RewardedVideoClicked.Subscribe(
      [&a](const std::string& unit, const std::string& cls, const std::string& id) {
        a.SendRewardedClicked(unit, cls, id);
      });
  _subscriptions +=
      wrapper->RewardedVideoFailed.Subscribe([&a](const std::string& error) { a.SendRewardedFailed(error); });
  // A worker thread: analytics copies the record and hands its work to the main thread.
  _impressions = wrapper->ImpressionTracked.Subscribe(
      [](const sdk::AdImpressionData& data) { AnalyticsController::ImpressionTracked(ToRecord(data)); });
}

std::optional<Ads::AdsRules> AdsManager::ParseRules() const {
  return RemoteConfigManager::GetClass<Ads::AdsRules>(RemoteKey::ads_inter_placements);
}

void AdsManager::AdsChanged() {
  // Either rewarded switch enables all rewarded videos: with buttons off and shop on, the result
  // is true. Banner and interstitial permission are passed to the SDK as false whatever their
  // switches say.
  _isRewardEnabled = RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons) ||
                     RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_shop);
  DDebug::Log([&] {
    return engine::Format("[AdsManager] AdsChanged({0}) banner {1}; inter {2}; reward {3}", Bool(false),
                          Bool(false), Bool(false), Bool(_isRewardEnabled));
  });
  if (MopubWrapper* wrapper = MopubWrapper::Instance())
    wrapper->ChangeAdsPermissions(false, false, _isRewardEnabled);
}

void AdsManager::OnUpdateRemoteConfig() {
  AdsChanged();
  std::optional<Ads::AdsRules> rules = ParseRules();
  if (rules) {
    // Timers keep running across the replacement.
    if (_adsRules) {
      rules->UpdateTimersFromOld(*_adsRules);
    } else {
      // There were no earlier rules, so there are no timers to carry over and the new rules start
      // theirs afresh.
      rules->Initialize();
    }
  }
  // An empty result replaces the old rules as well: no placement is then ready or active, and
  // GetPlacementDelay falls back to the general delay.
  _adsRules = std::move(rules);
}

// ---- rewarded videos ----

bool AdsManager::ReadyVideo() const {
  if (!_isInited) return false;
  if (_d.editor) return true;  // the simulated video is always there
  MopubWrapper* wrapper = MopubWrapper::Instance();
  return wrapper && wrapper->CanShowReward();
}

// The checks run in a fixed order, switch before network, so a player who is offline with videos
// switched off gets DisabledVideo. Those two refusals call the callback before this method
// returns; a request that has to wait is answered later from the routine.
void AdsManager::WatchVideo(std::function<void(RewardResult)> callback, std::function<void()> reward,
                            Placement placement, Ads::IRewardWaiterControl* rewardWaiter) {
  // Holds the callback by reference, so it may be used only before the callback is moved into the
  // request below.
  auto answer = [&callback](RewardResult result) {
    if (callback) callback(result);
  };
  _d.analytics.SetRewardPlacement(ToString(placement));
  if (!IsRewardEnabled()) {
    answer(RewardResult::DisabledVideo);
    return;
  }
  if (!NetworkConnectionChecker::IsConnected()) {
    _d.analytics.SendRewardedRequested("no_internet");
    answer(RewardResult::NoInternet);
    return;
  }
  auto request = std::make_shared<VideoRequest>();
  request->callback = std::move(callback);
  request->reward = std::move(reward);
  if (rewardWaiter) {
    // The weak pointer lets the requester keep this action without keeping the request alive. The
    // flag is read only by WaitForVideo, so cancelling has no effect once the video is shown.
    rewardWaiter->SetCancelRewardWaiting([weak = std::weak_ptr<VideoRequest>(request)] {
      if (auto r = weak.lock()) r->endWaiting = true;
    });
  }
  if (ReadyVideo()) {
    ShowVideo(request);
    return;
  }
  _d.routines.Start(WaitForVideo(request, _lifetime.Handle()));
}

// The request is taken by value because the coroutine must keep it alive across its suspensions.
engine::Routine AdsManager::WaitForVideo(std::shared_ptr<VideoRequest> request, engine::LifetimeHandle life) {
  const engine::FrameClock& clock = _d.routines.Clock();
  // With a 7 s wait begun at 0, checks fall at about 0, 1, 2 and so on. At 6 the loop goes on
  // (6.001 < 7); a check at 6.9995 ends it (7.0005 is not below 7), where a bare comparison would
  // wait one more second.
  const double deadline = clock.Time() + _rewardWaitTimeout;
  // A hair of slack: a check that lands on the deadline by the frame sums is the last one.
  while (!request->endWaiting && clock.Time() + 1e-3 < deadline && NetworkConnectionChecker::IsConnected() &&
         !ReadyVideo()) {
    // A cancel or a lost connection is noticed at the next check, so up to a second late.
    co_await engine::WaitSeconds(1.0);
    if (!life) co_return;
  }
  auto answer = [&](RewardResult result) {
    if (request->callback) request->callback(result);
  };
  // Cancelling wins even if a video became ready in the same second. Readiness is asked once more
  // after it, so a video that arrived during the last wait is still shown.
  if (request->endWaiting) {
    answer(RewardResult::Canceled);
  } else if (NetworkConnectionChecker::IsConnected() && ReadyVideo()) {
    ShowVideo(request);
  } else if (NetworkConnectionChecker::IsConnected()) {
    // Only a timeout while online lengthens later waits; a cancel or a lost connection leaves the
    // wait as it was.
    _rewardWaitTimeout = RewardWaitAfterTimeoutSeconds;
    MopubWrapper* wrapper = MopubWrapper::Instance();
    _d.analytics.SendRewardedRequested(wrapper ? wrapper->RewardedState() : std::string("unknown"));
    // No video came in time: the player gets the reward anyway.
    if (request->reward) request->reward();
    answer(RewardResult::NotReady);
  } else {
    _d.analytics.SendRewardedRequested("no_internet");
    answer(RewardResult::NoInternet);
  }
}

void AdsManager::ShowVideo(const std::shared_ptr<VideoRequest>& request) {
  // Set before the focus signal below, so that its listeners can already tell a video from the
  // player leaving the game.
  _hideApplicationByAds = true;
  _d.screen.DisableInteractions();
  _d.analytics.SendRewardedRequested("success");
  // The SDK callbacks hold the request weakly, so this is what keeps it alive while a real video
  // plays. Without it the request would be gone when the caller returns, and neither reward nor
  // close would run.
  _shown = request;
  if (_d.editor) {
    _d.routines.Start(EditorVideo(request, _lifetime.Handle()));
    return;
  }
  FireFocus(false);
  std::weak_ptr<VideoRequest> weak = request;
  engine::LifetimeHandle life = _lifetime.Handle();
  if (MopubWrapper* wrapper = MopubWrapper::Instance()) {
    wrapper->ShowRewarded(
        [this, weak, life] {
          if (auto r = weak.lock(); r && life) Rewarded(r);
        },
        [this, weak, life] {
          if (auto r = weak.lock(); r && life) Closed(r);
        });
  }
}

engine::Routine AdsManager::EditorVideo(std::shared_ptr<VideoRequest> request, engine::LifetimeHandle life) {
  co_await engine::WaitSeconds(EditorVideoSeconds);
  if (!life || request->closed) co_return;
  if (_shown == request) _shown.reset();
  _hideApplicationByAds = false;
  _d.screen.EnableInteractions();
  // The reward has to come before the closed flag, because Rewarded refuses a closed request.
  Rewarded(request);
  request->closed = true;
  if (request->callback) request->callback(RewardResult::Finished);
}

void AdsManager::Rewarded(const std::shared_ptr<VideoRequest>& request) {
  // At most once per request: a repeated reward event, or one after the close, runs nothing.
  if (request->rewarded || request->closed) return;
  // Set before the grant runs, so a reward event raised from inside it finds the request already
  // rewarded.
  request->rewarded = true;
  if (request->reward) request->reward();
}

void AdsManager::Closed(const std::shared_ptr<VideoRequest>& request) {
  if (request->closed) return;  // a late real close after the missing-close path, or a second one
  request->closed = true;
  // Compared first, so that the late close of an older request does not drop a newer video.
  if (_shown == request) _shown.reset();
  // After a failure gave input back, the lock is not released a second time.
  if (!request->inputBack) _d.screen.EnableInteractions();
  if (request->callback) request->callback(RewardResult::Finished);
  // Listeners of this signal still read HideApplicationByAds as true, since the flag is cleared
  // after it.
  if (!request->inputBack) FireFocus(true);
  _hideApplicationByAds = false;
}

void AdsManager::OnApplicationReturned() {
  // The simulated video is left out because EditorVideo always ends by its own timer.
  if (!_shown || _shown->closed || _shown->watchingClose || _d.editor) return;
  _shown->watchingClose = true;
  _d.routines.Start(CloseIfNoClose(_shown, _lifetime.Handle()));
}

engine::Routine AdsManager::CloseIfNoClose(std::shared_ptr<VideoRequest> request,
                                           engine::LifetimeHandle life) {
  // If the game returns at 20 s and the real close comes at 22 s, the check at 25 s finds the
  // request closed and stops. With no close by then, Closed runs at 25 s.
  co_await engine::WaitSecondsRealtime(MissingCloseSeconds);
  if (!life || request->closed) co_return;
  DDebug::LogWarning("[AdsManager] the video never reported its close: closing it here");
  Closed(request);
}

void AdsManager::FireFocus(bool hasFocus) {
  // A counter rather than a flag, so that a focus signal fired from inside a handler (1, 2, 1, 0)
  // does not end the outer one's mark early.
  ++_firingFocus;
  _d.signals.Fire(ApplicationFocus{hasFocus});
  --_firingFocus;
}

void AdsManager::OnRewardFailed(const std::string&) {
  // No video holds the lock when the flag is false, and releasing it anyway would upset the
  // screen's nesting count.
  if (!_hideApplicationByAds) return;
  _hideApplicationByAds = false;
  // The request stays in _shown and its callback is not run here. A close that follows still
  // answers Finished, and this mark stops it from giving input and focus back again.
  if (_shown) _shown->inputBack = true;
  _d.screen.EnableInteractions();
  FireFocus(true);
}

// ---- interstitial request points ----

bool AdsManager::IsMiniGame(Placement placement) {
  // Goes by the numeric values of Placement, 1 to 4 inclusive, so renumbering that enum changes
  // which placements count as mini-games.
  const int value = static_cast<int>(placement);
  return value >= 1 && value <= 4;
}

void AdsManager::ShowInterstitial(Placement placement, std::function<void()> closeCallback,
                                  bool /*withPopup*/) {
  // The mini-game placements never count towards the offer.
  if (!IsMiniGame(placement) && _d.offers && _d.offers->IsTimeForOfferPack(true)) {
    DDebug::Log("[Interstitial] Inter not showing, time for offer pack");
    ShowOffer(placement, std::move(closeCallback));
    return;
  }
  // No offer is due, so the caller continues within this same call.
  if (closeCallback) closeCallback();
}

void AdsManager::ShowOffer(Placement placement, std::function<void()> endCallback) {
  // Copied into a string of its own because the offer closes long after this call.
  const std::string name(ToString(placement));
  _d.offers->ShowOffer(
      name, [this, name, endCallback = std::move(endCallback), life = _lifetime.Handle()](bool isBought) {
        // The caller is let go on even if the manager has ended; only the timer reset needs it
        // alive. A purchase restarts the placement's timer, a plain close leaves it.
        if (endCallback) endCallback();
        if (isBought && life && _adsRules) _adsRules->ResetTimer(name);
      });
}

bool AdsManager::IsPlacementInterReady(Placement placement, bool isHardCheck) const {
  const int completed = _d.completedLevels ? _d.completedLevels() : 0;
  // The limit itself is still too early: with ad_inter_start at 5, five completed levels give
  // false and six pass. Without a level source the count is 0.
  if (completed <= RemoteConfigManager::GetInt(RemoteKey::ad_inter_start)) return false;
  if (!_adsRules || !_adsRules->IsPlacementReady(ToString(placement)) || _d.editor) return false;
  // The soft check stops at the game's own rules; the hard one also asks the SDK whether it can
  // show an interstitial now.
  if (!isHardCheck) return true;
  MopubWrapper* wrapper = MopubWrapper::Instance();
  return wrapper && wrapper->CanShowInterstitial();
}

bool AdsManager::IsPlacementInterActive(std::string_view placementName) const {
  return _adsRules && _adsRules->IsPlacementActive(placementName);
}

int64_t AdsManager::GetPlacementDelay(Placement placement) const {
  // Without rules, one general delay from the remote config serves for every placement.
  if (!_adsRules) return RemoteConfigManager::GetInt(RemoteKey::ad_inter_delay);
  return _adsRules->GetPlacementDelay(ToString(placement));
}

// ---- banner ----

void AdsManager::SetBannerActive(bool active) {
  _isBannerActive = active;
  UpdateBanner();
}

void AdsManager::SetBannerActiveStatic(bool active) {
  // Before Initialize there is no instance, and the call is dropped rather than remembered.
  if (_instance) _instance->SetBannerActive(active);
}

void AdsManager::SetWindowsHidden(bool hidden) {
  _isWindowsHidden = hidden;
  UpdateBanner();
}

void AdsManager::UpdateBanner() {
  MopubWrapper* wrapper = MopubWrapper::Instance();
  // Neither banner flag is read here: they are kept for their getters, and whichever changes, a
  // visible banner is hidden.
  if (_isInited && wrapper && !wrapper->IsBannerHidden()) wrapper->HideBanner();
}
