/*
 * Drives a chest that opens at milestones counted in completed levels. Initialize starts reading
 * the table before it runs the one-time migration, which needs the milestones to pick a starting
 * id. From then on GetNeedLevel works out the next opening level from two stored values, the
 * current milestone id and the reached level, and OpenChest pays from that same current milestone.
 */
#include "rewards/chests/ChestLevel.h"

#include <algorithm>
#include <string>

#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"

namespace Chests {

void from_json(const nlohmann::json& json, ChestLevelChest& chest) {
  chest.levels = MilestoneJson::ReadInt(json, "levels");
  chest.repeat = MilestoneJson::ReadInt(json, "repeat");
  chest.rewards = MilestoneJson::ReadRewards(json);
}

ChestLevel::ChestLevel(std::function<int()> lastFinishedLevel)
    : AMilestoneChest(RemoteKey::coolbox_rewards, LastChestRewardIdKey, ChestIdKey, OpenedKeyPrefix),
      _lastFinishedLevel(std::move(lastFinishedLevel)),
      _reachedLevel(ReachedLevelKey, true, 0) {}

void ChestLevel::Initialize() {
  StartReading();
  CheckOldUserUpdate();
}

void ChestLevel::CheckOldUserUpdate() {
  const int last = _lastFinishedLevel ? _lastFinishedLevel() : -1;
  if (last >= 1 && !Tools::PlayerPrefsExtensions::GetBool(FIRST_UPDATE_TO_COOLBOX_PREFS_KEY, false)) {
    _reachedLevel.Set(last, true);
    if (const Map* map = Milestones(); map && !map->empty()) {
      int32_t next = map->rbegin()->first;
      for (const auto& [id, chest] : *map) {
        // The milestone's levels counts from 1 and last is an index from 0, hence the minus one:
        // with levels 10, a last of 8 picks this milestone, while 9 has already passed it. When
        // none lies ahead, next keeps the id of the table's last entry.
        if (static_cast<int64_t>(chest.levels) - 1 > last) {
          next = id;
          break;
        }
      }
      LastChestRewardID().Set(next, true);
    }
  }
  // Set for new players too, so levels they complete later never trigger the migration.
  Tools::PlayerPrefsExtensions::SetBool(FIRST_UPDATE_TO_COOLBOX_PREFS_KEY, true);
}

const ChestLevel::Chest* ChestLevel::GetChest(int id) const {
  const Map* map = Milestones();
  if (map) {
    if (auto it = map->find(id); it != map->end()) return &it->second;
  }
  DDebug::LogError([id] { return "can't find chest with id = " + std::to_string(id); });
  if (!map || map->empty()) return nullptr;
  return id <= 0 ? &map->begin()->second : &map->rbegin()->second;
}

int ChestLevel::GetNeedLevel() {
  const Chest* current = GetChest(LastChestRewardID().Value());
  if (!current) return NeverOpens;
  const int64_t need = current->levels;
  const int64_t reached = _reachedLevel.Value();
  if (current->repeat > 0) {
    if (reached < need) return static_cast<int>(need);
    // The first repeat beyond the reached level, without walking there one step at a time.
    const int64_t steps = (reached - need) / current->repeat + 1;
    // With need 10 and repeat 5, a reached level of 10 or 12 gives one step and 15; a reached
    // level of 15 gives two steps and 20.
    return static_cast<int>(std::min<int64_t>(need + steps * current->repeat, NeverOpens));
  }
  // A last milestone without repeat opens once: after that the chest is spent.
  const Map* map = Milestones();
  // The map is not null here, because GetChest has just returned an entry of it; that is also why
  // comparing addresses finds the last milestone.
  if (current == &map->rbegin()->second && reached >= need) return NeverOpens;
  return static_cast<int>(need);
}

std::vector<Reward> ChestLevel::OpenChest() {
  return OpenFrom(GetChest(LastChestRewardID().Value()));
}

std::string ChestLevel::GetDefaultJson() {
  return RemoteConfigManager::DefaultRow(RemoteKey::coolbox_rewards).DefaultAsString();
}

}  // namespace Chests
