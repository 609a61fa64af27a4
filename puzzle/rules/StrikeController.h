#pragma once
// The combo counter: triples in quick succession raise its power, a window of SECONDS_DELAY
// seconds keeps a combo alive, a pick without a triple (in the plain star modes) or the end of
// the window ends it. The timed form is the star multiplier of MatchingWithTimer: at its maximum
// after every triple, falling one step per MultiplierDeltaTimeout.
#include "engine/core/Event.h"
#include "puzzle/rules/GameplayServices.h"

// The combo popup as the counters see it.
class IStrikeView {
 public:
  virtual ~IStrikeView() = default;
  virtual void SetStrikeValue(int multiplier) = 0;
  virtual void Show() = 0;
};

class StrikeController {
 public:
  static constexpr int SECONDS_DELAY = 5;
  static constexpr int SECONDS_REWARD = 5;

  explicit StrikeController(IStrikeView* view) : _view(view) {}
  virtual ~StrikeController() = default;

  virtual void ResetValues();
  virtual void Tick(float deltaTime);
  virtual void StopStrike();
  virtual void CellsDestroy();

  int StrikePower = 0;
  float strikeTime = 0;

  engine::Event<> StrikeOver;
  engine::Event<> StrikeStart;
  engine::Event<> StrikeApply;

 protected:
  void ShowPopup() {
    if (_view) _view->Show();
  }
  IStrikeView* _view;
};

class StrikeWithTimerController final : public StrikeController {
 public:
  // Used when the timer controller's values cannot drive a countdown.
  static constexpr int DefaultMaxMultiplier = 4;
  static constexpr float DefaultMultiplierTimeout = 4.0f;

  StrikeWithTimerController(IStrikeView* view, IStarsWithTimer& starsWithTimerController);

  void ResetValues() override;
  void Tick(float deltaTime) override;
  void StopStrike() override;
  void CellsDestroy() override;

  // The maximum and the step, read from the timer controller; a maximum below 1 or a step that is
  // not a positive finite number (a remote 0 or a negative time) falls back to the defaults.
  int MaxMultiplier() const;
  float MultiplierDeltaTimeout() const;

 private:
  IStarsWithTimer& _starsWithTimerController;
};
