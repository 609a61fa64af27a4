// The timed chests' reward table comes from remote configuration: any text either reads as three
// groups of at least three currencies or is refused (and the last table kept), and chests made
// from a table that reads pay three rewards of their group, each of at least one unit.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/logging/DDebug.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "rewards/chests/ChestManager.h"
#include "tests/rewards/chests/ChestNeighbours.h"

namespace {

struct World {
  World() {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    chests->UpdateParameters();  // the built-in table first
  }
  fuzz_support::ScriptedRemoteConfig remote;
  chests_test::ChestNeighbours neighbours{{}, 5};  // the service is never started: no data folder
  int completed = 0;
  std::unique_ptr<ChestManager> chests =
      std::make_unique<ChestManager>(neighbours.Deps([this] { return completed; }));
};

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;  // remote values are far smaller
  World& w = TheWorld();
  const ChestManager::RewardTable before = w.chests->Rewards();
  w.remote.Remote("chests_rewards_json", std::string(reinterpret_cast<const char*>(data), size));
  // What the service reads: the text, or the built-in one when the remote value is refused.
  const auto table =
      ChestManager::ParseRewards(RemoteConfigManager::GetString(RemoteKey::chests_rewards_json));
  w.chests->UpdateParameters();
  if (table) {
    if (!(w.chests->Rewards() == *table)) std::abort();
    for (const auto& group : *table) {
      if (group.size() < 3) std::abort();
      for (const auto& entry : group) {
        if (static_cast<int>(entry.Type) < 0 || static_cast<int>(entry.Type) > 11) std::abort();
      }
    }
  } else if (!(w.chests->Rewards() == before)) {
    std::abort();  // a table that does not read changes nothing
  }
  for (int completed : {0, 50, 500}) {
    w.completed = completed;
    const auto chest = w.chests->GenerateChest();
    if (chest->Rewards.size() != 3) std::abort();
    const size_t group = completed < 10 ? 0 : (completed < 100 ? 1 : 2);
    for (const auto& reward : chest->Rewards) {
      if (reward.Count < 1) std::abort();
      bool inGroup = false;
      for (const auto& entry : w.chests->Rewards()[group]) inGroup |= entry.Type == reward.Type;
      if (!inGroup) std::abort();
    }
  }
  return 0;
}
