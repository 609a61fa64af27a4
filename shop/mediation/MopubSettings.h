#pragma once
// The wrapper's settings, a resource loaded by name ("MopubSettings" for release builds,
// "TestMopubSettings" otherwise) from Configs/<name>.json: whether ads wait for consent, the
// banner's first state, the SDK's log level, per platform the ad-unit ids and the ids of the
// mediated networks, and the list of mediated networks with their settings. The ids are the
// game's ad accounts; the network list is data, so a network is added or dropped without code.
//
// In a network's settings a value "$InneractiveId", "$FacebookPlacementIds" or "$mode" stands
// for that id, the placement-id list text or "release" / "test".
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ads/IAdMediation.h"

namespace MopubWrapperPackage {

class MopubSettings {
 public:
  struct Config {
    struct Mopub {
      struct Keys {
        std::string Banner, Inter, Rewarded;
      };
      Keys _phone;
    };
    Mopub _mopub;
    std::string ApplovinSDK, GADAppId, InneractiveId, SmaatoPublisherId;
    std::vector<std::string> FacebookPlacementIds;
    // "[" + the ids joined with "," + "]"; empty for no ids.
    std::string FacebookPlacementIdsString() const;
  };

  static constexpr size_t MaxFileBytes = 256 * 1024;

  // Configs/<name>.json under the resources folder; none when the file is missing (not an error
  // text) or cannot be read (*error says why).
  static std::unique_ptr<MopubSettings> Load(const std::string& resourcesFolder, std::string_view name,
                                             std::string* error = nullptr);
  static std::unique_ptr<MopubSettings> Parse(std::string_view text, std::string* error = nullptr);

  bool WaitConsentBeforeRequestAds = true;
  bool HiddenBannerByDefault = true;
  sdk::AdLogLevel LogsLevel = sdk::AdLogLevel::None;
  Config _androidConfig;
  Config _iosConfig;
  // The mediated networks in the order the SDK gets them, placeholders unresolved.
  std::vector<sdk::MediatedNetwork> Networks;

  // This build is the Android one: its configuration.
  const Config& _config() const { return _androidConfig; }
  const std::string& BannerKey() const { return _config()._mopub._phone.Banner; }
  const std::string& InterstitialKey() const { return _config()._mopub._phone.Inter; }
  const std::string& RewardedKey() const { return _config()._mopub._phone.Rewarded; }

  // The networks with their placeholders filled in.
  std::vector<sdk::MediatedNetwork> ResolvedNetworks(bool release) const;
};

}  // namespace MopubWrapperPackage
