#pragma once
// The timed chests over a data folder of their own: stored settings in memory, a scriptable
// remote configuration, a manual UTC clock, analytics over a recording backend, the one-second
// timer stepped by hand, the real wallet (over the least collections) and a random source that
// answers from a script and records what it was asked.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/FrameClock.h"
#include "engine/core/SignalBus.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/timer/MainTimer.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/support/TempFolder.h"

namespace chests_test {

// Answers from the script, then from the seeded source when there is one, else the lower bound;
// keeps every range it was asked for.
class ScriptRandom final : public IRandomSource {
 public:
  int32_t Range(int32_t minInclusive, int32_t maxInclusive) override {
    asked.emplace_back(minInclusive, maxInclusive);
    if (script.empty()) return rest ? rest->Range(minInclusive, maxInclusive) : minInclusive;
    const int32_t value = script.front();
    script.pop_front();
    return value;
  }
  std::deque<int32_t> script;
  std::optional<SeededRandomSource> rest;
  std::vector<std::pair<int32_t, int32_t>> asked;
};

inline engine::DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return engine::DateTime(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Utc);
}

class ChestsTest : public ::testing::Test {
 protected:
  ChestsTest();
  ~ChestsTest() override;

  // Builds the manager and the wallet over the data folder; Start also starts them (Initialize).
  ChestManager& Build();
  ChestManager& Start();
  // As a new run of the game: the services go and come back over the same folder and settings.
  ChestManager& Restart();
  // One second of real time passes: the clock moves on and the timer raises its event.
  void Second();
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Second();
  }
  // A held chest that is not opening: `seconds` of opening, the given rewards.
  std::shared_ptr<ChestInfo> MakeChest(int seconds,
                                       std::vector<ChestInfo::Reward> rewards = {{CurrencyType::Hint, 2}});
  std::string ChestsFile() const { return files.GetChestsInfoPath(); }
  // Backend events of that name, in order.
  int EventCount(const std::string& name) const;
  std::optional<std::string> LastParam(const std::string& name, const std::string& parameter) const;
  // Every slot event, in order, as "open 0", "full 3", "seconds 1", "removed".
  void RecordEvents();

  RemoteEnv env;
  engine::ScopedManualNow now{Utc(2024, 3, 1, 12)};
  test_support::TempFolder folder{"chests"};
  FileManagerDesktop files{folder.path.string(), ZENDALO_RESOURCES_DIR};
  engine::ManualClockSource clock{100.0};
  engine::SignalBus bus;
  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
  double timerStep = 0;
  MainTimer timer{[this] { return timerStep; }};
  Collections::CollectionManager collections;
  ScriptRandom random;
  int completedLevels = 0;
  // Where the chests file is written (none: at once, in the test's thread).
  engine::ThreadPool* pool = nullptr;
  std::unique_ptr<ChestManager> manager;
  std::unique_ptr<ShopContainer> wallet;
  std::vector<std::string> events;
  engine::SubscriptionBag recording;
};

}  // namespace chests_test
