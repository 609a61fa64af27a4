#pragma once
// Whose turn it is and how a two-player game ended. The bottom hand is the first player, the top
// hand the second; scores, results, texts and colours pair up the same way everywhere.
#include <cstdint>

enum class Turn : int32_t { Top = 0, Bottom = 1 };

inline Turn Other(Turn turn) {
  return turn == Turn::Top ? Turn::Bottom : Turn::Top;
}

namespace TwoPlayers {
// The result window's views (its WinType).
enum class WinType : int32_t { DRAW = 0, FIRST_PLAYER = 1, SECOND_SECOND = 2 };
}  // namespace TwoPlayers
