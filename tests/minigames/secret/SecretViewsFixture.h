#pragma once
// The secret game's screens over the real chest service, wallet and secret-chest service: the
// shipped templates (the game, the home cards, the chest and reward windows) under a window
// manager of their own, a manual UTC clock that frames move on with the tweens, and a cloud side
// that is never reached (no endpoint), so the service's requests simply wait for their retries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "minigames/secret/MGSecret.h"
#include "minigames/secret/MGSecretButtonsElement.h"
#include "minigames/secret/MGSecretButtonsView.h"
#include "minigames/secret/MGSecretManager.h"
#include "minigames/secret/SecretSymbolPopupWindow.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/windows/DiContainer.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "shop/config/ShopConfig.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/FirebaseLinkManger.h"
#include "tests/rewards/chests/ChestsFixture.h"

namespace secret_views_test {

// The scene's way for the service to open windows: the symbol popup, and the toasts it asked for.
class TestSecretWindows final : public MGSecretManager::ISecretWindows {
 public:
  explicit TestSecretWindows(WindowsManager& windows) : _windows(windows) {}
  void ShowSymbolPopup(const engine::Sprite* icon, int) override { SecretSymbolPopupWindow::Open(_windows, icon); }
  void ShowToast(const std::string&, const std::string& descriptionKey, const std::string&) override {
    toasts.push_back(descriptionKey);
  }
  std::vector<std::string> toasts;

 private:
  WindowsManager& _windows;
};

class SecretViewsFixture : public chests_test::ChestsTest {
 protected:
  static constexpr float kDt = 1 / 60.0f;

  SecretViewsFixture();
  ~SecretViewsFixture() override;

  // The chest and wallet services, the secret-chest service over them, the window manager.
  void StartServices();
  // As a new run of the game over the same folder and settings: every service comes back.
  void RestartServices();
  // A held chest that is opening with `seconds` left, its rewards as given.
  std::shared_ptr<ChestInfo> HeldOpeningChest(int seconds, std::vector<ChestInfo::Reward> rewards);
  // A held chest with an own game whose right symbols are the scripted ones.
  std::shared_ptr<ChestInfo> StartGame(std::vector<int> rightSymbols,
                                       std::vector<ChestInfo::Reward> rewards = {{CurrencyType::Hint, 2},
                                                                                 {CurrencyType::Coin, 300},
                                                                                 {CurrencyType::Shuffle, 1}});
  // The game built from its shipped template, prepared as the hub opens it.
  MGSecret& OpenGame();
  // The strip of cards on a node of its own, its cards from the shipped card template.
  MGSecretButtonsView& BuildStrip();
  // A friend's entry accepted now with `left` of its 24 hours remaining.
  std::shared_ptr<MGSecretManager::SymbolInfo> AddFriend(int gameId, engine::TimeSpan left, int symbol = 4);

  // One frame: the clock, the tweens and the screen move on by dt.
  void Frame(float dt = kDt);
  void Settle();
  // Seconds of time with frames of `step`.
  void Run(float seconds, float step = 0.25f);
  static void Tap(engine::Button* button);
  void TapCell(int id);
  // The front window's registry name, or "".
  std::string Front() const;

  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  engine::UiSystem ui;
  engine::TweenManager tweens;
  ShopConfig config;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService linkService;
  Corvanta::CloudSettings cloudSettings;
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> links;
  std::unique_ptr<Corvanta::FirebaseMGSecret> firebaseSecret;
  std::unique_ptr<MGSecretManager> secret;
  std::unique_ptr<TestSecretWindows> secretWindows;
  engine::Node* gameRoot = nullptr;
  MGSecret* game = nullptr;
  MGSecretButtonsView* strip = nullptr;
  std::vector<std::string> opened;  // what the strip's open buttons asked for
};

}  // namespace secret_views_test
