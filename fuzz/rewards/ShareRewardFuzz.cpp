// The share-for-reward record comes from remote configuration: any text either reads as a record
// whose fields are in range, which writes back and reads again to the same record, or is the
// empty record; the shown count saturates instead of overflowing.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/logging/DDebug.h"
#include "fuzz/support/ScriptedRemoteConfig.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/popup/RewardWindow.h"

namespace {

struct World {
  World() { DDebug::SetLogLevelType(DDebug::LogLevel::None); }
  fuzz_support::ScriptedRemoteConfig remote;
};

World& TheWorld() {
  static World world;
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  World& w = TheWorld();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const RewardWindow::ShareReward r = RewardWindow::ShareReward::Parse(text);
  if (size > RewardWindow::ShareReward::MaxJsonBytes && (r.Active() || r.Type != 0 || r.Count != 0)) std::abort();
  if (r.Gives() && (!r.Active() || r.Count <= 0)) std::abort();
  const nlohmann::json back = {{"active", r._active}, {"type", r.Type}, {"count", r.Count}};
  const RewardWindow::ShareReward again = RewardWindow::ShareReward::Parse(back.dump());
  if (again._active != r._active || again.Type != r.Type || again.Count != r.Count) std::abort();
  // The coin factor from the same input's first bytes, any int32.
  int32_t factor = 0;
  for (size_t i = 0; i < size && i < 4; ++i) factor = static_cast<int32_t>((static_cast<uint32_t>(factor) << 8) | data[i]);
  w.remote.Remote("reward_delta_other", std::to_string(factor));
  const int64_t shown = r.ShownCount();
  if (static_cast<CurrencyType>(r.Type) != CurrencyType::Coin) {
    if (shown != r.Count) std::abort();
  } else {
    const int64_t exact = static_cast<int64_t>(r.Count) * RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
    const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (shown != (exact < lo ? lo : exact > hi ? hi : exact)) std::abort();
  }
  return 0;
}
