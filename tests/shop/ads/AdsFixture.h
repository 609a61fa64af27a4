#pragma once
// The ad policy over the real wrapper and the scriptable SDK, with analytics over a recording
// backend, a manual clock and frame loop, the signal bus, and small stand-ins for the input lock,
// the offer pack and the consent window.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "remote/analytics/AnalyticsController.h"
#include "sdk/ads/FakeAdMediation.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "sdk/connectivity/IConnectivity.h"
#include "shop/ads/AdsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/mediation/MopubWrapper.h"
#include "tests/shop/support/RemoteFixture.h"

struct CountingLock final : Ads::IInteractionLock {
  int locks = 0;
  int maxLocks = 0;
  void DisableInteractions() override { maxLocks = std::max(maxLocks, ++locks); }
  void EnableInteractions() override { --locks; }
};

struct FakeOffers final : Ads::IOfferPackPlacement {
  bool due = false;
  int asked = 0;
  std::vector<std::string> shown;
  std::function<void(bool)> onClose;
  bool IsTimeForOfferPack(bool changeCounters) override {
    if (changeCounters) ++asked;
    return due;
  }
  void ShowOffer(std::string_view placement, std::function<void(bool)> close) override {
    shown.emplace_back(placement);
    onClose = std::move(close);
  }
};

struct FakeConsent final : Ads::IPlayerConsent {
  bool accepted = true;
  std::vector<std::function<void()>> callbacks;
  bool IsAllAccepted() const override { return accepted; }
  void AddAcceptCallbackAction(std::function<void()> onAccept) override {
    callbacks.push_back(std::move(onAccept));
  }
  void Accept() {
    accepted = true;
    for (auto& c : callbacks) c();
  }
};

struct FakeWaiter final : Ads::IRewardWaiterControl {
  std::function<void()> cancel;
  void SetCancelRewardWaiting(std::function<void()> action) override { cancel = std::move(action); }
};

class AdsFixture : public ::testing::Test {
 public:
  AdsFixture();
  ~AdsFixture() override;

  // Builds and starts the policy; with `sdkReady` the SDK reports itself initialised and the
  // first video is requested.
  AdsManager& Start(bool sdkReady = true, bool editor = false);
  const std::string& Unit() const;
  // Frames of 0.1 s for this long.
  void Run(double seconds);
  double Now() const { return clock.Now(); }
  // The "status" of every "ads_rewarded_requested", in order.
  std::vector<std::string> RequestedStatuses() const;
  // Backend events of these names, in order, as "name:placement[:status]".
  std::vector<std::string> AdEvents() const;
  std::vector<std::string> BackendNames() const;
  std::optional<std::string> Param(const sdk::RecordingBackendAnalytics::Call& call,
                                   const std::string& name) const;
  sdk::AdEventInfo Info() const { return {Unit(), "TestAdapter", "ad-1"}; }

  RemoteEnv env;
  engine::ManualClockSource clock{50.0};
  engine::FrameLoop loop{clock};
  engine::MainThreadDispatcher dispatcher;
  engine::RoutineHost routines{loop};
  engine::SignalBus bus;
  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
  sdk::FakeAdMediation ads;
  sdk::FakeConnectivity connectivity{true};
  CountingLock screen;
  FakeOffers offers;
  Ads::IOfferPackPlacement* offerPlacement = &offers;  // what the policy is given
  FakeConsent consent;
  int completedLevels = 0;
  std::unique_ptr<AdsManager> manager;
  engine::Subscription drain;
};
