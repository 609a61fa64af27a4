#pragma once
// What the two milestone chests of the home screen share: the reward record of their remote
// tables, the reading of those tables (an object whose keys are decimal milestone ids), and the
// stored progress through the milestones: the id of the next one to open, how many chests were
// opened, and whether the unlock of the current chest number has been reported.
//
// A table is read with the remote configuration's typed read: text that does not read falls back
// to the built-in table, and then to none. Milestones are kept ordered by their integer id.
#include <climits>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "foundation/logging/DDebug.h"
#include "foundation/types/CurrencyType.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/config/RemoteKey.h"
#include "rewards/popup/RewardWindow.h"

class ShopContainer;

namespace Chests {

// One reward of a milestone: JSON {"id": currency number, "amount": number}.
struct Reward {
  int32_t id = 0;
  // For Coin in units of the remote reward_delta_other.
  float amount = 0;

  // What the wallet is asked for: coins times reward_delta_other, then the fraction dropped.
  int32_t GetCount() const;
  bool operator==(const Reward&) const = default;
};

// Grants the rewards in order through the wallet with the x2 request; the popup's lines of what
// was granted.
std::vector<RewardWindow::RewardInfo> GrantRewards(const std::vector<Reward>& rewards, ShopContainer& wallet);
// The lines as analytics sends them (currency and count, in order).
AnalyticsController::RewardList ToRewardList(const std::vector<RewardWindow::RewardInfo>& lines);

namespace MilestoneJson {
// An int32 member: absent gives 0; null, a fraction, text or a number beyond int32 throws (the
// whole table then does not read).
int32_t ReadInt(const nlohmann::json& object, const char* key);
// The "rewards" array: absent or null gives none. Rewards whose id is no currency are dropped
// (logged).
std::optional<std::vector<Reward>> ReadRewards(const nlohmann::json& object);
// The key as a milestone id: the decimal form of an int32, nothing else.
std::optional<int32_t> ReadId(const std::string& key);
}  // namespace MilestoneJson

// A milestone table as read from remote configuration.
template <class TChest>
struct MilestoneMap {
  std::map<int32_t, TChest> chests;
};

template <class TChest>
void from_json(const nlohmann::json& json, MilestoneMap<TChest>& map) {
  if (!json.is_object()) throw nlohmann::json::type_error::create(302, "milestones are no object", &json);
  map.chests.clear();
  for (const auto& [key, value] : json.items()) {
    const std::optional<int32_t> id = MilestoneJson::ReadId(key);
    if (!id) {
      DDebug::LogError("[Chest] milestone id is no number, dropped: " + key);
      continue;
    }
    TChest chest;
    from_json(value, chest);
    map.chests[*id] = std::move(chest);
  }
}

// The stored progress through one milestone table and the table itself.
template <class TChest>
class AMilestoneChest {
 public:
  using Map = std::map<int32_t, TChest>;

  AMilestoneChest(const AMilestoneChest&) = delete;
  AMilestoneChest& operator=(const AMilestoneChest&) = delete;

  // The milestone that is next to open.
  Tools::PrefsInt& LastChestRewardID() { return _lastChestRewardID; }
  // How many chests of this kind have been opened.
  Tools::PrefsInt& ChestId() { return _chestId; }
  // Whether the unlock of the current chest number has been reported; the key follows ChestId.
  Tools::PrefsBool& IsChestFirstOpened() {
    if (!_isChestFirstOpened || _isChestFirstOpened->Key != OpenedKey())
      _isChestFirstOpened.emplace(OpenedKey(), true, false);
    return *_isChestFirstOpened;
  }
  // The parsed table; none when neither the remote nor the built-in text reads.
  const std::optional<MilestoneMap<TChest>>& Table() const { return _chests; }

  // Reads the remote table again.
  void UpdateChestInfo() { _chests = RemoteConfigManager::GetClass<MilestoneMap<TChest>>(_key); }

  void Dispose() { _saveDefaultConfig.Unsubscribe(); }

 protected:
  AMilestoneChest(RemoteKey key, const char* lastIdKey, const char* chestIdKey, const char* openedKeyPrefix)
      : _key(key),
        _lastChestRewardID(lastIdKey, true, 0),
        _chestId(chestIdKey, true, 0),
        _openedKeyPrefix(openedKeyPrefix) {}
  ~AMilestoneChest() = default;

  // Reads the table and reads it again whenever remote configuration has saved new values.
  void StartReading() {
    UpdateChestInfo();
    _saveDefaultConfig = RemoteConfigManager::SaveDefaultConfig.Subscribe([this] { UpdateChestInfo(); });
  }

  const Map* Milestones() const { return _chests ? &_chests->chests : nullptr; }

  // Moves on past `current` (a milestone of the table; the last one stays current, so it repeats),
  // counts the opened chest and gives the rewards of `current`. Nothing changes for no milestone or
  // one without rewards.
  std::vector<Reward> OpenFrom(const TChest* current) {
    if (!current || !current->rewards) return {};
    std::vector<Reward> rewards = *current->rewards;
    if (const Map* map = Milestones()) {
      for (auto it = map->begin(); it != map->end(); ++it) {
        if (&it->second != current) continue;
        if (std::next(it) != map->end()) _lastChestRewardID.Set(std::next(it)->first);
        break;
      }
    }
    const int32_t opened = _chestId.Value();
    _chestId.Set(opened == INT_MAX ? opened : opened + 1);
    return rewards;
  }

 private:
  std::string OpenedKey() { return _openedKeyPrefix + std::to_string(_chestId.Value()); }

  RemoteKey _key;
  Tools::PrefsInt _lastChestRewardID;
  Tools::PrefsInt _chestId;
  std::string _openedKeyPrefix;
  std::optional<Tools::PrefsBool> _isChestFirstOpened;
  std::optional<MilestoneMap<TChest>> _chests;
  engine::Subscription _saveDefaultConfig;
};

}  // namespace Chests
