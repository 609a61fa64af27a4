#pragma once
// The achievements' view of the game: chapters from the chapter manager, level records from the
// progress store, the purchase count from the store.
#include "rewards/achievements/AchievementManager.h"

class ChapterManager;
class ProgressManager;

class AchievementProgressSource final : public IAchievementProgress {
 public:
  AchievementProgressSource(ChapterManager& chapters, ProgressManager& progress)
      : _chapters(chapters), _progress(progress) {}
  bool IsChapterCompleted(int32_t chapter) const override;
  int32_t LevelsCompletedCount(int32_t chapter) const override;
  int32_t CurrentChapter() const override;
  bool IsLevelCompleted(int32_t level) const override;
  int PurchasesCount() const override;

 private:
  ChapterManager& _chapters;
  ProgressManager& _progress;
};
