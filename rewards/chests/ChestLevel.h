#pragma once
// The level chest of the home screen: it opens when the player has completed the level number of
// the current milestone of the remote "coolbox_rewards" table; a milestone with "repeat" comes
// back every that many levels. Its progress is kept in stored settings.
//
// The last milestone of the table repeats when it has "repeat"; without it, it opens once: once
// the player has reached its level the chest is spent and never opens again.
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rewards/chests/MilestoneChest.h"

namespace Chests {

// One level milestone: JSON {"levels", "repeat" (optional), "rewards"}.
struct ChestLevelChest {
  // The level number (counted from 1) at which the chest opens.
  int32_t levels = 0;
  // Above 0: the milestone comes back every that many levels.
  int32_t repeat = 0;
  std::optional<std::vector<Reward>> rewards;
};
void from_json(const nlohmann::json& json, ChestLevelChest& chest);

class ChestLevel final : public AMilestoneChest<ChestLevelChest> {
 public:
  using Chest = ChestLevelChest;

  static constexpr const char* FIRST_UPDATE_TO_COOLBOX_PREFS_KEY = "first_update_coolbox";
  static constexpr const char* ReachedLevelKey = "chest_levels_last_level";
  static constexpr const char* LastChestRewardIdKey = "chest_levels_last_id";
  static constexpr const char* ChestIdKey = "chest_levels_id";
  static constexpr const char* OpenedKeyPrefix = "chest_levels_opened_";
  // The need of a chest that never opens.
  static constexpr int NeverOpens = INT_MAX;

  // lastFinishedLevel: the index of the highest completed level, -1 when none.
  explicit ChestLevel(std::function<int()> lastFinishedLevel);

  // Reads the table, moves an existing player's progress over once, and reads the table again
  // after every save of remote configuration.
  void Initialize();

  // The one-time migration: a player who already completed levels starts at the first milestone
  // beyond them.
  void CheckOldUserUpdate();
  // The milestone of that id; else (logged) the first one for an id of 0 or less and the last one
  // otherwise; none only for an empty or missing table.
  const Chest* GetChest(int id) const;
  // The level number at which the next level chest opens; NeverOpens when none will.
  int GetNeedLevel();
  // Moves on to the next milestone and gives the rewards of the current one.
  std::vector<Reward> OpenChest();

  // The built-in table, the default of "coolbox_rewards".
  static std::string GetDefaultJson();

  // The level number at which the last level chest was opened.
  Tools::PrefsInt& ReachedLevel() { return _reachedLevel; }

  // The index of the highest completed level, -1 when none.
  int LastFinishedLevel() const { return _lastFinishedLevel ? _lastFinishedLevel() : -1; }
  // How an opened chest makes every level chest view redraw (the level store re-announces its last
  // finished level); nothing until the game sets it.
  void SetAnnounceLastLevel(std::function<void()> announce) { _announceLastLevel = std::move(announce); }
  void AnnounceLastLevel() const {
    if (_announceLastLevel) _announceLastLevel();
  }

 private:
  std::function<int()> _lastFinishedLevel;
  std::function<void()> _announceLastLevel;
  Tools::PrefsInt _reachedLevel;
};

}  // namespace Chests
