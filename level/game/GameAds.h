#pragma once
// What a level asks of the ad policy: the interstitial before a start, the game-stop
// interstitial while it runs, and the rewarded videos of the booster windows. The game passes its ad policy through AdsManagerGameAds; tests pass
// a recording fake.
#include <cstdint>
#include <functional>

#include "shop/ads/AdsInterfaces.h"
#include "shop/ads/AdsManager.h"
#include "shop/ads/Placement.h"

class IGameAds {
 public:
  virtual ~IGameAds() = default;
  // Shows what the policy wants at the placement (maybe nothing); `closed` runs either way.
  virtual void ShowInterstitial(Placement placement, std::function<void()> closed, bool withPopup) = 0;
  virtual bool IsPlacementInterActive(Placement placement) const = 0;
  virtual bool IsPlacementInterReady(Placement placement, bool isHardCheck) const = 0;
  virtual int64_t GetPlacementDelay(Placement placement) const = 0;
  // Rewarded videos can be asked for (AdsManager.IsRewardEnabled).
  virtual bool IsRewardEnabled() const = 0;
  // A rewarded video: `reward` when it was earned, then `result` (AdsManager.WatchVideo).
  virtual void WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()> reward,
                          Placement placement, Ads::IRewardWaiterControl* waiter) = 0;
};

class AdsManagerGameAds final : public IGameAds {
 public:
  explicit AdsManagerGameAds(AdsManager& ads) : _ads(ads) {}
  void ShowInterstitial(Placement placement, std::function<void()> closed, bool withPopup) override;
  bool IsPlacementInterActive(Placement placement) const override;
  bool IsPlacementInterReady(Placement placement, bool isHardCheck) const override;
  int64_t GetPlacementDelay(Placement placement) const override;
  bool IsRewardEnabled() const override { return AdsManager::IsRewardEnabled(); }
  void WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()> reward,
                  Placement placement, Ads::IRewardWaiterControl* waiter) override;

 private:
  AdsManager& _ads;
};
