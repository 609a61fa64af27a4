/*
 * Keeps the combo in two forms. The base form raises StrikePower with each CellsDestroy, restarts
 * a countdown and lets Tick end the combo once that has run out. The timed form jumps to the
 * maximum on a triple, and its Tick takes the power down step by step, telling the stars timer
 * controller. It rests at power 1, the base form at 0.
 */
#include "puzzle/rules/StrikeController.h"

#include <cmath>

#include "foundation/logging/DDebug.h"

void StrikeController::ResetValues() {
  strikeTime = 0;
  StrikePower = 0;
}

void StrikeController::Tick(float deltaTime) {
  if (strikeTime > 0) {
    strikeTime -= deltaTime;
  } else if (StrikePower >= 1) {
    StopStrike();
  }
}

void StrikeController::StopStrike() {
  // At rest nothing happens, so StrikeOver is raised once per combo. The reset comes first, so
  // handlers already see the resting power.
  if (StrikePower == 0) return;
  ResetValues();
  StrikeOver.Invoke();
}

void StrikeController::CellsDestroy() {
  strikeTime = static_cast<float>(SECONDS_DELAY);
  StrikePower += 1;
  // A fourth triple makes 4, is put back to 3 and still shows the popup.
  if (StrikePower >= 4) {
    StrikePower = 3;
    ShowPopup();
  } else if (StrikePower == 2) {
    StrikeStart.Invoke();
    ShowPopup();
  } else if (StrikePower == 3) {
    ShowPopup();
  }
  if (StrikePower >= 1) StrikeApply.Invoke();
}

StrikeWithTimerController::StrikeWithTimerController(IStrikeView* view, IStarsWithTimer& starsWithTimerController)
    : StrikeController(view), _starsWithTimerController(starsWithTimerController) {
  strikeTime = 0;
  StrikePower = 1;
}

int StrikeWithTimerController::MaxMultiplier() const {
  const int max = _starsWithTimerController.MaxMultiplier();
  if (max >= 1) return max;
  DDebug::LogWarning("[Strike] multiplier maximum " + std::to_string(max) + " is invalid, using the default");
  return DefaultMaxMultiplier;
}

float StrikeWithTimerController::MultiplierDeltaTimeout() const {
  const float step = _starsWithTimerController.MultiplierDeltaTimeout();
  if (std::isfinite(step) && step > 0) return step;
  DDebug::LogWarning("[Strike] multiplier step is invalid, using the default");
  // 4 seconds over 4 steps is 1 second a step.
  return DefaultMultiplierTimeout / static_cast<float>(DefaultMaxMultiplier);
}

void StrikeWithTimerController::ResetValues() {
  StrikePower = 1;
  _starsWithTimerController.UpdateMultiplier(1, false);
  strikeTime = 0;
}

void StrikeWithTimerController::Tick(float deltaTime) {
  if (strikeTime > 0) {
    strikeTime -= deltaTime;
  } else if (StrikePower < 2) {
    StopStrike();
  } else {
    StrikePower -= 1;
    _starsWithTimerController.UpdateMultiplier(StrikePower, false);
    strikeTime = MultiplierDeltaTimeout();
  }
}

void StrikeWithTimerController::StopStrike() {
  if (StrikePower == 1) return;
  StrikeController::StopStrike();
  _starsWithTimerController.UpdateMultiplier(StrikePower, false);
}

void StrikeWithTimerController::CellsDestroy() {
  // The popup shows the multiplier as it was before the refill: fallen from 4 to 3, it says x3; at
  // 1 there is no popup.
  if (StrikePower > 1) {
    if (_view) _view->SetStrikeValue(StrikePower);
    ShowPopup();
  }
  StrikePower = MaxMultiplier();
  _starsWithTimerController.UpdateMultiplier(StrikePower, true);
  strikeTime = MultiplierDeltaTimeout();
}
