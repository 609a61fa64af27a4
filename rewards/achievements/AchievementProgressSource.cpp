/*
 * Answers the achievements' questions by passing them on to the chapter manager, the level records
 * and the store; a negative chapter is answered here, as not completed and with no completed
 * levels.
 */
#include "rewards/achievements/AchievementProgressSource.h"

#include "progression/chapters/ChapterManager.h"
#include "progression/progress/ProgressManager.h"
#include "shop/store/StoreManager.h"

bool AchievementProgressSource::IsChapterCompleted(int32_t chapter) const {
  return chapter >= 0 && _chapters.IsChapterCompleted(chapter);
}

int32_t AchievementProgressSource::LevelsCompletedCount(int32_t chapter) const {
  return chapter >= 0 ? _chapters.LevelsCompletedCount(chapter) : 0;
}

int32_t AchievementProgressSource::CurrentChapter() const {
  return ProgressManager::GetLastFinishedLevel() / IChapterManager::LEVELS_IN_CHAPTER;
}

bool AchievementProgressSource::IsLevelCompleted(int32_t level) const {
  const Progress::LevelInfo info = _progress.GetLevelInfo(level, false);
  // A record that is not valid counts as not completed, whatever its Completed field says.
  return info.Valid && info.Completed;
}

int AchievementProgressSource::PurchasesCount() const { return Shop::StoreManager::PurchasesCount(); }
