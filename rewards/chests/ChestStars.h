#pragma once
// The star chest of the home screen: it fills with the stars of won levels and opens when they
// reach the need of the current milestone of the remote "piggybank_rewards" table; opening it
// empties it (stars beyond the need are not carried over). The last milestone repeats.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rewards/chests/MilestoneChest.h"

namespace Chests {

// One star milestone: JSON {"stars_need", "rewards"}.
struct Chest {
  int32_t needStars = 0;
  std::optional<std::vector<Reward>> rewards;
};
void from_json(const nlohmann::json& json, Chest& chest);

class ChestStars final : public AMilestoneChest<Chest> {
 public:
  static constexpr const char* StarsKey = "chest_stars_count";
  static constexpr const char* LastChestRewardIdKey = "chest_stars_last_id";
  static constexpr const char* ChestIdKey = "chest_stars_id";
  static constexpr const char* OpenedKeyPrefix = "chest_stars_opened_";

  ChestStars();

  // Reads the table, and again after every save of remote configuration.
  void Initialize();

  // The milestone of that id; none (logged) when the table has no such milestone.
  const Chest* GetChest(int id) const;
  // The stars the current milestone needs; 0 when there is none.
  int GetStarsForChest();
  // Moves on to the next milestone and gives the rewards of the current one.
  std::vector<Reward> OpenChest();

  // The built-in table, the default of "piggybank_rewards".
  static std::string GetDefaultJson();

  // Stars collected since the last star chest. The level end adds a won level's stars silently;
  // a loud write (OnUpdate) redraws the star chest's views.
  Tools::PrefsInt& Stars() { return _stars; }

 private:
  Tools::PrefsInt _stars;
};

}  // namespace Chests
