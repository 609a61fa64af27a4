#include "progression/progress/LevelProgress.h"

int32_t LevelProgress::PercentCleared(int32_t onField, int32_t cellCount) {
  // 0 / 0 would be no number, and converting that to an int is undefined.
  if (cellCount <= 0) return 0;
  // Each step rounds to float, as the stored percentages always have.
  const float share = static_cast<float>(onField) / static_cast<float>(cellCount);
  const float left = 1.0f - share;
  const float percent = left * 100.0f;
  if (onField == cellCount) return static_cast<int32_t>(percent);  // exactly 0
  // Checked before the conversion: a count above the board's would be far below zero.
  if (!(percent >= 1.0f)) return 1;
  if (percent >= 100.0f) return 99;
  return static_cast<int32_t>(percent);
}
