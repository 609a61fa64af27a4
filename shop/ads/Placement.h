#pragma once
// Where an ad or offer is requested. The value's name is the placement name sent to analytics, the
// key of the interstitial placement rules and the placement text handed to offer windows, so the
// names are spelled exactly as here. Numbers are fixed.
#include <optional>
#include <string_view>

enum class Placement : int {
  settings = 0,
  wheel = 1,
  memo = 2,
  slot = 3,
  lottery = 4,
  secret = 5,
  main = 6,
  game = 7,
  levels = 8,
  win = 9,
  game_end = 10,
  game_start = 11,
  game_restart = 12,
  game_continue = 13,
  other = 14,
  two_players = 15,
  test = 16,
  challenge = 17,
  unlock_challenge = 18,
  get_extra_life = 19,
  get_extra_hint = 20,
  get_extra_ticket = 21,
  get_x2_reward = 22,
  get_extra_cell = 23,
  reward = 24,
  tabbar = 25,
  rate_us = 26,
  extra_hints = 27,
  extra_lifes = 28,
  extra_cell = 29,
  pause_home = 30,
  reward_popup = 31,
  wheel_close = 32,
  memo_close = 33,
  slot_close = 34,
  lottery_close = 35,
  wheel_start = 36,
  memo_start = 37,
  slot_start = 38,
  lottery_start = 39,
  game_stop = 40,
  settings_1 = 41,
  game_end_1 = 42,
  game_end_2 = 43,
  game_end_3 = 44,
};

inline constexpr int PlacementCount = 45;

// The name of a placement; "" for a number outside the set.
std::string_view ToString(Placement placement);
// The placement of a name; none for an unknown name.
std::optional<Placement> PlacementFromName(std::string_view name);
