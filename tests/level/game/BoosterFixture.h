#pragma once
// The level controller with a wallet, a recording ad policy and analytics over a recording
// backend: booster uses, their events and the windows they open.
#include <optional>
#include <type_traits>
#include <variant>
#include <string>
#include <vector>

#include "level/game/BoosterWindows.h"
#include "level/game/GameAds.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "shell/windows/WindowsManager.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/level/game/GameFixture.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

// Videos and interstitials held until the test answers them.
struct RecordingGameAds final : IGameAds {
  struct Video {
    std::function<void(AdsManager::RewardResult)> result;
    std::function<void()> reward;
    Placement placement;
    Ads::IRewardWaiterControl* waiter;
  };
  std::vector<Video> videos;
  std::vector<Placement> interstitials;
  std::vector<std::function<void()>> closes;
  bool closeAtOnce = true;
  bool rewardEnabled = true;

  void ShowInterstitial(Placement placement, std::function<void()> closed, bool) override {
    interstitials.push_back(placement);
    if (closeAtOnce) {
      if (closed) closed();
    } else {
      closes.push_back(std::move(closed));
    }
  }
  bool IsRewardEnabled() const override { return rewardEnabled; }
  bool IsPlacementInterActive(Placement) const override { return false; }
  bool IsPlacementInterReady(Placement, bool) const override { return false; }
  int64_t GetPlacementDelay(Placement) const override { return 0; }
  void WatchVideo(std::function<void(AdsManager::RewardResult)> result, std::function<void()> reward,
                  Placement placement, Ads::IRewardWaiterControl* waiter) override {
    if (waiter) waiter->SetCancelRewardWaiting([this, n = videos.size()] {
        auto r = videos[n].result;
        if (r) r(AdsManager::RewardResult::Canceled);
      });
    videos.push_back({std::move(result), std::move(reward), placement, waiter});
  }
  // The last video ends: its reward when `rewarded`, then the result.
  void Finish(AdsManager::RewardResult result, bool rewarded) {
    Video v = videos.back();
    if (rewarded && v.reward) v.reward();
    if (v.result) v.result(result);
  }
};

// Constructed before the level's fixture and gone after it: the views of the level's windows,
// destroyed with the UI, still unregister from the wallet.
struct BoosterServices {
  RemoteEnv env;
  FakeChests chests;
  FakeCollections collections;
  ShopContainer wallet{collections, chests};
  RecordingGameAds ads;
};

class BoosterFixture : protected BoosterServices, public GameFixture {
 protected:
  BoosterFixture() {
    analytics = std::make_unique<AnalyticsController>(
        signals, AnalyticsServices{nullptr, &backend, nullptr, nullptr, {}}, *world.clock, nullptr, AnalyticsHooks{});
    analytics->Initialize();
    wallet.Initialize();
  }
  // A remote value, read at once.
  void Remote(RemoteKey key, std::string text) { env.Remote(std::string(ToString(key)), std::move(text)); }
  void Decorate(GameManager::Deps& deps) override {
    deps.services.wallet = &wallet;
    deps.services.ads = &ads;
    deps.services.analytics = analytics.get();
  }
  void SetUnits(CurrencyType type, int count) { wallet.SetPrefs(type, count); }
  int Units(CurrencyType type) const { return wallet.GetCurrencyCount(type); }
  // The backend's events of one name, in order.
  std::vector<const sdk::RecordingBackendAnalytics::Call*> Events(const std::string& name) const {
    std::vector<const sdk::RecordingBackendAnalytics::Call*> found;
    for (const auto& call : backend.events)
      if (call.name == name) found.push_back(&call);
    return found;
  }
  static std::optional<std::string> Param(const sdk::RecordingBackendAnalytics::Call& call, const std::string& name) {
    for (const auto& p : call.parameters)
      if (p.name == name)
        return std::visit(
            [](const auto& v) -> std::string {
              if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                return v;
              else
                return std::to_string(v);
            },
            p.value);
    return std::nullopt;
  }
  bool StartPlaying(int index) {
    if (!Start(index)) return false;
    return RunUntil(GameManager::State::Playing);
  }
  WindowsManager& Windows() { return level->Windows(); }

  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
};
