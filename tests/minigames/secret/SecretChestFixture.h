/*
 * Builds the secret chest with its surroundings for each test and drives it. The constructor
 * readies files, analytics and the timer; SetUp adds chests, wallet and the cloud side and signs
 * the player in. The manager under test exists only after Start, so a test can first write files
 * or script the server's answers. A test then acts, calls Pass to let frames and requests run, and
 * reads the outcome from the server's request log, the recorded windows, the change counter and
 * the stored files.
 */
#pragma once
// The secret chest against the local cloud server on 127.0.0.1: the cloud services of the social
// tests, the timed chests over a data folder of their own with the real wallet, analytics over a
// recording backend, and windows that record what they were asked to show. One manual clock
// drives the frames, the game's UTC dates and the server's games, so nothing waits for real time.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/timer/MainTimer.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "minigames/secret/MGSecretManager.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/social/SocialFixture.h"
#include "tests/support/TempFolder.h"

namespace secret_test {

// Keeps the calls in order, so a test can compare a whole list at once. The sprite is ignored, and
// a toast becomes one string in the form of Toast below.
struct RecordingWindows final : MGSecretManager::ISecretWindows {
  void ShowSymbolPopup(const engine::Sprite*, int symbol) override { popups.push_back(symbol); }
  void ShowToast(const std::string& title, const std::string& description, const std::string& button) override {
    toasts.push_back(title + "|" + description + "|" + button);
  }
  std::vector<int> popups;
  std::vector<std::string> toasts;
};

class SecretChestTest : public social_test::SocialFixture {
 protected:
  static constexpr const char* Friend = "friend_7";
  static constexpr const char* Toast = "popup_error_header|mg_secrete_error_cant_open|Ok";

  SecretChestTest() {
    bus.Declare<ApplicationPause>();
    bus.Declare<ApplicationUnpause>();
    files.Initialize();
    AnalyticsHooks hooks;
    hooks.openThemesApply = [] {};
    analytics = std::make_unique<AnalyticsController>(
        bus, AnalyticsServices{nullptr, &analyticsBackend, nullptr, nullptr, {}}, analyticsClock, nullptr, hooks);
    analytics->Initialize();
    timer.Initialize();
  }

  void SetUp() override {
    SocialFixture::SetUp();
    // Set before the server gets its clock, since the initial 0 would mean 1970. The lambda reads
    // the atomic on each call, so Pass and Jump only have to store a new time.
    serverNowMs = ToMs(engine::DateTime::UtcNow());
    server.SetClock([this] { return serverNowMs.load(); });
    // Chests and wallet need each other: the wallet takes the chests in its constructor, so they
    // are built first and get the wallet through SetWallet before either is initialized.
    chests = std::make_unique<ChestManager>(
        ChestManager::Deps{files, timer, *analytics, random, [] { return 0; }});
    wallet = std::make_unique<ShopContainer>(collections, *chests);
    chests->SetWallet(*wallet);
    wallet->Initialize();
    chests->Initialize();
    mgCloud = std::make_unique<Corvanta::FirebaseMGSecret>(*cloud, *links);
    mgCloud->Initialize();
    SignIn();
  }

  // The manager goes first because it was given the cloud part, the chests and the analytics; it
  // is null when a test never called Start. The chests are disposed while their wallet still
  // exists.
  void TearDown() override {
    if (manager) manager->Dispose();
    manager.reset();
    mgCloud.reset();
    chests->Dispose();
    wallet.reset();
    chests.reset();
    analytics->Dispose();
    SocialFixture::TearDown();
  }

  // A second call acts as a restart of the manager alone: files, chests and server keep their
  // state. Windows and the change counter are connected before Initialize, so what it triggers is
  // recorded too.
  MGSecretManager& Start() {
    if (manager) manager->Dispose();
    manager.reset();
    manager = std::make_unique<MGSecretManager>(
        MGSecretManager::Deps{files, *mgCloud, *chests, *analytics, random, runtime->Loop()});
    manager->SetWindows(&windows);
    changes = 0;
    changed = manager->OnChestsStateChanged.Subscribe([this] { ++changes; });
    manager->Initialize();
    return *manager;
  }

  static int64_t ToMs(engine::DateTime utc) {
    return (utc.Ticks() - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerMillisecond;
  }
  // Frames until `seconds` have passed on every clock, then the answers of the last one land.
  void Pass(double seconds, double step = 0.5) {
    double left = seconds;
    // The last frame is shortened to fit: 1.3 seconds run as 0.5, 0.5 and 0.3. The small threshold
    // keeps a rounding remainder from adding another frame.
    while (left > 1e-9) {
      const double dt = std::min(step, left);
      // The frame runs before the date moves, so within it UtcNow still shows the start of the
      // step.
      Frame(dt);
      now.Advance(engine::TimeSpan::FromSeconds(dt));
      serverNowMs = ToMs(engine::DateTime::UtcNow());
      left -= dt;
    }
    Settle();
    for (int i = 0; i < 4; ++i) Frame(0.0);
  }
  // The calendar jumps (as across a night away); the frames' clock does not.
  void Jump(engine::TimeSpan span) {
    // No frame runs here; whatever needs one happens at the next Pass.
    now.Advance(span);
    serverNowMs = ToMs(engine::DateTime::UtcNow());
  }
  // A held chest, not opening, of `seconds`.
  std::shared_ptr<ChestInfo> HeldChest(int seconds) {
    auto chest = std::make_shared<ChestInfo>(seconds, ChestColors::Green,
                                             std::vector<ChestInfo::Reward>{{CurrencyType::Hint, 2}});
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(chests->TryAddChest(chest));
    return chest;
  }
  // A friend's entry as the friends' file keeps it.
  static MGSecretManager::SymbolInfo Entry(const std::string& owner, int id, int symbol, engine::DateTime localEnd) {
    MGSecretManager::SymbolInfo entry;
    entry.SetId(id);
    entry.Symbol = symbol;
    entry.OwnerId = owner;
    entry.EndTimestamp = ToMs(localEnd);
    entry.SetLocalEnd(localEnd);
    entry.SetDeltaTotal(MGSecretManager::EntryLifetime);
    entry.SetIsMaximized(true);
    return entry;
  }
  // Replaces the whole file; an empty vector stores an empty list. A failed ASSERT leaves only
  // this helper, not the calling test.
  void WriteFriends(const std::vector<MGSecretManager::SymbolInfo>& entries) {
    MGSecretManager::SavedSymbols saved;
    for (const auto& e : entries) saved.FriendsSecretSymbols.push_back(std::make_shared<MGSecretManager::SymbolInfo>(e));
    ASSERT_TRUE(files.SetMgSecretSymbols(saved).ok);
  }
  // A file that cannot be read gives an empty result, the same as a stored empty list.
  std::vector<MGSecretManager::SymbolInfo> StoredFriends() const {
    std::vector<MGSecretManager::SymbolInfo> out;
    if (auto saved = files.GetMgSecretSymbols<MGSecretManager::SavedSymbols>())
      for (const auto& e : saved->FriendsSecretSymbols) out.push_back(*e);
    return out;
  }
  std::string Link(const std::string& query) const { return "https://links.zendalo.example/mgchest?" + query; }
  size_t Gets() const { return server.Requests("app-chest", "get").size(); }
  int Events(const std::string& name) const {
    int n = 0;
    for (const auto& e : analyticsBackend.events) n += e.name == name ? 1 : 0;
    return n;
  }

  engine::ScopedManualNow now{engine::DateTime::SystemUtcNow()};
  std::atomic<int64_t> serverNowMs{0};
  test_support::TempFolder folder{"secret"};
  FileManagerDesktop files{folder.path.string(), ZENDALO_RESOURCES_DIR};
  engine::ManualClockSource analyticsClock{100.0};
  engine::SignalBus bus;
  sdk::RecordingBackendAnalytics analyticsBackend;
  std::unique_ptr<AnalyticsController> analytics;
  double timerStep = 0;
  MainTimer timer{[this] { return timerStep; }};
  Collections::CollectionManager collections;
  SeededRandomSource random{20240301};
  std::unique_ptr<ChestManager> chests;
  std::unique_ptr<ShopContainer> wallet;
  std::unique_ptr<Corvanta::FirebaseMGSecret> mgCloud;
  std::unique_ptr<MGSecretManager> manager;
  RecordingWindows windows;
  int changes = 0;
  engine::Subscription changed;
};

}  // namespace secret_test
