#pragma once
// Which screen is showing now, as its screens write it (the home page Home, a level Game, ...),
// and the screen names analytics uses.
#include <string_view>

class ScreenManager {
 public:
  enum class ScreenType : int {
    None = 0,
    Game = 1,
    Levels = 2,
    WeeklyGame = 3,
    Weekly = 4,
    Chests = 5,
    MGFortune = 6,
    MGSlots = 7,
    MGLottery = 8,
    MGMemo = 9,
    MGSecret = 10,
    Bonus = 11,
    HowToPlay = 12,
    Support = 13,
    TwoPlayers = 14,
    Home = 15,
    WinWindow = 16,
  };

  static inline ScreenType CurrentScreen = ScreenType::None;

  // "main" for values outside Game..TwoPlayers.
  static std::string_view ToAnalyticsString(ScreenType screenType);
  static std::string_view Name(ScreenType screenType);
};
