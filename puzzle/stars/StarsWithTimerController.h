#pragma once
// The timer star mode's panel: a countdown with colour bands (and a flashing background in the
// last seconds), the star counter, and the combo multiplier with its shrinking bar. At a win the
// remaining whole seconds fly into the star counter.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "puzzle/stars/StarsView.h"

class StarsWithTimerController : public engine::Component {
 public:
  struct Parts {
    engine::Label* multiplierText = nullptr;
    engine::CanvasGroup* multiplierContainer = nullptr;
    engine::Node* multiplierProgress = nullptr;  // its width shrinks to 0
    float multiplierWidth = 585;
    StarsView* starsView = nullptr;
    engine::Node* timerStarStart = nullptr;
    engine::Node* timerStarEnd = nullptr;
    engine::CanvasGroup* timerGroup = nullptr;
    engine::Image* timerBackground = nullptr;
    engine::Label* timerText = nullptr;
    engine::Color timerColorDefault = engine::Color::White();
    engine::Color timerColorMedium = {1, 0.92f, 0.016f, 1};
    engine::Color timerColorHard = {1, 0, 0, 1};
    engine::Color timerBgColorTween = {1, 0, 0, 1};
  };

  StarsWithTimerController(engine::TweenManager& tweens, Parts parts);

  void Initialize(int timerSeconds, int starsCount, std::function<void(int)> onTimerChanged,
                  std::function<void()> onTimerEnd);
  void SetTimerSeconds(int seconds);
  void AddTimerSeconds(int delta);
  void Tick(float deltaTime);
  void UpdateTimerView(bool changeVisual);
  void UpdateMultiplier(int multiplier, bool force);
  void UpdateStarsCount(int starsCount);
  void Dispose();

  engine::Tween ShowAll();
  engine::Tween HideAll();
  engine::Tween HideMultiplier();
  engine::Tween HideTimer();
  engine::Tween HideStars();
  // The win's flight of the remaining seconds; onStarEnded gets the running count of landed
  // seconds. Empty when less than one second is left.
  engine::Sequence MoveTime(std::function<void(int)> onStarEnded);
  // Stops the seconds' flights still in the air; their stars go back to the pool. Dispose does it too.
  void StopFlights();

  // Also told, after the callbacks given to Initialize.
  engine::Event<int> TimerChanged;
  engine::Event<> TimeEnd;

  StarsView* GetStarsView() const { return _parts.starsView; }
  int MaxMultiplier() const { return _maxMultiplier; }
  float MultiplierTimeout() const { return _multiplierTimeout; }
  float MultiplierDeltaTimeout() const { return _multiplierDeltaTimeout; }
  void SetMultiplierDeltaTimeout(float seconds) { _multiplierDeltaTimeout = seconds; }
  engine::Node* RectTransformSafe() { return &GetNode(); }
  float OffsetTop() const;

  bool IsTimerOn() const { return _isTimerOn; }
  bool IsInited() const { return _isInited; }
  float SecondsLeft() const { return _secondsLeft; }
  int LastSecondsLeft() const { return _lastSecondsLeft; }
  int TimerLevel() const { return _timerLevel; }
  bool IsFlashing() const { return static_cast<bool>(_timerEndTween); }
  bool IsMultiplierShowing() const { return _isMultiplierShowing; }
  const Parts& GetParts() const { return _parts; }

 private:
  static int BandOf(int seconds) { return seconds >= 31 ? 0 : seconds >= 11 ? 1 : seconds >= 6 ? 2 : 3; }
  void StopFlash();
  void TextColorTo(engine::Color color);
  void ReportSeconds();
  engine::Tween Fade(engine::CanvasGroup* group, float alpha, float duration);

  engine::TweenManager& _tweens;
  Parts _parts;
  std::function<void(int)> _onTimerChanged;
  std::function<void()> _onTimeEnd;
  bool _isTimerOn = false;
  bool _isInited = false;
  float _secondsLeft = -1;
  int _lastSecondsLeft = -1;
  int _timerLevel = 0;
  engine::Tween _timerEndTween;
  engine::Tween _textColorTween;
  bool _isMultiplierShowing = false;
  std::vector<std::shared_ptr<StarFlightGroup>> _flights;
  int _maxMultiplier = 4;
  float _multiplierTimeout = 4;
  float _multiplierDeltaTimeout = 1;
};
