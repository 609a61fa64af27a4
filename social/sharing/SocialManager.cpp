/*
 * Forwards sign-in, achievement and score calls to the one game-service backend set by Initialize.
 * Without a backend, queries answer false and calls with a callback answer it false at once, so
 * callers need no check of their own.
 */
#include "social/sharing/SocialManager.h"

#include "engine/core/CompositeFormat.h"
#include "foundation/logging/DDebug.h"

namespace Corvanta {

void SocialManager::Initialize(ISocial* social) {
  _currentSocial = social;
  // Tries a silent sign-in straight away with no callback; the outcome is read later through
  // IsLogged.
  Authenticate(nullptr, true);
}

void SocialManager::Reset() {
  // Only forgets the pointer and does not delete the backend.
  _currentSocial = nullptr;
}

void SocialManager::Authenticate(ISocial::Callback callback, bool silence) {
  if (_currentSocial) {
    _currentSocial->Authenticate(std::move(callback), silence);
  } else if (callback) {
    callback(false);
  }
}

bool SocialManager::IsLogged() {
  return _currentSocial && _currentSocial->LoginSuccessful();
}

bool SocialManager::ForceReportProgress() {
  return _currentSocial && _currentSocial->ForceReportProgress();
}

void SocialManager::SetForceReportProgress(bool value) {
  // Without a backend the value is not kept, so ForceReportProgress still answers false after
  // setting true.
  if (_currentSocial) _currentSocial->SetForceReportProgress(value);
}

std::string SocialManager::AchievementId(std::string_view achievementKey, int achievementLvl) {
  return engine::Format(ACHIEVEMENT_ID_PREFIX, achievementKey, achievementLvl);
}

void SocialManager::ReportProgress(std::string_view achievementKey, int achievementLvl, double progress,
                                   ISocial::Callback callback) {
  if (_currentSocial) {
    _currentSocial->ReportProgress(AchievementId(achievementKey, achievementLvl), progress,
                                   std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void SocialManager::ReportScore(int64_t score, const std::string& board, ISocial::Callback callback) {
  if (_currentSocial) {
    _currentSocial->ReportScore(score, board, std::move(callback));
  } else if (callback) {
    callback(false);
  }
}

void SocialManager::ShowAchievementsUI() {
  DDebug::Log("[Social] Platform not supported!");
}

void SocialManager::ShowLeaderboardsUI() {
  DDebug::Log("[Social] Platform not supported!");
}

}  // namespace Corvanta
