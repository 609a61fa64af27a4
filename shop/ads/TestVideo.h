#pragma once
// The developer's try of the whole video path, at placement `test`: a rewarded video through the
// ad policy whose reward is 100 coins. Offline or with videos switched off the no-connection
// window opens with "no_connection"; when the request ends with the reward booked (after the
// video, or without one when the wait ran out) a message window shows the coin balance before and
// after. One request at a time; a result that comes after the owner has gone is dropped.
#include <optional>

#include "engine/core/Lifetime.h"
#include "shop/ads/AdsManager.h"

class ShopContainer;
class WindowsManager;

class TestVideo {
 public:
  static constexpr int RewardCoins = 100;

  TestVideo(AdsManager& ads, ShopContainer& wallet, WindowsManager& windows);

  // False (and nothing asked) while an earlier request still waits for its result.
  bool Request();
  bool Waiting() const { return _coinsBefore.has_value(); }

 private:
  void OnResult(AdsManager::RewardResult result);

  AdsManager& _ads;
  ShopContainer& _wallet;
  WindowsManager& _windows;
  std::optional<int> _coinsBefore;  // the balance when the waiting request was made
  engine::Lifetime _lifetime;
};
