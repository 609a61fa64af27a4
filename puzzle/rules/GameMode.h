#pragma once
// The kind of game a level is played in: it selects the progress controller, the rules and the
// views of the level. Stored as its number in GameLevelInfo::GameMode.
#include <cstdint>

enum class GameMode : int32_t { Simple = 0, Weekly = 1, TwoPlayers = 2 };
