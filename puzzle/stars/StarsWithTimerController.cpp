/*
 * Runs the countdown of the timer mode, its warning colours, the combo multiplier's bar and the
 * flight that turns leftover seconds into stars. Initialize reads the combo settings and starts
 * the clock; Tick then lowers the exact time in _secondsLeft and reports when the whole second in
 * _lastSecondsLeft changes. Every change of the shown second goes through UpdateTimerView, which
 * picks a colour band and starts or stops the flash. Dispose brings the clock, colours and flights
 * back to rest.
 */
#include "puzzle/stars/StarsWithTimerController.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/stars/StarFlights.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

StarsWithTimerController::StarsWithTimerController(TweenManager& tweens, Parts parts)
    : _tweens(tweens), _parts(parts) {}

// The parent's anchored y with its sign turned: a parent at y = -120 gives 120, and no parent
// gives 0.
float StarsWithTimerController::OffsetTop() const {
  const Node* p = GetNode().Parent();
  return p ? -p->AnchoredPosition().y : 0.0f;
}

void StarsWithTimerController::Initialize(int timerSeconds, int starsCount,
                                          std::function<void(int)> onTimerChanged,
                                          std::function<void()> onTimerEnd) {
  // The callbacks are stored first because SetTimerSeconds below already reports the starting
  // value. _isInited is set last, so Tick does nothing until the setup is complete.
  _onTimerChanged = std::move(onTimerChanged);
  _onTimeEnd = std::move(onTimerEnd);
  _maxMultiplier = RemoteConfigManager::GetInt(RemoteKey::alt_stars_combo_max);
  _multiplierTimeout = RemoteConfigManager::GetFloat(RemoteKey::alt_stars_combo_time);
  // A maximum of 0 from the server would make every step endless; one step then spans the time.
  _multiplierDeltaTimeout = _multiplierTimeout / static_cast<float>(std::max(_maxMultiplier, 1));
  SetTimerSeconds(timerSeconds);
  UpdateMultiplier(1, true);
  UpdateStarsCount(starsCount);
  _isInited = true;
}

void StarsWithTimerController::ReportSeconds() {
  if (_onTimerChanged) _onTimerChanged(_lastSecondsLeft);
  TimerChanged(_lastSecondsLeft);
}

// Sets the exact and the whole time to the same value, reports it at once even if unchanged, and
// switches the clock on again if it had run out.
void StarsWithTimerController::SetTimerSeconds(int seconds) {
  _secondsLeft = static_cast<float>(seconds);
  _lastSecondsLeft = seconds;
  ReportSeconds();
  _isTimerOn = true;
  UpdateTimerView(true);
}

void StarsWithTimerController::AddTimerSeconds(int delta) {
  // Counts from the whole second, so a fraction is dropped: 12.3 seconds left plus 5 gives 17.
  SetTimerSeconds(_lastSecondsLeft + delta);
}

void StarsWithTimerController::Tick(float deltaTime) {
  if (!_isTimerOn || !_isInited) return;
  _secondsLeft -= deltaTime;
  // From 10, a first frame of 0.02 leaves 9.98, so 9 is shown at once; nothing more happens until
  // the time falls below 9.
  if (!(_secondsLeft < static_cast<float>(_lastSecondsLeft))) return;
  // Whole seconds are cut toward zero, so the last second and the moment the time runs out both
  // read 0: that value is reported (and drawn) once, when the display first shows it. A long
  // frame past the end still reports 0, never a negative second (it is stored as the level's
  // remaining time and counts as stars).
  const int whole = std::max(0, static_cast<int>(std::trunc(_secondsLeft)));
  if (whole != _lastSecondsLeft) {
    _lastSecondsLeft = whole;
    ReportSeconds();
    UpdateTimerView(true);
  }
  if (_secondsLeft <= 0) {
    // Switched off before the callback, so that a callback which adds seconds can switch the clock
    // on again and have it stay on.
    _isTimerOn = false;
    if (_onTimeEnd) _onTimeEnd();
    TimeEnd();
  }
}

// The handle is cleared as well as killed, because UpdateTimerView starts a flash only when it is
// empty. The colour is reset since a kill can leave it halfway.
void StarsWithTimerController::StopFlash() {
  _timerEndTween.Kill();
  _timerEndTween = {};
  if (_parts.timerBackground) _parts.timerBackground->SetColor(_parts.timerColorDefault);
}

// The running fade is killed first, or two tweens would write the same text colour.
void StarsWithTimerController::TextColorTo(Color color) {
  _textColorTween.Kill();
  if (_parts.timerText) _textColorTween = DOColor(_tweens, *_parts.timerText, color, 0.2f);
}

void StarsWithTimerController::UpdateTimerView(bool changeVisual) {
  // Dispose leaves -1 here, which must read as 00:00. Minutes don't roll over into hours: 3661
  // seconds show as 61:01.
  const int s = std::max(_lastSecondsLeft, 0);
  if (_parts.timerText) _parts.timerText->SetText(Format("{0:D2}:{1:D2}", s / 60, s % 60));
  if (!changeVisual) return;
  const int band = BandOf(_lastSecondsLeft);
  // Colours change only on entering a band, so the fades aren't restarted each second.
  if (band == _timerLevel) return;
  _timerLevel = band;
  // The flash belongs to the last band only: every other band stops it, and the last band never
  // starts a second one over a running flash.
  if (band != 3) StopFlash();
  switch (band) {
    case 0:
      TextColorTo(_parts.timerColorDefault);
      break;
    case 1:
      TextColorTo(_parts.timerColorMedium);
      break;
    case 2:
      TextColorTo(_parts.timerColorHard);
      break;
    default:
      TextColorTo(_parts.timerColorHard);
      if (_parts.timerBackground && !_timerEndTween) {
        _timerEndTween = DOColor(_tweens, *_parts.timerBackground, _parts.timerBgColorTween, 0.4f)
                             .SetLoops(-1, LoopType::Yoyo);
      }
      break;
  }
}

// The badge shows from x2 on. Going from x2 to x3 without `force` changes just the text and lets
// the bar run on; `force` applies the fade, and for a shown badge the full bar, even when the
// visibility stays the same.
void StarsWithTimerController::UpdateMultiplier(int multiplier, bool force) {
  if (_parts.multiplierText) _parts.multiplierText->SetText(Format("x{0}", multiplier));
  const bool shown = multiplier >= 2;
  if (shown == _isMultiplierShowing && !force) return;
  if (!shown) {
    Fade(_parts.multiplierContainer, 0, 0.2f);
    _isMultiplierShowing = false;
    return;
  }
  Node* bar = _parts.multiplierProgress;
  if (bar) {
    // The bar must be full again before the new tween, which reads its starting width from the
    // bar.
    bar->SetSizeDelta({_parts.multiplierWidth, bar->SizeDelta().y});
    _tweens.KillTarget(bar->Handle());
  }
  // Stops a fade-out still running on the container, which would work against the fade-in.
  if (_parts.multiplierContainer) _tweens.KillTarget(_parts.multiplierContainer->GetNode().Handle());
  Fade(_parts.multiplierContainer, 1, 0.1f);
  if (bar) {
    // Drains the bar evenly to 0 over one step more than the maximum: with steps of 2 seconds and
    // a maximum of 5, 12 seconds.
    _tweens
        .To<float>([bar] { return bar->SizeDelta().x; },
                   [bar](float w) {
                     bar->SetSizeDelta({w, bar->SizeDelta().y});
                   },
                   0.0f, _multiplierDeltaTimeout * static_cast<float>(_maxMultiplier + 1))
        .SetEase(Ease::Linear)
        .SetTarget(bar->Handle());
  }
  _isMultiplierShowing = true;
}

void StarsWithTimerController::UpdateStarsCount(int starsCount) {
  if (_parts.starsView) _parts.starsView->UpdateCount(starsCount);
}

void StarsWithTimerController::StopFlights() {
  auto groups = std::move(_flights);
  _flights.clear();
  for (auto& g : groups) g->ReturnAll();
}

void StarsWithTimerController::Dispose() {
  StopFlights();
  if (_parts.starsView) _parts.starsView->ResetView();
  if (_parts.timerGroup) _parts.timerGroup->SetAlpha(0);
  if (_parts.multiplierContainer) _parts.multiplierContainer->SetAlpha(0);
  StopFlash();
  _textColorTween.Kill();
  // The default colour has to go with the band 0 set below: the next update in band 0 returns
  // early and would not restore it.
  if (_parts.timerText) _parts.timerText->SetColor(_parts.timerColorDefault);
  _isTimerOn = false;
  // A negative time also makes a later MoveTime return an empty sequence.
  _secondsLeft = -1;
  _lastSecondsLeft = -1;
  _timerLevel = 0;
}

// A missing group gives an empty tween, so ShowAll and HideAll can join panels that aren't there.
Tween StarsWithTimerController::Fade(CanvasGroup* group, float alpha, float duration) {
  if (!group) return {};
  return DOFade(_tweens, *group, alpha, duration);
}

// Leaves the multiplier out, as UpdateMultiplier decides when that is visible; HideAll does
// include it.
Tween StarsWithTimerController::ShowAll() {
  Sequence s = _tweens.CreateSequence();
  s.Join(Fade(_parts.starsView ? _parts.starsView->Group() : nullptr, 1, 0.2f));
  s.Join(Fade(_parts.timerGroup, 1, 0.2f));
  return s;
}

Tween StarsWithTimerController::HideAll() {
  Sequence s = _tweens.CreateSequence();
  s.Join(Fade(_parts.starsView ? _parts.starsView->Group() : nullptr, 0, 0.2f));
  s.Join(Fade(_parts.timerGroup, 0, 0.2f));
  s.Join(Fade(_parts.multiplierContainer, 0, 0.2f));
  return s;
}

Tween StarsWithTimerController::HideMultiplier() {
  return Fade(_parts.multiplierContainer, 0, 0.2f);
}
Tween StarsWithTimerController::HideTimer() {
  return Fade(_parts.timerGroup, 0, 0.2f);
}
Tween StarsWithTimerController::HideStars() {
  return Fade(_parts.starsView ? _parts.starsView->Group() : nullptr, 0, 0.2f);
}

Sequence StarsWithTimerController::MoveTime(std::function<void(int)> onStarEnded) {
  // 47.6 seconds count as 47: 16 flights of up to 3, at the shortest spacing of 0.05 seconds, so
  // the last one starts at 0.75.
  const StarFlightPlan plan = StarFlightPlan::For(static_cast<int>(std::trunc(_secondsLeft)));
  Sequence all = _tweens.CreateSequence();
  all.SetTarget(GetNode().Handle());
  if (plan.count <= 0) return all;
  const Vector3 start = _parts.timerStarStart ? _parts.timerStarStart->Position() : GetNode().Position();
  const Vector3 end = _parts.timerStarEnd ? _parts.timerStarEnd->Position() : GetNode().Position();
  // Sideways by half the distance, to the right of the flight's direction: a path of (200, 0)
  // gives (0, -100).
  const Vector3 arc = RotateZ90(end - start) * -0.5f;
  auto landed = std::make_shared<int>(0);
  auto group = std::make_shared<StarFlightGroup>();
  _flights.push_back(group);
  all.OnKill([group] { group->ReturnAll(); });
  const LifetimeHandle alive = GetNode().Handle();
  for (int i = 0; i < plan.Flights(); ++i) {
    Sequence flight = StarElement::CreateMoveTo(
        GetNode(), start, end, 1.0f, arc,
        [this, alive, k = plan.perFlight] {
          if (!alive.IsAlive()) return;
          // Lowers only the shown second. The `false` below keeps the colours still, or the text
          // would run through the warning bands as it counts down.
          _lastSecondsLeft = std::max(0, _lastSecondsLeft - k);
          UpdateTimerView(false);
        },
        [landed, plan, onStarEnded] {
          *landed = std::min(plan.count, *landed + plan.perFlight);
          if (onStarEnded) onStarEnded(*landed);
        },
        group.get());
    if (flight) all.Insert(plan.spacing * static_cast<float>(i), flight);
  }
  return all;
}
