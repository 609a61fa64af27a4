/*
 * Converts between placement numbers and their text names through one table, by index one way and
 * by linear search the other.
 */
#include "shop/ads/Placement.h"

namespace {

// The index is the enumerator's number: entry 3, "slot", belongs to Placement::slot = 3. A table
// one entry short would still compile and end in an empty name, so the table, the enum and
// PlacementCount must change together.
constexpr std::string_view kNames[PlacementCount] = {
    "settings",
    "wheel",
    "memo",
    "slot",
    "lottery",
    "secret",
    "main",
    "game",
    "levels",
    "win",
    "game_end",
    "game_start",
    "game_restart",
    "game_continue",
    "other",
    "two_players",
    "test",
    "challenge",
    "unlock_challenge",
    "get_extra_life",
    "get_extra_hint",
    "get_extra_ticket",
    "get_x2_reward",
    "get_extra_cell",
    "reward",
    "tabbar",
    "rate_us",
    "extra_hints",
    "extra_lifes",
    "extra_cell",
    "pause_home",
    "reward_popup",
    "wheel_close",
    "memo_close",
    "slot_close",
    "lottery_close",
    "wheel_start",
    "memo_start",
    "slot_start",
    "lottery_start",
    "game_stop",
    "settings_1",
    "game_end_1",
    "game_end_2",
    "game_end_3",
};

}  // namespace

std::string_view ToString(Placement placement) {
  const int value = static_cast<int>(placement);
  return value >= 0 && value < PlacementCount ? kNames[value] : std::string_view();
}

std::optional<Placement> PlacementFromName(std::string_view name) {
  for (int i = 0; i < PlacementCount; ++i)
    if (kNames[i] == name) return static_cast<Placement>(i);
  return std::nullopt;
}
