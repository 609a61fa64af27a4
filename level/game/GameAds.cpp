/*
 * Passes a level's ad questions and requests on to the one AdsManager it was built with and adds
 * no policy of its own. It holds that manager by reference, so the manager has to outlive it;
 * callbacks are moved along, not kept.
 */
#include "level/game/GameAds.h"

#include "shop/ads/AdsManager.h"

void AdsManagerGameAds::ShowInterstitial(Placement placement, std::function<void()> closed, bool withPopup) {
  _ads.ShowInterstitial(placement, std::move(closed), withPopup);
}

bool AdsManagerGameAds::IsPlacementInterActive(Placement placement) const {
  return _ads.IsPlacementInterActive(placement);
}

bool AdsManagerGameAds::IsPlacementInterReady(Placement placement, bool isHardCheck) const {
  return _ads.IsPlacementInterReady(placement, isHardCheck);
}

int64_t AdsManagerGameAds::GetPlacementDelay(Placement placement) const {
  return _ads.GetPlacementDelay(placement);
}

void AdsManagerGameAds::WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()> reward,
                                   Placement placement, Ads::IRewardWaiterControl* waiter) {
  _ads.WatchVideo(std::move(result), std::move(reward), placement, waiter);
}
