/*
 * Builds the parameters of level events out of AnalyticsLevelInfo and wallet data. The helpers
 * write fixed keys into the caller's collection and return that same collection, so calls can be
 * chained or combined as AddLevelSet does. The game mode decides which keys appear: modes other
 * than Simple and Weekly get no type, chapter, level or day. The rest stores the previous start
 * time in the player prefs, turns rewards into text and fetches the device id.
 */
#include "remote/analytics/AnalyticsTools.h"

#include <cmath>

#include "engine/core/CompositeFormat.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/utilities/EnumExtensions.h"
#include "sdk/analytics/SystemTool.h"

namespace {
// Shared by the getter and the setter; under a different key, dates already saved would no longer
// be found.
constexpr const char* PrevStartKey = "prev_start_date_time";
}

engine::DateTime AnalyticsTools::PrevStartDateTime() {
  return Tools::PlayerPrefsExtensions::GetDate(PrevStartKey);
}

void AnalyticsTools::SetPrevStartDateTime(engine::DateTime value) {
  Tools::PlayerPrefsExtensions::SetDate(PrevStartKey, value);
}

EventParameters& AnalyticsTools::LevelInfoAddType(EventParameters& dict, const AnalyticsLevelInfo& info) {
  if (info.GameMode == AnalyticsGameMode::Simple) dict.Set("type", "regular");
  if (info.GameMode == AnalyticsGameMode::Weekly) dict.Set("type", "challenge");
  return dict;
}

EventParameters& AnalyticsTools::LevelInfoAddChapter(EventParameters& dict, const AnalyticsLevelInfo& info) {
  // Level counts from zero and a chapter holds 20 levels: 0 to 19 give chapter 1, 20 gives 2 and
  // 45 gives 3. Weekly games use 0, which no regular level produces.
  if (info.GameMode == AnalyticsGameMode::Simple) dict.Set("chapter", int32_t{info.Level / 20 + 1});
  if (info.GameMode == AnalyticsGameMode::Weekly) dict.Set("chapter", int32_t{0});
  return dict;
}

EventParameters& AnalyticsTools::LevelInfoAddTryCount(EventParameters& dict, const AnalyticsLevelInfo& info) {
  return dict.Set("try", int32_t{info.TryForAnalytics});
}

EventParameters& AnalyticsTools::LevelInfoAddStarsCount(EventParameters& dict, int stars) {
  return dict.Set("stars", int32_t{stars});
}

EventParameters& AnalyticsTools::LevelInfoAddLevel(EventParameters& dict, const AnalyticsLevelInfo& info) {
  // Sent counting from one, so Level 19 is reported as 20, still in chapter 1. Weekly games have
  // no level key at all.
  if (info.GameMode == AnalyticsGameMode::Simple) dict.Set("level", int32_t{info.Level + 1});
  return dict;
}

EventParameters& AnalyticsTools::LevelInfoAddLevelID(EventParameters& dict, const AnalyticsLevelInfo& info) {
  return dict.Set("level_id", int32_t{info.LevelID});
}

EventParameters& AnalyticsTools::LevelInfoAddPlacement(EventParameters& dict,
                                                       const AnalyticsLevelInfo& info) {
  return dict.Set("placement", info.Placement);
}

EventParameters& AnalyticsTools::LevelInfoAddDayChallenge(EventParameters& dict,
                                                          const AnalyticsLevelInfo& info) {
  // The day goes out only when a weekly game is newly started, not when one is continued.
  if (info.IsNewGame && info.GameMode == AnalyticsGameMode::Weekly) dict.Set("day", info.Day);
  return dict;
}

// Rounding comes before the cast, which alone would cut 2.9 down to 2. With halves, 2.5 becomes 2
// and 3.5 becomes 4.
EventParameters& AnalyticsTools::LevelInfoAddTimeSpend(EventParameters& dict,
                                                       const AnalyticsLevelInfo& info) {
  // Halves go to the even number (the default rounding mode).
  return dict.Set("time_spend",
                  static_cast<int32_t>(std::nearbyint(static_cast<double>(info.TimerAnalytics))));
}

EventParameters& AnalyticsTools::LevelInfoAddTimeNow(EventParameters& dict) {
  // The clock is read once, so all five fields belong to the same moment. Zero padding keeps the
  // width fixed: five past nine is 09:05.
  const engine::DateTime now = engine::DateTime::Now();
  return dict.Set("date", engine::Format("{0:D4}.{1:D2}.{2:D2} {3:D2}:{4:D2}", now.Year(), now.Month(),
                                         now.Day(), now.Hour(), now.Minute()));
}

EventParameters& AnalyticsTools::AddWallet(EventParameters& dict, const AnalyticsWallet& wallet) {
  return dict.Set("tickets", int32_t{wallet.Tickets})
      .Set("undo", int32_t{wallet.Undo})
      .Set("hint", int32_t{wallet.Hint})
      .Set("shuffle", int32_t{wallet.Shuffle})
      .Set("switch", int32_t{wallet.Switch})
      .Set("difficulty", wallet.Difficulty)
      .Set("icon_pack", int32_t{wallet.IconPack});
}

// A Simple game at Level 45 gets chapter 3 and level 46; a Weekly one gets chapter 0 and no level.
// The level id and try count are set in every mode.
EventParameters& AnalyticsTools::AddLevelSet(EventParameters& dict, const AnalyticsLevelInfo& info) {
  LevelInfoAddLevelID(dict, info);
  LevelInfoAddChapter(dict, info);
  LevelInfoAddLevel(dict, info);
  return LevelInfoAddTryCount(dict, info);
}

EventParameters AnalyticsTools::GetEventDataBooster(const AnalyticsLevelInfo& info) {
  EventParameters dict;
  AddLevelSet(dict, info);
  return dict;
}

// The two texts run in parallel, so the n-th count belongs to the n-th prize: 5 of A and 2 of B
// give "A,B" and "5,2". Repeated currencies are not merged, and no rewards give two empty texts.
std::pair<std::string, std::string> AnalyticsTools::RewardTexts(
    const std::vector<std::pair<CurrencyType, int>>& rewards) {
  std::string prize;
  std::string count;
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (i > 0) {
      prize += ",";
      count += ",";
    }
    prize += EnumExtensions::ToAnalyticsString(rewards[i].first);
    count += std::to_string(rewards[i].second);
  }
  return {prize, count};
}

std::string AnalyticsTools::GetDeviceId() {
  return sdk::SystemTool::GetInstanceId();
}
