#pragma once
// The advertising mediation SDK as the game's wrapper uses it: start with a configuration of
// mediated networks, consent, rewarded videos (request, readiness, show) and the banner switch,
// with the SDK's events delivered to one listener. Events arrive on the main thread, except the
// impression, which the SDK delivers on a worker thread.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The SDK's log levels (numbers as the SDK has them).
enum class AdLogLevel : int { Debug = 20, Info = 30, None = 70 };

// The SDK's consent status.
enum class ConsentStatus : int {
  Unknown = 0,
  Denied = 1,
  DoNotTrack = 2,
  PotentialWhitelist = 3,
  Consented = 4
};

struct MediatedNetwork {
  std::string name;
  std::string adapterConfiguration;  // the SDK's adapter-configuration class, when it needs one
  std::map<std::string, std::string> settings;
};

struct AdMediationConfig {
  std::string adUnitId;  // the unit the SDK initialises with
  AdLogLevel logLevel = AdLogLevel::None;
  std::vector<MediatedNetwork> networks;
};

// Who served a shown, clicked or closed ad.
struct AdEventInfo {
  std::string adUnitId;
  std::string className;    // the adapter's class
  std::string networkAdId;  // the ad network's own id of the ad
};

// The impression-level revenue record of one shown ad; any field may be missing.
struct AdImpressionData {
  std::optional<std::string> appVersion, adUnitId, adUnitName, adUnitFormat, impressionId, currency;
  std::optional<double> publisherRevenue;
  std::optional<std::string> adGroupId, adGroupName, adGroupType;
  std::optional<int> adGroupPriority;
  std::optional<std::string> country, precision, networkName, networkPlacementId;
  // The whole record as JSON text.
  std::optional<std::string> jsonRepresentation;
};

class IAdMediationListener {
 public:
  virtual ~IAdMediationListener() = default;
  // Main thread.
  virtual void OnSdkInitializedEvent(const std::string& adUnitId) = 0;
  virtual void OnRewardedVideoLoadedEvent(const std::string& adUnitId) = 0;
  virtual void OnRewardedVideoFailedEvent(const std::string& adUnitId, const std::string& error) = 0;
  virtual void OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId, const std::string& error) = 0;
  virtual void OnRewardedVideoShownEvent(const AdEventInfo& info) = 0;
  virtual void OnRewardedVideoClickedEvent(const AdEventInfo& info) = 0;
  virtual void OnRewardedVideoClosedEvent(const AdEventInfo& info) = 0;
  virtual void OnRewardedVideoExpiredEvent(const std::string& adUnitId) = 0;
  virtual void OnRewardedVideoReceivedRewardEvent(const std::string& adUnitId, const std::string& label,
                                                  float amount) = 0;
  virtual void OnWebviewCrashedEvent(const std::string& text) = 0;
  // A worker thread.
  virtual void OnImpressionTrackedEvent(const std::string& adUnitId, const AdImpressionData& impression) = 0;
};

class IAdMediation {
 public:
  virtual ~IAdMediation() = default;

  // The one listener of the SDK's events (null: none). Clearing it waits for an impression being
  // delivered on a worker, so the old listener is not called afterwards.
  virtual void SetListener(IAdMediationListener* listener) = 0;

  virtual void InitializeSdk(const AdMediationConfig& config) = 0;
  virtual void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;

  virtual void GrantConsent() = 0;
  virtual void RevokeConsent() = 0;
  virtual ConsentStatus CurrentConsentStatus() const = 0;

  // No network extras, keywords, customer id or location.
  virtual void RequestRewardedVideo(const std::string& adUnitId) = 0;
  virtual bool HasRewardedVideo(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedVideo(const std::string& adUnitId) = 0;

  virtual void ShowBanner(const std::string& adUnitId, bool show) = 0;
  virtual void DestroyBanner(const std::string& adUnitId) = 0;
  virtual void ResetFailTimers(const std::string& adUnitId) = 0;
  virtual void IgnoreAdapter(const std::string& adapterConfiguration) = 0;
  virtual void AllowAdapter(const std::string& adapterConfiguration) = 0;
};

}  // namespace sdk
