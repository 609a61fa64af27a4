#pragma once
// The record of the level in play, kept by the level controller; the rules read and set its
// timer for the automatic completion with random stars, and the progress controllers save it.
#include <cmath>
#include <cstdint>
#include <string>

#include "puzzle/rules/StarsType.h"

struct GameLevelInfo {
  int32_t GameMode = 0;
  int32_t Level = 0;
  int32_t LevelID = 0;
  int32_t CellCount = 0;
  int32_t TypeCount = 0;
  // The begun tries stored in the level record: a new try counts one more, a resumed board keeps
  // the count, and a save while the game is over counts one less.
  int32_t TryNumber = 0;
  int32_t TryForAnalytics = 0;
  std::string Placement;
  std::string Day;       // weekly levels: "outdated", "actual" or "unlocked" (the level's day against today)
  int32_t DayIndex = 0;  // weekly levels: the level's day in its week, Monday 0
  bool IsNewGame = true;
  bool IsReplay = false;  // the record already holds stars of a won try
  float Timer = 0;        // SimpleTimer: elapsed seconds; MatchingWithTimer: remaining whole seconds
  float TimerAnalytics = 0;
  int32_t Seconds3 = 0;
  int32_t Seconds2 = 0;
  int32_t StarsCount = 0;
  int32_t SecondChanceShown = 0;
  int32_t SecondChanceContinue = 0;

  float GetTimeLineValue() const {
    if (Seconds2 <= 0 || Timer > static_cast<float>(Seconds2)) return 0;
    return 1 - Timer / static_cast<float>(Seconds2);
  }
  int GetStarCount(StarsType starsType, bool /*completed*/) const {
    switch (starsType) {
      case StarsType::MatchingWithTimer:
        return static_cast<int>(std::trunc(Timer + static_cast<float>(StarsCount)));
      case StarsType::SimpleTimer:
        if (Timer < static_cast<float>(Seconds3)) return 3;
        if (Timer < static_cast<float>(Seconds2)) return 2;
        return 1;
      case StarsType::MatchingWithoutTimer:
        return StarsCount;
      case StarsType::None:
        return 0;
    }
    return 0;
  }
};
