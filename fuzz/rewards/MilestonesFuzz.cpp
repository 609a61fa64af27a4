// The milestone tables come from remote configuration: any text serves as both tables; the level
// chest moves an existing player over and both chests are opened again and again. Every reward
// handed out is a currency, and the level chest's need never goes below the level it opens at.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestStars.h"

namespace {

fuzz_support::ScriptedRemoteConfig& Remote() {
  static fuzz_support::ScriptedRemoteConfig env;
  return env;
}

void CheckRewards(const std::vector<Chests::Reward>& rewards) {
  for (const Chests::Reward& reward : rewards) {
    if (reward.id < 0 || reward.id > 11) std::abort();
    (void)reward.GetCount();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > 8 * 1024) return 0;  // milestone tables are a few hundred bytes
  fuzz_support::ScriptedRemoteConfig& env = Remote();
  engine::PlayerPrefs::DeleteAll();
  // The first byte: the player's highest completed level; the second: stars collected.
  const int last = static_cast<int>(data[0]) * 3 - 1;
  const int stars = static_cast<int>(data[1]) * 8;
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  env.Remote("coolbox_rewards", text);
  env.Remote("piggybank_rewards", text);

  Chests::ChestLevel level([last] { return last; });
  level.Initialize();
  for (int i = 0; i < 8; ++i) {
    const int need = level.GetNeedLevel();
    if (need == Chests::ChestLevel::NeverOpens) break;
    CheckRewards(level.OpenChest());
    level.ReachedLevel().Set(need);
    const int next = level.GetNeedLevel();
    const auto* current = level.GetChest(level.LastChestRewardID().Value());
    if (current && current->repeat > 0 && next <= need) std::abort();  // a repeat always moves on
  }
  level.Dispose();

  Chests::ChestStars star;
  star.Initialize();
  star.Stars().Set(stars, true);
  for (int i = 0; i < 8; ++i) {
    (void)star.GetStarsForChest();
    CheckRewards(star.OpenChest());
  }
  star.Dispose();
  return 0;
}
