/*
 * Keeps one number for how easy dealing is and moves it with wins and losses. Above the start
 * level, GameWin lowers it and GameLose raises it, with the lose streak deciding whether a result
 * counts. With the default settings, losses from 4 give 4, 4.75 and 5.5; the next win only clears
 * the streak, and the win after that gives 5.
 */
#include "puzzle/difficulty/DinamicDifficult.h"

#include <algorithm>
#include <cmath>

#include "foundation/logging/DDebug.h"
#include "puzzle/model/NumberText.h"

namespace GlobalSettings {

namespace {

// A remote real that is not finite would poison the zone count for the rest of the session.
float FiniteOr(float value, float fallback, const char* key) {
  if (std::isfinite(value)) return value;
  DDebug::LogWarning(
      [&] { return std::string("[Difficult] ") + key + " is not a number, using " + FloatText(fallback); });
  return fallback;
}

}  // namespace

DinamicDifficult::DinamicDifficult(const IDinamicDifficultConfig& config) : _config(config) {}

void DinamicDifficult::Initialize(engine::Event<>* onNewSession) {
  Reset();
  if (onNewSession) _sessionSubscription = onNewSession->Subscribe([this] { Reset(); });
}

void DinamicDifficult::Reset() {
  // The configured start is raised to at least 1, the same floor that wins and losses keep.
  _easyDifficult = static_cast<float>(std::max(1, _config.DifficultInit()));
  _loseStreak = 0;
  DDebug::Log([&] { return "[Difficult] Reset difficult: " + FloatText(_easyDifficult); });
}

void DinamicDifficult::GameWin(int32_t level) {
  // The start level itself does not count: with 8, level 9 is the first to matter.
  if (level <= _config.DifficultDynamicStart()) return;
  // A win that ends a losing streak leaves the value alone.
  if (_loseStreak == 0) _easyDifficult -= DeltaUp();
  _easyDifficult = std::max(1.0f, _easyDifficult);
  _loseStreak = 0;
  DDebug::Log([&] {
    return "[Difficult] Loose down streak: LoseStreak = " + std::to_string(_loseStreak) +
           " difficult = " + FloatText(_easyDifficult);
  });
}

void DinamicDifficult::GameLose(int32_t level) {
  if (level <= _config.DifficultDynamicStart()) return;
  ++_loseStreak;
  // A single loss only starts the streak; from the second on, each one adds the step.
  if (_loseStreak >= 2) _easyDifficult += DeltaDown();
  _easyDifficult = std::max(1.0f, _easyDifficult);
  DDebug::Log([&] {
    return "[Difficult] Loose up streak: LoseStreak = " + std::to_string(_loseStreak) +
           " difficult = " + FloatText(_easyDifficult);
  });
}

void DinamicDifficult::SetEasyDifficult(float value) {
  if (!std::isfinite(value)) return;
  _easyDifficult = std::max(1.0f, value);
}

float DinamicDifficult::DeltaUp() const {
  return FiniteOr(_config.DifficultDeltaUp(), 0.5f, "difficult_delta_up");
}

float DinamicDifficult::DeltaDown() const {
  return FiniteOr(_config.DifficultDeltaDown(), 0.75f, "difficult_delta_down");
}

}  // namespace GlobalSettings
