/*
 * Runs one rewarded video request at a time and reports how it ended. Request notes the coin
 * balance and hands AdsManager two callbacks: one books the reward through the wallet alone, the
 * other leads to OnResult, which ends the wait and opens the fitting window.
 */
#include "shop/ads/TestVideo.h"

#include <string>

#include "foundation/logging/DDebug.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"

TestVideo::TestVideo(AdsManager& ads, ShopContainer& wallet, WindowsManager& windows)
    : _ads(ads), _wallet(wallet), _windows(windows) {}

bool TestVideo::Request() {
  if (Waiting()) return false;
  // The stored balance is also the waiting flag. It is set before WatchVideo, so a result
  // delivered during that call would still find it.
  _coinsBefore = _wallet.GetCurrencyCount(CurrencyType::Coin);
  DDebug::Log("[TestVideo] requested");
  const engine::LifetimeHandle alive = _lifetime.Handle();
  ShopContainer* wallet = &_wallet;
  // The wallet outlives every scene, so the reward is booked even when this owner has gone.
  _ads.WatchVideo(
      [this, alive](AdsManager::RewardResult result) {
        if (alive) OnResult(result);
      },
      [wallet] { wallet->AddCurrencyCount(CurrencyType::Coin, RewardCoins, false); }, Placement::test,
      nullptr);
  return true;
}

void TestVideo::OnResult(AdsManager::RewardResult result) {
  // The flag is cleared before any window opens, so a new request is possible from here on,
  // whatever the result.
  const int before = _coinsBefore.value_or(0);
  _coinsBefore.reset();
  DDebug::Log("[TestVideo] result " + std::to_string(static_cast<int>(result)));
  switch (result) {
    case AdsManager::RewardResult::NoInternet:
    case AdsManager::RewardResult::DisabledVideo:
      NoConnectionWindow::Open(_windows);
      return;
    case AdsManager::RewardResult::Canceled:
      return;
    case AdsManager::RewardResult::Finished:
    case AdsManager::RewardResult::NotReady:
      break;
  }
  // Read afresh, so the difference includes other coin changes made during the wait, not just the
  // reward.
  const int after = _wallet.GetCurrencyCount(CurrencyType::Coin);
  if (auto* toast = _windows.OpenWindow<ToastInfoWindow>())
    toast->Initialize("Test video",
                      "Coins: " + CurrencyExtensions::ToCurrencyString(before) + ", now " +
                          CurrencyExtensions::ToCurrencyString(after),
                      "OK", nullptr);
}
