#pragma once
// What the level controller does with the star pieces, by the level's star mode: at the start it
// shows the mode's panel (the counter for MatchingWithoutTimer, the time line for SimpleTimer,
// the countdown for MatchingWithTimer, nothing for None), every frame of play it runs the
// countdown or the elapsed time, a combo gives 5 s back on the time line, a continue gives the
// countdown new seconds, the panels fade with the game's other panels, and at a win the mode's
// stars fly to the star chest. It also serves the rules as their star counter and multiplier.
#include <functional>

#include "engine/math/Vector.h"
#include "engine/tween/TweenManager.h"
#include "puzzle/rules/GameLevelInfo.h"
#include "puzzle/rules/GameplayServices.h"
#include "puzzle/rules/StarsType.h"
#include "puzzle/stars/StarsHud.h"

class LevelStars final : public IStarsView, public IStarsWithTimer {
 public:
  static constexpr int SECONDS_REWARD = 5;  // time a combo gives back on the time line

  LevelStars(StarsHud& hud, engine::TweenManager& tweens) : _hud(hud), _tweens(tweens) {}

  // The countdown's seconds for a new level: tiles x alt_stars_ratio, cut, then up to a multiple of 5.
  static constexpr double MaxTimerSeconds = 86400;  // a day
  static int TimerSecondsFor(int tileCount);

  // At level start (after the board exists). `info` is the level record and must outlive the level;
  // onTimeEnd fails the level for lack of time.
  void StartLevel(StarsType starsType, GameLevelInfo& info, int tileCount, std::function<void()> onTimeEnd);
  // Every frame while the level is in play (not paused, input free, after the first pick).
  void Tick(float deltaTime);
  // The rules' combo reward (a triple at combo power 2 or more).
  void OnStrikeReward();
  // Continues after a loss in the countdown mode: new time after a time-out, 10 s more after a
  // full hand.
  void ContinueAfterTimeOut();
  void ContinueAfterFullHand();

  engine::Tween ShowAllPanels();
  engine::Tween HideAllPanels();
  void HideAllPanelsFast();
  // The win's flights toward the star chest (a world point); onStar gets the chest's running
  // count of this level's stars. Empty for None.
  engine::Sequence PlayWinFlights(engine::Vector3 chest, std::function<void(int)> onStar);

  StarsType Type() const { return _starsType; }
  StarsHud& Hud() const { return _hud; }

  // IStarsView
  void UpdateCount(int stars) override { _hud.Counter().UpdateCount(stars); }
  // IStarsWithTimer
  int MaxMultiplier() const override { return _hud.Timer().MaxMultiplier(); }
  float MultiplierDeltaTimeout() const override { return _hud.Timer().MultiplierDeltaTimeout(); }
  void UpdateMultiplier(int multiplier, bool force) override {
    _hud.Timer().UpdateMultiplier(multiplier, force);
  }
  void UpdateStarsCount(int stars) override { _hud.Timer().UpdateStarsCount(stars); }

 private:
  StarsHud& _hud;
  engine::TweenManager& _tweens;
  StarsType _starsType = StarsType::None;
  GameLevelInfo* _info = nullptr;
  engine::Sequence _panels;
  engine::Sequence _win;  // stopped when the next level starts before its stars have landed
};
