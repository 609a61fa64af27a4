/*
 * Keeps one rewarded ad unit cycling through request, load, show and close, using two flags per
 * unit (requested, loaded) and a slot for the callbacks of the current show. Calls from the game
 * and events from the SDK meet in RequestReward, which asks the SDK only when neither flag is set.
 * Changes of consent, permissions or SDK start pass through UpdateAdsState, which requests nothing
 * until the SDK has started and consent allows it. Failed loads and offline checks go to
 * ScheduleRequestReward, whose delay grows until a load or a reset. Configure has to come before
 * the static Init.
 */
#include "shop/mediation/MopubWrapper.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "foundation/logging/DDebug.h"
#include "shop/mediation/Logger.h"

namespace MopubWrapperPackage {
namespace {

const char* Bool(bool value) {
  return value ? "True" : "False";
}

std::string Joined(const sdk::AdEventInfo& info) {
  return info.adUnitId + "; " + info.className + "; " + info.networkAdId;
}

}  // namespace

// ---- the singleton ----

void MopubWrapper::Configure(Services services) {
  // Only stored: Init copies the services into the instance, so a later Configure does not reach a
  // wrapper that already exists.
  _configured = std::move(services);
}

void MopubWrapper::Init(bool releaseConfig) {
  if (_instance) return;
  // The constructor dereferences both, so neither may be null. Connectivity is optional and not
  // checked here.
  if (!_configured.mediation || !_configured.loop) {
    DDebug::LogError("[MopubWrapperPackage] no mediation SDK configured: ads stay off");
    return;
  }
  // Set before the settings load, so with missing settings Instance() still returns a wrapper, one
  // whose SDK was never started. Another Init then has no effect until Shutdown.
  _instance.reset(new MopubWrapper(_configured));
  const char* name = releaseConfig ? "MopubSettings" : "TestMopubSettings";
  std::string error;
  std::unique_ptr<MopubSettings> settings = MopubSettings::Load(_configured.resourcesFolder, name, &error);
  if (!settings) {
    // The error text stays empty when the file is simply missing; the part in brackets appears
    // only when it could not be read.
    DDebug::LogError(std::string(releaseConfig ? "" : "Test") + "MopubSettings not found" +
                     (error.empty() ? std::string() : " (" + error + ")"));
    return;
  }
  _instance->Init(std::move(settings), releaseConfig);
}

void MopubWrapper::Shutdown() {
  _instance.reset();
}

MopubWrapper::MopubWrapper(const Services& services)
    : _services(services), _host(std::make_unique<engine::RoutineHost>(*services.loop)) {
  // Every SDK event comes here from now on.
  _services.mediation->SetListener(this);
}

MopubWrapper::~MopubWrapper() {
  // Waits for an impression being delivered on a worker; none reaches us afterwards.
  _services.mediation->SetListener(nullptr);
  // Goes after the listener is removed, because a failed-load event would start a retry routine on
  // this host.
  _host.reset();
}

// ---- starting the SDK ----

void MopubWrapper::Init(std::unique_ptr<MopubSettings> settings, bool release) {
  // Stored first: RewardedKey and the later steps read the settings through this member.
  m_mopubSettings = std::move(settings);
  // Advertiser tracking of the social network's audience network is an iOS switch: nothing here.
  sdk::AdMediationConfig config;
  config.adUnitId = m_mopubSettings->BannerKey();
  config.logLevel = m_mopubSettings->LogsLevel;
  config.networks = m_mopubSettings->ResolvedNetworks(release);
  _services.mediation->InitializeSdk(config);
  const std::string& unit = RewardedKey();
  _services.mediation->LoadRewardedVideoPluginsForAdUnits({unit});
  m_adUnitToRequestedMapping[unit] = false;
  m_adUnitToLoadedMapping[unit] = false;
  m_adUnitCallbacksMapping[unit].reset();
  _isBannerHidden = m_mopubSettings->HiddenBannerByDefault;
  // Set before RevokeConsent so that its message and the version line already follow the level
  // from the settings.
  Logger::SetCurrentLogLevel(m_mopubSettings->LogsLevel);
  RevokeConsent();
  Logger::Log(std::string("Version: ") + Version);
}

const std::string& MopubWrapper::RewardedKey() const {
  // Static because a reference is returned; it has to outlive the call when there are no settings.
  static const std::string none;
  return m_mopubSettings ? m_mopubSettings->RewardedKey() : none;
}

// ---- consent ----

void MopubWrapper::RevokeConsent() {
  Logger::Log("RevokeConsent");
  _services.mediation->RevokeConsent();
  UpdateAdsState();
}

void MopubWrapper::GrantConsent() {
  Logger::Log("GrantConsent");
  // Replaces a grant still waiting for the SDK, so two calls before the start grant consent once.
  _consentCoroutine.Stop();
  _consentCoroutine = _host->Start(GrantConsentWhenInitialized());
}

engine::Routine MopubWrapper::GrantConsentWhenInitialized() {
  // The SDK takes consent only once it has started.
  while (!_isInitialized) co_await engine::WaitSeconds(1.0);
  Logger::Log("GrantConsent.final");
  _services.mediation->GrantConsent();
  UpdateAdsState();
}

// True means that requests may go out, not that the player agreed: it also holds when the settings
// are missing or do not ask to wait, and for DoNotTrack. Any other status than the three below
// holds requests back.
bool MopubWrapper::ConsentEnabled() const {
  if (!m_mopubSettings || !m_mopubSettings->WaitConsentBeforeRequestAds) return true;
  const sdk::ConsentStatus status = _services.mediation->CurrentConsentStatus();
  return status == sdk::ConsentStatus::Consented || status == sdk::ConsentStatus::PotentialWhitelist ||
         status == sdk::ConsentStatus::DoNotTrack;
}

// ---- permissions and requests ----

void MopubWrapper::ChangeAdsPermissions(bool banners, bool interstitials, bool rewardedVideos) {
  // Kept even before the SDK starts and applied once it has. Switching rewarded videos off makes
  // HasRewarded false at once but does not cancel a request already sent.
  m_enableBanners = banners;
  m_enableInterstitials = interstitials;
  m_enableRewardedVideos = rewardedVideos;
  UpdateAdsState();
}

void MopubWrapper::UpdateAdsState() {
  // Returning early loses nothing: the flags are kept, and the SDK's start or the consent grant
  // calls this again.
  if (!_isInitialized || !ConsentEnabled()) return;
  if (!m_enableBanners && m_mopubSettings) _services.mediation->DestroyBanner(m_mopubSettings->BannerKey());
  RequestAds();
}

void MopubWrapper::RequestAds() {
  Logger::Log(engine::Format("RequestAds enableInters: {0}; enableVideos: {1}; enableBanners: {2}",
                             Bool(m_enableInterstitials), Bool(m_enableRewardedVideos),
                             Bool(m_enableBanners)));
  // Marks each pass, even when rewarded videos are off or one is already loaded.
  m_requestAdsTime = engine::DateTime::Now();
  if (m_enableRewardedVideos) RequestReward();
}

bool MopubWrapper::IsConnected() const {
  return !_services.connectivity || _services.connectivity->IsConnected();
}

void MopubWrapper::RequestReward() {
  // Without settings there is no unit to ask for: nothing is requested in this run.
  if (!m_mopubSettings) return;
  const bool connected = IsConnected();
  Logger::Log(std::string("RequestRewardedVideo IsConnected: ") + Bool(connected));
  // Offline nothing is sent and no flag changes. The scheduled routine comes back here, so the
  // checks repeat until the connection returns.
  if (!connected) {
    ScheduleRequestReward();
    return;
  }
  const std::string& unit = RewardedKey();
  if (!m_adUnitToRequestedMapping[unit] && !m_adUnitToLoadedMapping[unit]) {
    // Set before the SDK call, so that a failure reported during that call is not overwritten
    // afterwards.
    m_adUnitToRequestedMapping[unit] = true;
    _services.mediation->RequestRewardedVideo(unit);
  } else {
    Logger::LogWarning("Rewarded video " + unit + " has already requested.");
  }
}

int MopubWrapper::RewardRequestDelay() {
  constexpr int count = static_cast<int>(std::size(Timeouts));
  // The counter goes 0, 1, 2, 3 and stops; at 3 the index is min(2, 3) = 2, so the delay stays at
  // 45 s.
  const int delay = Timeouts[std::min(count - 1, _rewardRequestAttempts)];
  if (_rewardRequestAttempts < count) ++_rewardRequestAttempts;  // no further growth is needed
  return delay;
}

// Each call counts an attempt even if it replaces a retry that never ran: after a load, three
// offline checks in a row leave one retry, 45 s away.
void MopubWrapper::ScheduleRequestReward() {
  // One pending retry: a new one replaces it, so repeated checks cannot multiply the chains.
  const int delay = RewardRequestDelay();
  _requestRewardCoroutine.Stop();
  _requestRewardCoroutine = _host->Start(RequestRewardAfter(delay));
}

engine::Routine MopubWrapper::RequestRewardAfter(int seconds) {
  co_await engine::WaitSeconds(seconds);
  // Has to stay the last step: still offline, it reaches ScheduleRequestReward, which stops this
  // very routine.
  RequestReward();
}

void MopubWrapper::ResetSession() {
  Logger::Log("ResetSession");
  if (m_mopubSettings) _services.mediation->ResetFailTimers(m_mopubSettings->BannerKey());
  // Affects the next delay only; a retry already waiting keeps the one it was started with.
  _rewardRequestAttempts = 0;
}

void MopubWrapper::SetLogLevel(sdk::AdLogLevel level) {
  Logger::SetCurrentLogLevel(level);
}

void MopubWrapper::IgnoreAdapter(const std::string& name) {
  Logger::Log("IgnoreAdapter: " + name);
  _services.mediation->IgnoreAdapter(name);
}

void MopubWrapper::AllowAdapter(const std::string& name) {
  Logger::Log("AllowAdapter: " + name);
  _services.mediation->AllowAdapter(name);
}

// ---- readiness and showing ----

bool MopubWrapper::HasRewarded() const {
  // Asks the SDK rather than the loaded flag, which only guards against double requests. The start
  // is checked first, so the SDK is not queried before it is ready.
  return _isInitialized && m_enableRewardedVideos && m_mopubSettings &&
         _services.mediation->HasRewardedVideo(RewardedKey());
}

// The order decides the answer: a loaded video while offline gives no_internet, but with nothing
// loaded the result is no_fill, offline or not, even while a load is under way.
AdState MopubWrapper::CanShowRewardInternal() {
  if (!m_enableRewardedVideos) return AdState::unknown;
  if (HasRewarded()) {
    if (IsConnected()) return AdState::success;
    Logger::LogWarning("No internet connection");
    return AdState::no_internet;
  }
  if (!IsRewardRequested()) RequestReward();
  Logger::LogWarning("No rewards");
  return AdState::no_fill;
}

void MopubWrapper::ShowRewarded(std::function<void()> rewardCallback, std::function<void()> closeCallback) {
  Logger::Log("ShowRewardedVideo");
  if (CanShowRewardInternal() != AdState::success) return;
  const std::string& unit = RewardedKey();
  // Stored before the show so that events raised during the call find them. Callbacks left from an
  // earlier show are dropped without being called.
  m_adUnitCallbacksMapping[unit] =
      std::make_unique<CallbacksData>(CallbacksData{std::move(rewardCallback), std::move(closeCallback)});
  _services.mediation->ShowRewardedVideo(unit);
}

bool MopubWrapper::IsRewardRequested() const {
  // Looked up with find, which adds no entry; a unit that has none counts as not requested.
  auto it = m_adUnitToRequestedMapping.find(RewardedKey());
  return it != m_adUnitToRequestedMapping.end() && it->second;
}

bool MopubWrapper::IsRewardLoaded() const {
  auto it = m_adUnitToLoadedMapping.find(RewardedKey());
  return it != m_adUnitToLoadedMapping.end() && it->second;
}

bool MopubWrapper::HasCallbacks() const {
  auto it = m_adUnitCallbacksMapping.find(RewardedKey());
  return it != m_adUnitCallbacksMapping.end() && it->second;
}

void MopubWrapper::HideBanner() {
  Logger::Log("HideBanner");
  _isBannerHidden = true;
  if (m_mopubSettings) _services.mediation->ShowBanner(m_mopubSettings->BannerKey(), false);
}

// ---- the SDK's events ----

void MopubWrapper::OnSdkInitializedEvent(const std::string&) {
  if (!m_mopubSettings) return;  // we never started it
  Logger::Log(std::string("SDK initialized, version ") + SdkVersion);
  _isInitialized = true;
  // Applies the consent and permission changes made before the start, and may send the first
  // request.
  UpdateAdsState();
}

void MopubWrapper::OnRewardedVideoLoadedEvent(const std::string& unit) {
  Logger::Log("OnRewardedVideoLoadedEvent");
  _rewardedState = ToString(AdState::success);
  // The next failure waits 5 s again.
  _rewardRequestAttempts = 0;
  m_adUnitToRequestedMapping[unit] = false;
  m_adUnitToLoadedMapping[unit] = true;
  // Raised last, so a handler that asks for the state sees the updated flags.
  RewardedVideoLoaded.Invoke();
}

void MopubWrapper::OnRewardedVideoFailedEvent(const std::string& unit, const std::string& error) {
  _rewardedState = error;
  // Has to be cleared before the retry runs, or RequestReward would take the failed request as
  // still out and send nothing.
  m_adUnitToRequestedMapping[unit] = false;
  m_adUnitToLoadedMapping[unit] = false;
  Logger::LogError("OnRewardedVideoFailedEvent: " + error);
  ScheduleRequestReward();
  RewardedVideoFailed.Invoke(error);
}

void MopubWrapper::OnRewardedVideoFailedToPlayEvent(const std::string& unit, const std::string& error) {
  _rewardedState = error;
  m_adUnitToLoadedMapping[unit] = false;
  // The requester sees the video as finished (without a reward); the callbacks go with it.
  if (std::unique_ptr<CallbacksData> callbacks = std::move(m_adUnitCallbacksMapping[unit])) {
    // The local pointer keeps the callback alive while it runs, even if it starts another show
    // that refills the slot.
    if (callbacks->CloseCallback) callbacks->CloseCallback();
  }
  Logger::LogError("OnRewardedVideoFailedToPlayEvent: " + error);
  RewardedVideoFailed.Invoke(error);
  // Asks at once, without the delay used after a failed load; the cleared loaded flag lets the
  // request through.
  RequestReward();
}

void MopubWrapper::OnRewardedVideoShownEvent(const sdk::AdEventInfo& info) {
  Logger::Log("OnRewardedVideoShownEvent: " + Joined(info));
  RewardedVideoShown.Invoke(info.adUnitId, info.className, info.networkAdId);
}

void MopubWrapper::OnRewardedVideoClickedEvent(const sdk::AdEventInfo& info) {
  Logger::Log("OnRewardedVideoClickedEvent : " + Joined(info));
  RewardedVideoClicked.Invoke(info.adUnitId, info.className, info.networkAdId);
}

void MopubWrapper::OnRewardedVideoClosedEvent(const sdk::AdEventInfo& info) {
  Logger::Log("OnRewardedVideoClosedEvent : " + Joined(info));
  // Cleared before the callbacks, so that one asking for the next video can start its load.
  m_adUnitToLoadedMapping[info.adUnitId] = false;
  // Cleared before it runs: a second close (or a late failure to play) calls nobody.
  if (std::unique_ptr<CallbacksData> callbacks = std::move(m_adUnitCallbacksMapping[info.adUnitId])) {
    if (callbacks->CloseCallback) callbacks->CloseCallback();
  }
  RewardedVideoClosed.Invoke(info.adUnitId, info.className, info.networkAdId);
  RequestReward();
}

void MopubWrapper::OnRewardedVideoExpiredEvent(const std::string& unit) {
  _rewardedState = ToString(AdState::expired);
  Logger::Log("OnRewardedVideoExpiredEvent");
  // Without this RequestReward below would count the expired video as loaded and send nothing.
  m_adUnitToLoadedMapping[unit] = false;
  RewardedVideoExpired.Invoke();
  RequestReward();
}

void MopubWrapper::OnRewardedVideoReceivedRewardEvent(const std::string& unit, const std::string&, float) {
  Logger::Log("OnRewardedVideoReceivedRewardEvent");
  // The callbacks stay in the slot, because the close event still needs them. A reward arriving
  // after the close finds the slot empty and calls nobody.
  auto it = m_adUnitCallbacksMapping.find(unit);
  if (it != m_adUnitCallbacksMapping.end() && it->second && it->second->RewardedCallback)
    it->second->RewardedCallback();
}

void MopubWrapper::OnWebviewCrashedEvent(const std::string& text) {
  Logger::Log("OnWebviewCrashed: " + text);
  OnWebviewCrashed.Invoke(text);
}

// Runs on a worker, so it must not touch the flag maps or the callbacks, which have no lock.
void MopubWrapper::OnImpressionTrackedEvent(const std::string& unit,
                                            const sdk::AdImpressionData& impression) {
#ifdef ZENDALO_DEV_BUILD
  // The record may carry the player's country and revenue: developer builds only.
  Logger::Log("OnImpressionTrackedEvent: " + unit + "  \n" + impression.jsonRepresentation.value_or(""));
#else
  (void)unit;
#endif
  if (!impression.jsonRepresentation) {
    Logger::LogError("ImpressionData is null!");
    return;
  }
  ImpressionTracked.Invoke(impression);
}

}  // namespace MopubWrapperPackage
