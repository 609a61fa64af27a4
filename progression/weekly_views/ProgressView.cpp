/*
 * Turns a star count into a fraction from 0 to 1 and draws it as a bar of two halves with circles
 * at 0, 0.5 and 1, either at once or animated. The plain setters write anchors, alphas and scales
 * directly. For the animated path, PrepareForAnimation puts the view in its hidden start state,
 * SetProgressValueTween fades and slides it in, and a routine then fills the lines and starts each
 * circle's tween as the fill reaches it. Tween callbacks and the routine can outlast the
 * controller, so both test a lifetime handle that the destructor ends.
 */
#include "progression/weekly_views/ProgressView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/ui/NodeTweens.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

namespace {

// A whole number, or 0 for anything else (never throws).
int ParsePart(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters reject the whole part, so "12x" gives 0 and not 12; a number too large for
  // int also gives 0.
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

void SetAlpha(Graphic* g, float alpha) {
  if (g) g->SetColor(g->GetColor().WithAlpha(alpha));
}

void SetScale(Graphic* g, float scale) {
  if (g) g->GetNode().SetLocalScale({scale, scale, 1});
}

}  // namespace

ProgressViewController::ProgressViewController(ProgressView& view, float animationDuration, TweenManager& tweens,
                                               RoutineHost& routines)
    : _view(view), _duration(animationDuration), _tweens(tweens), _routines(routines) {}

ProgressViewController::~ProgressViewController() { _life.End(); }

float ProgressViewController::GetPercent(int count) {
  return GetPercent(count, RemoteConfigManager::GetString(RemoteKey::challenge_cups));
}

// Each half of the bar covers the gap between two thresholds, whatever its size. With "10,20,30",
// 15 stars give 5/10/2 = 0.25 and 25 stars give 0.5 + 5/10/2 = 0.75. Parts after the third are
// ignored.
float ProgressViewController::GetPercent(int count, const std::string& thresholds) {
  std::vector<int> parts;
  std::string_view rest = thresholds;
  while (parts.size() < 3) {
    const size_t comma = rest.find(',');
    parts.push_back(ParsePart(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  while (parts.size() < 3) parts.push_back(0);
  const int a = parts[0], b = parts[1], c = parts[2];
  // Capping at the last threshold keeps the result from passing 1.
  const int n = std::min(count, c);
  // A count equal to the first threshold still gives 0, so the left circle, which needs a value
  // above 0, lights one star later.
  if (n <= a) return 0.0f;
  // Reached only with a < n <= b (so b > a) or b < n <= c (so c > b): no division by zero.
  if (n <= b) return static_cast<float>(n - a) / static_cast<float>(b - a) / 2.0f;
  return 0.5f + static_cast<float>(n - b) / static_cast<float>(c - b) / 2.0f;
}

void ProgressViewController::SetProgressValue(float value) {
  SetProgressValueLine(value);
  SetProgressValueCircles(value);
}

// Splits the value over the two lines: 0.25 fills the left to 0.5 and leaves the right at 0, while
// 0.75 fills the left fully and the right to 0.5.
void ProgressViewController::SetProgressValueLine(float value) {
  SetLeftLinePercent(std::min(value, 0.5f) * 2.0f);
  SetRightLinePercent(std::max(value - 0.5f, 0.0f) * 2.0f);
}

namespace {
// The plain line starts where the highlighted one ends, so both meet at p, and the position marker
// is pinned to the same point. Only the x anchors change.
void SetLinePercent(Node* line, Node* high, Node* position, float p) {
  if (line) line->SetAnchorMin({p, line->AnchorMin().y});
  if (high) high->SetAnchorMax({p, high->AnchorMax().y});
  if (position) position->SetAnchors({p, position->AnchorMin().y}, {p, position->AnchorMax().y});
}
}  // namespace

void ProgressViewController::SetLeftLinePercent(float p) {
  SetLinePercent(_view.LeftLine, _view.LeftLineHigh, _view.LeftValuePosition, p);
}

void ProgressViewController::SetRightLinePercent(float p) {
  SetLinePercent(_view.RightLine, _view.RightLineHigh, _view.RightValuePosition, p);
}

void ProgressViewController::SetProgressValueCircles(float value) {
  SetActiveLeftCircle(value > 0);
  SetActiveMiddleCircle(value >= 0.5f);
  SetActiveRightCircle(value >= 1.0f);
}

// The left highlight is shown by scale, unlike the other two, which use alpha; CircleTween follows
// the same split through scaleHigh.
void ProgressViewController::SetActiveLeftCircle(bool active) {
  SetScale(_view.LeftCircleHigh, active ? 1.0f : 0.0f);
  SetAlpha(_view.LeftCircle, active ? 0.0f : 1.0f);
}

void ProgressViewController::SetActiveMiddleCircle(bool active) {
  SetAlpha(_view.MiddleCircle, active ? 0.0f : 1.0f);
  SetAlpha(_view.MiddleCircleHigh, active ? 1.0f : 0.0f);
  SetAlpha(_view.MiddleIcon, active ? 1.0f : 0.0f);
}

void ProgressViewController::SetActiveRightCircle(bool active) {
  SetAlpha(_view.RightCircle, active ? 0.0f : 1.0f);
  SetAlpha(_view.RightCircleHigh, active ? 1.0f : 0.0f);
  SetAlpha(_view.RightIcon, active ? 1.0f : 0.0f);
}

Tween ProgressViewController::CircleTween(Graphic* plain, Graphic* high, Graphic* icon, bool active, bool scaleHigh) {
  Sequence s = _tweens.CreateSequence();
  if (plain) s.Join(DOFade(_tweens, *plain, active ? 0.0f : 1.0f, _duration));
  if (high) {
    if (scaleHigh) {
      Tween scale = DOScale(_tweens, high->GetNode(), active ? 1.0f : 0.0f, _duration);
      // The overshoot is used only for growing; shrinking to 0 keeps the default ease.
      if (active) scale.SetEase(Ease::OutBack);
      s.Join(scale);
    } else {
      s.Join(DOFade(_tweens, *high, active ? 1.0f : 0.0f, _duration));
    }
  }
  if (icon) s.Join(DOFade(_tweens, *icon, active ? 1.0f : 0.0f, _duration));
  if (plain) s.SetTarget(plain->GetNode().Handle());
  return s;
}

Tween ProgressViewController::SetActiveLeftCircleTween(bool active) {
  ++_lights[0];
  return CircleTween(_view.LeftCircle, _view.LeftCircleHigh, nullptr, active, true);
}

Tween ProgressViewController::SetActiveMiddleCircleTween(bool active) {
  ++_lights[1];
  return CircleTween(_view.MiddleCircle, _view.MiddleCircleHigh, _view.MiddleIcon, active, false);
}

Tween ProgressViewController::SetActiveRightCircleTween(bool active) {
  ++_lights[2];
  return CircleTween(_view.RightCircle, _view.RightCircleHigh, _view.RightIcon, active, false);
}

// Moves the count label over the current value, in x only. At 0, 0.5 and 1 it takes the circle's
// own position; in between it follows a line's marker, so the lines must already be set to the
// same value.
void ProgressViewController::ResetValuePos(float value) {
  if (!_view.Value) return;
  const Node* point = nullptr;
  if (value < 0.001f)
    point = _view.LeftCircle ? _view.LeftCircle->NodePtr() : nullptr;
  else if (value > 0.999f)
    point = _view.RightCircle ? _view.RightCircle->NodePtr() : nullptr;
  else if (std::fabs(value - 0.5f) < 0.001f)
    point = _view.MiddleCircle ? _view.MiddleCircle->NodePtr() : nullptr;
  else
    point = value < 0.5f ? _view.LeftValuePosition : _view.RightValuePosition;
  if (!point) return;
  Vector3 p = _view.Value->Position();
  p.x = point->Position().x;
  _view.Value->SetPosition(p);
}

void ProgressViewController::SetValueCount(int starCount) {
  if (_view.ValueText) _view.ValueText->SetText(starCount == 0 ? std::string() : std::to_string(starCount));
}

// Sets the start state that SetProgressValueTween animates away from: transparent, 67 units low,
// bar empty, count label invisible and three times its size. Call it first, since the fill lights
// circles but never turns one off.
void ProgressViewController::PrepareForAnimation() {
  if (_view.ProgressCanvasGroup) _view.ProgressCanvasGroup->SetAlpha(0);
  SetProgressValue(0.0f);
  SetAlpha(_view.ValueText, 0);
  if (_view.Value) _view.Value->SetLocalScale({3, 3, 1});
  if (_view.ProgressGroupRect) {
    const Vector2 p = _view.ProgressGroupRect->AnchoredPosition();
    _view.ProgressGroupRect->SetAnchoredPosition({p.x, -67});
  }
}

Sequence ProgressViewController::SetProgressValueTween() {
  Sequence s = _tweens.CreateSequence();
  if (_view.ProgressCanvasGroup) s.Append(DOFade(_tweens, *_view.ProgressCanvasGroup, 1, _duration));
  if (_view.ProgressGroupRect) s.Join(DOAnchorPosY(_tweens, *_view.ProgressGroupRect, 0, _duration));
  s.Append(AnimationOfSet(_starCount));
  return s;
}

Sequence ProgressViewController::AnimationOfSet(int starCount) {
  Sequence s = _tweens.CreateSequence();
  const LifetimeHandle life = _life.Handle();
  s.AppendCallback([this, life, starCount] {
    // The handle is tested before any member is touched, because the sequence may reach this
    // callback after the controller is gone.
    if (life) AnimationOfSetAsync(_duration, starCount, FillEase::OutCubic);
  });
  if (_view.Value) s.Append(DOScale(_tweens, *_view.Value, 1.0f, _duration).SetEase(Ease::OutBack));
  if (_view.ValueText) s.Join(DOFade(_tweens, *_view.ValueText, 1, _duration));
  // The fill runs beside this sequence, not inside it. A circle lit at the end of the fill needs
  // another _duration for its own tween, and this interval covers it: with 0.2 s, the fill ends
  // near 0.2 and the circle near 0.4.
  s.AppendInterval(_duration);
  return s;
}

void ProgressViewController::AnimationOfSetAsync(float duration, int starCount, FillEase ease) {
  _routines.Start(Fill(duration, starCount, ease, _life.Handle()));
}

Routine ProgressViewController::Fill(float duration, int starCount, FillEase ease, LifetimeHandle life) {
  const float target = GetPercent(starCount);
  // One flag per circle, so that its tween starts once and not again on every later frame.
  bool pending[3] = {true, true, true};
  auto step = [this, &pending](float v) {
    ++_fillSteps;
    SetProgressValueLine(v);
    if (pending[0] && v > 0) {
      pending[0] = false;
      SetActiveLeftCircleTween(true);
    }
    if (pending[1] && v >= 0.5f) {
      pending[1] = false;
      SetActiveMiddleCircleTween(true);
    }
    if (pending[2] && v >= 1.0f) {
      pending[2] = false;
      SetActiveRightCircleTween(true);
    }
  };
  float t = 0;
  while (t < 1) {
    // The eased curve runs fast first and slows down: at t = 0.5 it is already at 0.75 of the
    // target.
    const float eased = ease == FillEase::OutCubic ? 1.0f - (1.0f - t) * (1.0f - t) : t;
    step(eased * target);
    // One step a frame: a frame of no length moves nothing and waits for the next one.
    co_await NextFrame();
    // The controller may have been destroyed during the wait, so this test must come before the
    // clock or any other member is used. The handle is a by-value parameter and lives in the
    // routine itself.
    if (!life) co_return;
    const double dt = _routines.Clock().DeltaTime();
    // A duration of 0 or less finishes after a single frame and avoids the division.
    t += duration > 0 ? static_cast<float>(dt / duration) : 1.0f;
  }
  // The loop ends without drawing t = 1, so this step lands on the exact target; with a target of
  // 1 it is what lights the right circle.
  step(target);
}
