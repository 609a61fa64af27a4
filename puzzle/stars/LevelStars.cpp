/*
 * Runs the star display of one level, choosing the panel and the behaviour by star mode.
 * StartLevel clears what the last level left and keeps a pointer to the level record, which Tick,
 * the combo reward and the win flights then read or change. Two stored sequences, one for panel
 * fades and one for the win, let a newer animation stop the older one. Before the first StartLevel
 * there is no record, so Tick and the reward do nothing.
 */
#include "puzzle/stars/LevelStars.h"

#include <algorithm>
#include <cmath>

#include "remote/config/RemoteConfigManager.h"

using namespace engine;

int LevelStars::TimerSecondsFor(int tileCount) {
  float ratio = RemoteConfigManager::GetFloat(RemoteKey::alt_stars_ratio);
  // A remote ratio that is no positive number would start the countdown at nothing (or at a
  // value no int holds): the built-in ratio stands in.
  if (!std::isfinite(ratio) || ratio <= 0) ratio = 1.0f;
  // The cap keeps the product within what an int holds, and a negative tile count becomes 0
  // seconds.
  const double product = std::min(static_cast<double>(std::max(tileCount, 0)) * ratio, MaxTimerSeconds);
  // At a ratio of 1, 72 tiles leave a remainder of 2 and become 75 seconds, while 71 leave 1 and
  // stay 71.
  const int seconds = static_cast<int>(std::trunc(product));
  // Up to the next multiple of five, except for a single second over one.
  return seconds % 5 > 1 ? (seconds / 5 + 1) * 5 : seconds;
}

void LevelStars::StartLevel(StarsType starsType, GameLevelInfo& info, int tileCount,
                            std::function<void()> onTimeEnd) {
  _starsType = starsType;
  _info = &info;
  // Running sequences are stopped before the panels are reset, so an old fade or win flight can't
  // go on changing the new level's display.
  _panels.Kill();
  _win.Kill();
  _hud.SetOnTop(false);
  _hud.Counter().ResetView();
  _hud.Timer().Dispose();
  _hud.TimeLine().StopFlights();
  _hud.TimeLine().HideFast();
  switch (starsType) {
    case StarsType::MatchingWithoutTimer:
      _hud.Activate(StarsHud::Panel::Counter);
      _hud.Counter().Initialize(info.StarsCount);
      break;
    case StarsType::SimpleTimer:
      _hud.Activate(StarsHud::Panel::TimeLine);
      _hud.TimeLine().SetValue(info.GetTimeLineValue());
      break;
    case StarsType::MatchingWithTimer: {
      _hud.Activate(StarsHud::Panel::Timer);
      // A resumed level goes on from the seconds stored in its record. They are written back as a
      // whole number and again by the countdown's callback, so the record follows the time left.
      const int seconds = info.IsNewGame ? TimerSecondsFor(tileCount) : static_cast<int>(info.Timer);
      info.Timer = static_cast<float>(seconds);
      GameLevelInfo* record = &info;
      _hud.Timer().Initialize(
          seconds, info.StarsCount, [record](int s) { record->Timer = static_cast<float>(s); },
          [cb = std::move(onTimeEnd)] {
            if (cb) cb();
          });
      break;
    }
    case StarsType::None:
      _hud.Activate(StarsHud::Panel::None);
      break;
  }
}

void LevelStars::Tick(float deltaTime) {
  if (!_info) return;
  if (_starsType == StarsType::MatchingWithTimer) {
    _hud.Timer().Tick(deltaTime);
  } else if (_starsType == StarsType::SimpleTimer) {
    // In this mode Timer counts elapsed time upwards; in MatchingWithTimer the same field holds
    // the seconds left.
    _info->Timer += deltaTime;
    _hud.TimeLine().SetValue(_info->GetTimeLineValue());
  }
}

void LevelStars::OnStrikeReward() {
  if (!_info || _starsType != StarsType::SimpleTimer) return;
  // Elapsed time goes down but not below zero: 12 s becomes 7 s, and 3 s becomes 0.
  _info->Timer = std::max(0.0f, _info->Timer - static_cast<float>(SECONDS_REWARD));
  _hud.TimeLine().SetValue(_info->GetTimeLineValue());
  _hud.TimeLine().SpawnParticles();
}

void LevelStars::ContinueAfterTimeOut() {
  if (_starsType == StarsType::MatchingWithTimer)
    _hud.Timer().SetTimerSeconds(RemoteConfigManager::GetInt(RemoteKey::alt_stars_extra_time));
}

void LevelStars::ContinueAfterFullHand() {
  if (_starsType == StarsType::MatchingWithTimer) _hud.Timer().AddTimerSeconds(10);
}

Tween LevelStars::ShowAllPanels() {
  _panels.Kill();
  _panels = _tweens.CreateSequence();
  switch (_starsType) {
    case StarsType::MatchingWithoutTimer:
      _panels.Join(_hud.Counter().DOFadeTween(1, 0.2f));
      break;
    case StarsType::SimpleTimer:
      _panels.Join(_hud.TimeLine().Show());
      break;
    case StarsType::MatchingWithTimer:
      _panels.Join(_hud.Timer().ShowAll());
      break;
    case StarsType::None:
      break;
  }
  return _panels;
}

Tween LevelStars::HideAllPanels() {
  // Showing and hiding share one sequence, so the latest call wins. The plain counter has no
  // hiding step here, and its mode returns an empty sequence.
  _panels.Kill();
  _panels = _tweens.CreateSequence();
  if (_starsType == StarsType::MatchingWithTimer) _panels.Join(_hud.Timer().HideMultiplier());
  if (_starsType == StarsType::SimpleTimer) _panels.Join(_hud.TimeLine().Hide());
  return _panels;
}

void LevelStars::HideAllPanelsFast() {
  _panels.Kill();
  _win.Kill();
  _hud.TimeLine().StopFlights();
  _hud.TimeLine().HideFast();
  _hud.Counter().ResetView();
  _hud.Timer().Dispose();
}

Sequence LevelStars::PlayWinFlights(Vector3 chest, std::function<void(int)> onStar) {
  _win.Kill();
  Sequence s = _tweens.CreateSequence();
  _win = s;
  if (!_info) return s;
  // Above the win window while the stars fly.
  _hud.SetOnTop(true);
  switch (_starsType) {
    case StarsType::MatchingWithTimer: {
      // The seconds fly into the counter first; the chest then shows the level's total.
      const int earned = _info->StarsCount;
      // The stars earned are read once, when the flight is built: with 20 earned, a callback of 3
      // shows 23.
      s.Append(_hud.Timer().MoveTime([this, earned, onStar](int seconds) {
        _hud.Timer().UpdateStarsCount(earned + seconds);
        if (onStar) onStar(earned + seconds);
      }));
      s.Append(_hud.Timer().HideStars());
      s.Join(_hud.Timer().HideTimer());
      // The level is over: the multiplier leaves with the rest of the panel.
      s.Join(_hud.Timer().HideMultiplier());
      break;
    }
    case StarsType::SimpleTimer: {
      // The landing callback carries no number, so a shared counter supplies 1, 2, 3 and so on; it
      // must outlive this call because the stars land later.
      auto landed = std::make_shared<int>(0);
      s.Append(_hud.TimeLine().MoveStars(chest, [landed, onStar] {
        if (onStar) onStar(++*landed);
      }));
      s.Append(_hud.TimeLine().Hide());
      break;
    }
    case StarsType::MatchingWithoutTimer:
      s.Append(_hud.Counter().MoveStarsTo(onStar, chest, 0, _info->StarsCount));
      s.Append(_hud.Counter().DOFadeTween(0, 0.2f));
      break;
    case StarsType::None:
      break;
  }
  return s;
}
