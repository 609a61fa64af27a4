#include "progression/chapters/ChapterManager.h"

#include <algorithm>

#include "progression/progress/ProgressManager.h"

ChapterManager::ChapterManager(ProgressManager& progressManager) : _progressManager(progressManager) {}

void ChapterManager::Initialize() {
  CheckLastChapterCompleted();
}

int32_t ChapterManager::GetLastUnlockedChapter() const {
  return std::max(0, _lastUnlockedChapter.Value());
}

void ChapterManager::SetLastUnlockedChapter(int32_t chapter) {
  _lastUnlockedChapter.Set(chapter);
  _progressManager.NormalizeLevelsInformation();
}

int32_t ChapterManager::LevelsCompletedCount(int32_t chapter) const {
  int32_t count = 0;
  for (int32_t i = 0; i < LEVELS_IN_CHAPTER; ++i) {
    const Progress::LevelInfo info = _progressManager.GetLevelInfo(chapter * LEVELS_IN_CHAPTER + i, false);
    if (info.Valid && info.Completed) ++count;
  }
  return count;
}

bool ChapterManager::IsChapterCompleted(int32_t chapter) const {
  return chapter >= 0 && LevelsCompletedCount(chapter) == LEVELS_IN_CHAPTER;
}

void ChapterManager::CheckLastChapterCompleted() {
  const int32_t finished = ProgressManager::GetLastFinishedLevel();
  const int32_t chapter = std::max(GetLastUnlockedChapter(), finished < 0 ? 0 : finished / LEVELS_IN_CHAPTER);
  if (IsChapterCompleted(chapter)) SetLastUnlockedChapter(chapter + 1);
}
