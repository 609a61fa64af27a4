#pragma once
// What the ad policy needs of its neighbours, each as a small interface the composition root
// connects: the requester's cancel hook, the interaction lock, the offer shown in an
// interstitial's place, and the player's consent.
#include <functional>
#include <string_view>

namespace Ads {

// Implemented by every requester of a rewarded video: the policy hands it the action that ends
// the wait; the requester invokes it when it closes.
class IRewardWaiterControl {
 public:
  virtual ~IRewardWaiterControl() = default;
  virtual void SetCancelRewardWaiting(std::function<void()> cancelRewardWaiting) = 0;
};

// The screen's nesting lock of input (the first lock switches input off, the last release on).
class IInteractionLock {
 public:
  virtual ~IInteractionLock() = default;
  virtual void DisableInteractions() = 0;
  virtual void EnableInteractions() = 0;
};

// The offer pack shown at an interstitial request point instead of an ad.
class IOfferPackPlacement {
 public:
  virtual ~IOfferPackPlacement() = default;
  // Whether the offer is due now; with changeCounters this request point is counted.
  virtual bool IsTimeForOfferPack(bool changeCounters) = 0;
  // Opens the offer window for the placement; onClose(isBought) runs when it closes.
  virtual void ShowOffer(std::string_view placement, std::function<void(bool isBought)> onClose) = 0;
};

// The banner's two switches: whether the screen shown wants it, and whether the open windows let
// it show (true when none is open).
class IBannerSwitch {
 public:
  virtual ~IBannerSwitch() = default;
  virtual void SetBannerActive(bool active) = 0;
  virtual void SetWindowsHidden(bool hidden) = 0;
};

// For screens built where no banner exists (the level's own window layer, galleries, tests).
struct NoBannerSwitch final : IBannerSwitch {
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
};

// The player's answer in the consent window.
class IPlayerConsent {
 public:
  virtual ~IPlayerConsent() = default;
  virtual bool IsAllAccepted() const = 0;
  // Runs the action when the player accepts (usable before any consent window exists).
  virtual void AddAcceptCallbackAction(std::function<void()> onAccept) = 0;
};

}  // namespace Ads
