#pragma once
// What the progress store and the single-player save ask of the chapters: which chapter is
// unlocked, a repair of a level record from the chapter data, and the two checks after a save.
// The chapter manager serves it.
#include <cstdint>

class IChapterManager {
 public:
  static constexpr int32_t LEVELS_IN_CHAPTER = 20;
  static constexpr int32_t LEVELS_IN_CHAPTER_BLOCK = 4;
  static constexpr int32_t BLOCKS_IN_CHAPTER = 5;

  virtual ~IChapterManager() = default;

  // The highest unlocked chapter index; readable before the chapter manager has started.
  virtual int32_t GetLastUnlockedChapter() const = 0;
  // Applies the chapter data of the level's chapter to its records.
  virtual void TryRepairLevelFromChapters(int32_t level) = 0;
  // After every save of a level: keeps the chapters around the player fresh.
  virtual void CheckUpdatingChapter(int32_t lastCompletedLevel) = 0;
  // After every save of a level: unlocks the next chapter once the current one is complete.
  virtual void CheckLastChapterCompleted() = 0;
};
