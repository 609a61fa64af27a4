#pragma once
// What the level end asks of the weekly win window: the window belongs to the Challenge's views
// (progression/weekly_views), which build on the level controller, so the scene hands it over
// through this interface.
#include <cstdint>

class BaseWindow;

class IWeeklyWinWindow {
 public:
  virtual ~IWeeklyWinWindow() = default;
  // Builds and initialises the window for a won weekly level, not yet shown (the after-win flow
  // shows it last); isNeedInter is false when the rating window comes after this win. The window
  // shows no stars and keeps its buttons locked until the view comes. None: no window.
  virtual BaseWindow* PrepareWeeklyWin(bool isNeedInter) = 0;
  // The win's view, once the win is saved: the level's stars, the completed levels of the played
  // day (WeekController::CompletedLevelsCount) and the combined key of the day's next level
  // (WeekController::NextLevel for the played day and slot), or -1.
  virtual void SetWeeklyWinView(int starCount, int completedToday, int32_t nextLevel) = 0;
};
