#pragma once
// Shared parameter builders of the event catalogue (level, wallet and reward sets) and the install
// date. Each LevelInfoAdd... writes into the collection (replacing an entry of the same name) and
// returns it, so calls chain.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "foundation/types/CurrencyType.h"
#include "remote/analytics/IAnalytics.h"

enum class AnalyticsGameMode { Simple, Weekly, TwoPlayers };

// What the event builders read of the level in play; the level controller fills it from its
// own record of the level.
struct AnalyticsLevelInfo {
  AnalyticsGameMode GameMode = AnalyticsGameMode::Simple;
  int Level = 0;  // level index, from 0
  int LevelID = 0;
  int TryForAnalytics = 0;
  std::string Placement;  // the name of the placement the level was started with
  std::string Day;        // weekly levels: the challenge day
  bool IsNewGame = false;
  float TimerAnalytics = 0.0f;  // seconds
};

// The wallet set of the level events.
struct AnalyticsWallet {
  int Tickets = 0;  // coin balance
  int Undo = 0;
  int Hint = 0;
  int Shuffle = 0;
  int Switch = 0;
  float Difficulty = 0.0f;
  int IconPack = 0;
};

class AnalyticsTools {
 public:
  // The game's first start, set by AnalyticsController::Initialize from "first_open_time".
  static inline engine::DateTime InstallDateTime = engine::DateTime::MinValue();
  // Stored "prev_start_date_time"; the minimum date (then stored) when missing.
  static engine::DateTime PrevStartDateTime();
  static void SetPrevStartDateTime(engine::DateTime value);

  static EventParameters& LevelInfoAddType(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddChapter(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddTryCount(EventParameters& dict, const AnalyticsLevelInfo& info);
  // stars: the level's star count for its stars type, counted as completed on a win.
  static EventParameters& LevelInfoAddStarsCount(EventParameters& dict, int stars);
  static EventParameters& LevelInfoAddLevel(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddLevelID(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddPlacement(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddDayChallenge(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddTimeSpend(EventParameters& dict, const AnalyticsLevelInfo& info);
  static EventParameters& LevelInfoAddTimeNow(EventParameters& dict);
  static EventParameters& AddWallet(EventParameters& dict, const AnalyticsWallet& wallet);
  // "level_id", "chapter", "level", "try".
  static EventParameters GetEventDataBooster(const AnalyticsLevelInfo& info);
  static EventParameters& AddLevelSet(EventParameters& dict, const AnalyticsLevelInfo& info);

  // The analytics words of the currencies joined with ",", and their amounts the same way.
  static std::pair<std::string, std::string> RewardTexts(
      const std::vector<std::pair<CurrencyType, int>>& rewards);

  // The system-tool instance id. It identifies the device: never log it.
  static std::string GetDeviceId();
};
