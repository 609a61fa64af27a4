#pragma once
// Achievement progress and the star score to the platform's game services, through the ISocial
// chosen at start-up. Static, main thread only. Without a platform every request answers false.
#include <cstdint>
#include <string>
#include <string_view>

#include "social/sharing/ISocial.h"

namespace Corvanta {

class SocialManager {
 public:
  static constexpr const char* STARS_LEADERBOARD_ID = "leaderboard";
  static constexpr const char* ACHIEVEMENT_ID_PREFIX = "tiles.achievement.{0}.lvl{1}";

  // Keeps the platform (not owned) and signs in silently.
  static void Initialize(ISocial* social);
  // Forgets the platform (at shutdown, before it goes).
  static void Reset();
  static ISocial* Current() { return _currentSocial; }

  static void Authenticate(ISocial::Callback callback, bool silence);
  static bool IsLogged();
  static bool ForceReportProgress();
  static void SetForceReportProgress(bool value);
  static void ReportProgress(std::string_view achievementKey, int achievementLvl, double progress,
                             ISocial::Callback callback);
  static void ReportScore(int64_t score, const std::string& board, ISocial::Callback callback);
  // The platform's own screens; this game has none on its platforms yet, so they only log.
  static void ShowAchievementsUI();
  static void ShowLeaderboardsUI();

  static std::string AchievementId(std::string_view achievementKey, int achievementLvl);

 private:
  static inline ISocial* _currentSocial = nullptr;
};

}  // namespace Corvanta
