/*
 * Reads the remote milestone table and pairs it with a stored star count. The current milestone is
 * looked up by the last reward id, so a missing entry yields a need of 0 and a logged error.
 */
#include "rewards/chests/ChestStars.h"

#include <string>

#include "foundation/logging/DDebug.h"

namespace Chests {

void from_json(const nlohmann::json& json, Chest& chest) {
  chest.needStars = MilestoneJson::ReadInt(json, "stars_need");
  chest.rewards = MilestoneJson::ReadRewards(json);
}

ChestStars::ChestStars()
    : AMilestoneChest(RemoteKey::piggybank_rewards, LastChestRewardIdKey, ChestIdKey, OpenedKeyPrefix),
      _stars(StarsKey, true, 0) {}

void ChestStars::Initialize() {
  StartReading();
}

const Chest* ChestStars::GetChest(int id) const {
  if (const Map* map = Milestones()) {
    if (auto it = map->find(id); it != map->end()) return &it->second;
  }
  DDebug::LogError([id] { return "can't find chest with id = " + std::to_string(id); });
  return nullptr;
}

int ChestStars::GetStarsForChest() {
  const Chest* current = GetChest(LastChestRewardID().Value());
  return current ? current->needStars : 0;
}

std::vector<Reward> ChestStars::OpenChest() {
  // The star count is not touched here; whoever opens the chest resets it afterwards.
  return OpenFrom(GetChest(LastChestRewardID().Value()));
}

std::string ChestStars::GetDefaultJson() {
  return RemoteConfigManager::DefaultRow(RemoteKey::piggybank_rewards).DefaultAsString();
}

}  // namespace Chests
