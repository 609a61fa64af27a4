/*
 * Keeps a challenge level's board and its slot in the current week, and reports challenge
 * milestones. A step saves or removes the board first, then replaces the slot and queues the
 * week's write. Reading goes straight to the challenge controller, with a default record when
 * there is no current week. At the end of a game the milestones are worked out on a copy of the
 * week, so reporting leaves the stored week unchanged.
 */
#include "progression/controllers/WeeklyProgressController.h"

#include <typeinfo>

#include "engine/core/DateTime.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/analytics/AnalyticsTools.h"

namespace Progress {

namespace {

// Compares calendar dates, so the time of day in the argument does not matter.
bool IsToday(engine::DateTime date) {
  return date.Date() == engine::DateTime::Today();
}

bool InstalledToday() {
  return IsToday(AnalyticsTools::InstallDateTime);
}

}  // namespace

WeeklyProgressController::WeeklyProgressController(ChallengeController& challengeController,
                                                   AsyncCaller& asyncCaller,
                                                   AnalyticsController* analyticsController,
                                                   StarsType starsType)
    : _challengeController(challengeController),
      _asyncCaller(asyncCaller),
      _analyticsController(analyticsController),
      _starsType(starsType) {}

// A board that fails to save is logged and the record is still saved, so the slot can be newer
// than the board on disk.
void WeeklyProgressController::SaveProgress(const GameLevelInfo& gameLevelInfo,
                                            const ILevelProgress& progress, bool completed,
                                            bool /*startProgress*/) {
  const auto* board = dynamic_cast<const LevelProgress*>(&progress);
  if (!board) throw std::bad_cast();
  if (completed) {
    _challengeController.RemoveProgress(gameLevelInfo.Level);
  } else if (engine::IoResult result = _challengeController.SaveProgress(gameLevelInfo.Level, *board);
             !result) {
    DDebug::LogErrorFormat("[Challenge] board of level {0} not saved: {1}", gameLevelInfo.Level,
                           result.error);
  }
  SaveInfo(gameLevelInfo, completed, false);
}

std::unique_ptr<ILevelProgress> WeeklyProgressController::LoadProgress(const GameLevelInfo& gameLevelInfo) {
  return std::make_unique<LevelProgress>(_challengeController.LoadProgress(gameLevelInfo.Level));
}

// Completed and in progress are stored as opposites, so a lost or unfinished level stays in
// progress. The sixth argument is the start flag.
Progress::LevelInfo WeeklyProgressController::SlotRecord(const GameLevelInfo& gameLevelInfo,
                                                         StarsType starsType, bool completed) {
  return Progress::LevelInfo(gameLevelInfo.GetStarCount(starsType, completed), gameLevelInfo.LevelID,
                             gameLevelInfo.Seconds2, completed, !completed, false, gameLevelInfo.TryNumber,
                             gameLevelInfo.TryForAnalytics, gameLevelInfo.SecondChanceShown,
                             gameLevelInfo.SecondChanceContinue);
}

void WeeklyProgressController::SaveInfo(const GameLevelInfo& gameLevelInfo, bool completed,
                                        bool /*startProgress*/) {
  WeekController* week = _challengeController.GetWeekController();
  if (!week) return;
  // The slot must be replaced before the write is taken, because the write works from a copy of
  // the week and would otherwise miss this change.
  week->SetByLevelId(gameLevelInfo.LevelID, SlotRecord(gameLevelInfo, _starsType, completed));
  std::function<engine::IoResult()> write = _challengeController.TakeWeekWrite();
  // Returning before the queue is cleared leaves an earlier waiting write in place when there is
  // no new one to replace it.
  if (!write) return;
  // Only this controller's own waiting write: the queue also carries other levels' saves and
  // the level controller's steps, which must still run after this write.
  _asyncCaller.ClearQueue(_queueTag);
  // The group owns the write function and does not capture this, so it can still run once the
  // controller is gone.
  _asyncCaller.Append([write = std::move(write)] { write(); }, false, _queueTag);
}

Progress::LevelInfo WeeklyProgressController::LoadInfo(int32_t id) {
  WeekController* week = _challengeController.GetWeekController();
  return week ? week->GetLevelInfoByFullKey(id) : Progress::LevelInfo();
}

void WeeklyProgressController::GameStarted(const GameLevelInfo& levelInfo) {
  if (_analyticsController)
    _analyticsController->SendChallengeStartedFirst(levelInfo.Day == DayActual, InstalledToday());
}

// No flag here remembers what was already sent: the calls are repeated at each finish for which
// their condition holds.
void WeeklyProgressController::GameFinish(const GameLevelInfo& levelInfo, bool won) {
  const WeekController* week = _challengeController.GetWeekController();
  if (!week || !week->Week() || !_analyticsController) return;
  // The level controller reports the end before it saves the result, so the week is judged as
  // it will be once a won game is saved; a loss completes nothing.
  WeekData w = *week->Week();
  // Changes only the first slot with this level id, and only in the copy w. The star count is left
  // as it was, since only the completion flags are set here.
  const auto countWin = [&] {
    for (DayData& day : w.Days())
      for (Progress::LevelInfo& slot : day.Levels())
        if (slot.LevelID == levelInfo.LevelID) {  // the slot the save will replace
          slot.Completed = true;
          slot.InProgress = false;
          return;
        }
  };
  if (won) countWin();
  const bool installedToday = InstalledToday();
  // The completed value is used as a day offset from the week's start: 2 means the date two days
  // after WeekFrom, and the event tells whether that date is today.
  if (w.AnyLevelCompleted())
    _analyticsController->SendChallengeGameEndedFirst(
        IsToday(week->WeekFrom().AddDays(w.GetLevelCompleted())), installedToday);
  if (w.AnyDayCompleted())
    _analyticsController->SendChallengeDayEndedFirst(IsToday(week->WeekFrom().AddDays(w.GetDayCompleted())),
                                                     installedToday);
  if (w.FullCompleted()) {
    _analyticsController->SendChallengeWeekEndedFirst();
    // The copy is passed in so that the week just finished by this win is judged as complete,
    // although the stored week does not show it yet.
    if (_challengeController.Last4WeeksCompleted(&w)) _analyticsController->SendChallengeMonthEndedFirst();
  }
  // Also judged on the copy, so a first-try win that fills the day's last open slot is reported at
  // once.
  if (levelInfo.TryNumber == 1 && w.DayCompleted(levelInfo.DayIndex))
    _analyticsController->SendChallengeCompleted(levelInfo.Day);
}

}  // namespace Progress
