/*
 * Wires the real chest manager, wallet and analytics together over controlled time, storage and
 * backend. The constructor readies the services that stay for the whole test; Build then makes the
 * manager and the wallet, which need each other, and Start also initializes the manager. Restart
 * drops just those two and starts again, so what they stored is read back. Recorded subscriptions
 * belong to one manager, so they are cleared before it goes.
 */
#include "tests/rewards/chests/ChestsFixture.h"

#include <variant>

#include "foundation/device/lifecycle/ApplicationSignals.h"

namespace chests_test {

ChestsTest::ChestsTest() {
  bus.Declare<ApplicationPause>();
  bus.Declare<ApplicationUnpause>();
  files.Initialize();
  AnalyticsHooks hooks;
  hooks.openThemesApply = [] {};
  analytics = std::make_unique<AnalyticsController>(
      bus, AnalyticsServices{nullptr, &backend, nullptr, nullptr, {}}, clock, nullptr, hooks);
  analytics->Initialize();
  timer.Initialize();
  // Half a second in, so that each later second of real time raises the event once.
  timerStep = 0.5;
  timer.Tick();
  timerStep = 0;
}

// The wallet was built on the manager, so it goes first; analytics is disposed last because the
// manager was given it.
ChestsTest::~ChestsTest() {
  recording.Clear();
  if (manager) manager->Dispose();
  wallet.reset();
  manager.reset();
  analytics->Dispose();
}

ChestManager& ChestsTest::Build() {
  manager = std::make_unique<ChestManager>(
      ChestManager::Deps{files, timer, *analytics, random, [this] { return completedLevels; }, pool});
  wallet = std::make_unique<ShopContainer>(collections, *manager);
  manager->SetWallet(*wallet);
  wallet->Initialize();
  return *manager;
}

ChestManager& ChestsTest::Start() {
  Build().Initialize();
  return *manager;
}

ChestManager& ChestsTest::Restart() {
  recording.Clear();
  manager->Dispose();
  wallet.reset();
  manager.reset();
  return Start();
}

void ChestsTest::Second() {
  // The clock moves before the tick, so handlers of the timer's event already read the new time.
  now.Advance(engine::TimeSpan::FromSeconds(1));
  timerStep = 1.0;
  timer.Tick();
  timerStep = 0;
}

std::shared_ptr<ChestInfo> ChestsTest::MakeChest(int seconds, std::vector<ChestInfo::Reward> rewards) {
  return std::make_shared<ChestInfo>(seconds, ChestColors::Green, std::move(rewards));
}

int ChestsTest::EventCount(const std::string& name) const {
  int n = 0;
  for (const auto& e : backend.events) n += e.name == name ? 1 : 0;
  return n;
}

std::optional<std::string> ChestsTest::LastParam(const std::string& name,
                                                 const std::string& parameter) const {
  // Searches from the newest event back. Only the latest event of that name counts: if it lacks
  // the parameter, the answer is nullopt even when an older one had it.
  for (auto e = backend.events.rbegin(); e != backend.events.rend(); ++e) {
    if (e->name != name) continue;
    for (const auto& p : e->parameters) {
      if (p.name != parameter) continue;
      if (const auto* text = std::get_if<std::string>(&p.value)) return *text;
      if (const auto* number = std::get_if<int64_t>(&p.value)) return std::to_string(*number);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Subscribes to the current manager only, so call it again after Restart.
void ChestsTest::RecordEvents() {
  recording +=
      manager->OnOpenChest.Subscribe([this](int slot) { events.push_back("open " + std::to_string(slot)); });
  recording += manager->OnFullUpdateChest.Subscribe(
      [this](int slot) { events.push_back("full " + std::to_string(slot)); });
  recording += manager->OnUpdateSeconds.Subscribe(
      [this](int slot) { events.push_back("seconds " + std::to_string(slot)); });
  recording += manager->OnRemoved.Subscribe(
      [this](const std::shared_ptr<ChestInfo>&) { events.push_back("removed"); });
}

}  // namespace chests_test
