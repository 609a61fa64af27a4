#pragma once
// The tutorial's progress as other parts read it: completed once its step has reached
// TUTORIAL_LEVELS, and when that happened. The step is read from the stored settings; the
// tutorial's levels and the step's updates join with level play, in this class.
#include "engine/core/DateTime.h"

class TutorialManager {
 public:
  static constexpr int TUTORIAL_LEVELS = 11;
  static constexpr const char* TutorialLevelKey = "tutorial_level_key";
  static constexpr const char* CompletedTimeKey = "tutorial_completed_time";

  int TutorialLevel() const;
  bool TutorialCompleted() const { return TutorialLevel() >= TUTORIAL_LEVELS; }
  // The stored completion time; the zero date when there is none.
  engine::DateTime DateTimeCompleted() const;
};
