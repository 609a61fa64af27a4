#pragma once
// The reward popup as the game builds it: its shipped template under a window manager of its own,
// a real wallet over recording chest and card services, and frames stepped by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/popup/RewardWindowAnimation.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace popup_test {

struct RecordingDrops final : IDropChestWindows {
  std::vector<std::shared_ptr<ChestInfo>> opened;
  std::vector<std::string>* log = nullptr;
  void OpenDropChestWindow(std::shared_ptr<ChestInfo> chest, std::function<void()> callback) override {
    opened.push_back(std::move(chest));
    if (log) log->push_back("drop");
    if (callback) callback();
  }
};

struct ScriptedMiniGames final : IMiniGamesState {
  bool running = false;
  bool IsMiniGameRunning() const override { return running; }
};

class PopupFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;
  PopupFixture();
  ~PopupFixture() override;

  void Frame(float dt = kDt);
  void Run(float seconds);
  void Settle();

  RewardWindow* Open();
  // The popup in front, or null.
  RewardWindow* Front() const { return dynamic_cast<RewardWindow*>(wm->Front()); }
  // Taps a button as a finger would: nothing when it takes no taps.
  static void Tap(engine::Button* button);
  // The continue button of the view now shown in the front popup.
  engine::Button* ContinueOf(ARewardView& view) const;
  std::string RegularCount() const;

  RemoteEnv env;
  FakeChests chests;
  FakeCollections collections{3};
  ShopContainer wallet{collections, chests};
  ShopConfig config;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  RecordingDrops drops;
  ScriptedMiniGames miniGames;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  std::vector<std::string> log;  // callbacks and follow-ups in order
  std::vector<std::pair<CurrencyType, int>> added;  // every balance change: type, new balance
  engine::SubscriptionBag subs;
};

}  // namespace popup_test
