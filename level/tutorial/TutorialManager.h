#pragma once
// The tutorial's step: the index of the level where the next lesson is played, stored under
// "tutorial_level_key". The tutorial is finished once the step reaches TUTORIAL_LEVELS (one more
// than the largest booster or automatic-switch unlock level, set once the remote configuration
// is ready); that moment is stamped and reported once per installation.
#include "engine/core/DateTime.h"

class AnalyticsController;

class TutorialManager {
 public:
  static constexpr const char* TutorialLevelKey = "tutorial_level_key";
  static constexpr const char* CompletedTimeKey = "tutorial_completed_time";
  static constexpr const char* CompletedEvent = "app_tutorial_completed_first";
  // 10 until the remote configuration sets it.
  static inline int TUTORIAL_LEVELS = 10;

  explicit TutorialManager(AnalyticsController* analytics = nullptr) : _analyticsController(analytics) {}

  // Reads the stored step (0 when there is none).
  void Initialize();
  int TutorialLevel() const { return _tutorialLevel; }
  // Sets and stores the step; reaching the end stamps the completion time and sends its event.
  void TutorialLevel(int value);
  // The stored step alone, without the one in memory.
  static void SetTutorialLevel(int value);
  static int GetTutorialLevel();
  bool TutorialCompleted() const { return _tutorialLevel >= TUTORIAL_LEVELS; }
  // The stored completion time; the zero date when there is none.
  engine::DateTime DateTimeCompleted() const;
  void DateTimeCompleted(engine::DateTime value);
  void SendEventCompleted();

 private:
  AnalyticsController* _analyticsController;
  int _tutorialLevel = 0;
};
