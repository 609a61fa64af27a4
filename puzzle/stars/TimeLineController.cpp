/*
 * Turns a fraction of remaining time into two bar lengths and a count of lit marks, and flies
 * stars from the bar to a given point. SetValue passes the count to SetStarCount, which keeps it
 * in _stars; SpawnParticles and MoveStars read it from there, so until a count is set MoveStars
 * returns an empty sequence. MoveStars joins single flights from MoveStarsTo, whose path comes
 * from DOMove, and StopFlights removes the stars still on their way when the joined sequence is
 * killed.
 */
#include "puzzle/stars/TimeLineController.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/ui/NodeTweens.h"
#include "foundation/screen/TransformExtensions.h"

using namespace engine;

TimeLineController::TimeLineController(TweenManager& tweens, Parts parts)
    : _tweens(tweens), _parts(std::move(parts)) {
  if (_parts.particles) _parts.particles->GetNode().SetActive(false);
}

float TimeLineController::OffsetTop() const {
  const Node* p = GetNode().Parent();
  return p ? -p->AnchoredPosition().y : 0.0f;
}

void TimeLineController::SetValue(float percent) {
  float line1 = 0, line2 = 0;
  int stars = 0;
  if (percent > 0.25f) {
    stars = 2;
    line1 = 1;
    line2 = (percent - 0.25f) / 0.75f;
  } else if (percent > 0) {
    stars = 1;
    line1 = 4 * percent;
  }
  SetStarCount(stars);
  if (_parts.orangeLine1) TransformExtensions::SetAnchorMaxX(*_parts.orangeLine1, std::min(line1, 1.0f));
  if (_parts.orangeLine2) TransformExtensions::SetAnchorMaxX(*_parts.orangeLine2, std::min(line2, 1.0f));
}

void TimeLineController::SetStarCount(int starCount) {
  // A repeated count returns early, so frequent SetValue calls do not restart the fades. _stars
  // starts at -1, which lets even a first count of 0 through.
  if (starCount == _stars) return;
  if (_stars <= 0) {
    // From the first value or from none lit both marks are set explicitly.
    if (starCount >= 1)
      ShowStar(_parts.point2);
    else
      HideStar(_parts.point2);
    if (starCount >= 2)
      ShowStar(_parts.point3);
    else
      HideStar(_parts.point3);
  } else if (_stars == 1) {
    if (starCount >= 2)
      ShowStar(_parts.point3);
    else
      HideStar(_parts.point2);
  } else {  // 2
    HideStar(_parts.point3);
    if (starCount <= 0) HideStar(_parts.point2);
  }
  _stars = starCount;
}

Tween TimeLineController::ShowStar(CanvasGroup* star) {
  if (!star) return {};
  // A fade the other way may still be running on this mark; left alive, both would write its
  // alpha.
  _tweens.KillTarget(star->GetNode().Handle());
  return DOFade(_tweens, *star, 1, 0.4f).SetEase(Ease::OutElastic);
}

Tween TimeLineController::HideStar(CanvasGroup* star) {
  if (!star) return {};
  _tweens.KillTarget(star->GetNode().Handle());
  return DOFade(_tweens, *star, 0, 0.4f).SetEase(Ease::OutElastic);
}

void TimeLineController::SpawnParticles() {
  if (!_parts.particles) return;
  Node* at = _stars == 2 ? _parts.rightPoint : _parts.leftPoint;
  Node& p = _parts.particles->GetNode();
  if (at) p.SetPosition(at->Position());
  p.SetActive(true);
  _parts.particles->Play();
}

Tween TimeLineController::Show() {
  Sequence s = _tweens.CreateSequence();
  s.Append(DOAnchorPosY(_tweens, GetNode(), 0, _parts.duration).SetEase(Ease::OutCubic));
  return s;
}

Tween TimeLineController::Hide() {
  Sequence s = _tweens.CreateSequence();
  // The end point is OffsetTop() + 250, the same place HideFast sets; keep the two in step. With
  // the parent at y -80, OffsetTop() is 80 and the line ends at 330.
  s.Append(DOAnchorPosY(_tweens, GetNode(), OffsetTop() + PROGRESS_Y + 100, _parts.duration)
               .SetEase(Ease::InCubic));
  return s;
}

void TimeLineController::ShowFast() {
  GetNode().SetAnchoredPosition({0, 0});
}
void TimeLineController::HideFast() {
  GetNode().SetAnchoredPosition({0, OffsetTop() + 250});
}

Sequence TimeLineController::MoveStars(Vector3 positionTo, std::function<void()> endMoveStar) {
  Sequence all = _tweens.CreateSequence();
  all.SetTarget(GetNode().Handle());
  if (_stars < 0 || _parts.dots.empty()) return all;
  // Flights nested here are not told when the whole is stopped early; their stars go with it.
  all.OnKill([this, alive = GetNode().Handle()] {
    if (alive) StopFlights();
  });
  // Sends one star more than the lit count: 0 marks give one star, 2 give three. Starts are 0.1 s
  // apart, so three one-second flights last 1.2 s, and endMoveStar runs once per landed star.
  // Fewer dots than stars are reused in turn.
  for (int i = 0; i <= _stars; ++i) {
    Node* dot = _parts.dots[static_cast<size_t>(i) % _parts.dots.size()];
    Sequence one = MoveStarsTo(dot ? dot->Position() : GetNode().Position(), positionTo, endMoveStar);
    if (!one) continue;
    // MoveStarsTo returns only the sequence, so the star is found as the container's last child;
    // starTemplate has to append its node there.
    Node* star = _parts.tempStarsContainer
                     ? _parts.tempStarsContainer->Child(_parts.tempStarsContainer->ChildCount() - 1)
                     : nullptr;
    if (star) _flying.push_back({star, star->Handle()});
    all.Insert(0.1f * static_cast<float>(i), one);
  }
  return all;
}

Sequence TimeLineController::MoveStarsTo(Vector3 positionFrom, Vector3 positionTo,
                                         std::function<void()> startMoveEnd) {
  if (!_parts.starTemplate) return {};
  Node& parent = _parts.tempStarsContainer ? *_parts.tempStarsContainer : GetNode();
  Node* star = _parts.starTemplate(parent);
  if (!star) return {};
  star->SetActive(true);
  star->SetPosition(positionFrom);
  star->SetLocalScale({0, 0, 1});
  Sequence s = _tweens.CreateSequence();
  s.Append(DOMove(*star, positionTo, 1.0f).SetEase(Ease::InCubic));
  s.Join(DOScale(_tweens, *star, 1.2f, 0.3f).SetEase(Ease::OutQuart));
  if (Image* img = star->GetComponent<Image>())
    s.Insert(0.85f, DOFade(_tweens, *img, 0, 0.1f).SetEase(Ease::InQuart));
  s.OnComplete([star, cb = std::move(startMoveEnd)] {
    star->Destroy();
    if (cb) cb();
  });
  // A flight stopped early takes its star away too.
  const LifetimeHandle alive = star->Handle();
  // After a normal landing OnComplete has already destroyed the star, so the handle and
  // IsDestroying are checked to avoid a second Destroy.
  s.OnKill([star, alive] {
    if (alive.IsAlive() && !star->IsDestroying()) star->Destroy();
  });
  s.SetTarget(alive);
  return s;
}

void TimeLineController::StopFlights() {
  // The list is emptied before anything is destroyed, so a nested call finds nothing to do. Stars
  // that have already landed are skipped by their handles.
  auto flying = std::move(_flying);
  _flying.clear();
  for (auto& [star, alive] : flying)
    if (alive.IsAlive() && !star->IsDestroying()) star->Destroy();
}

Tween TimeLineController::DOMove(Node& obj, Vector3 to, float duration) {
  const Vector3 a = obj.Position();
  const float r = _random ? _random() : 0.0f;
  // The sideways bend is at most 5% of the distance, scaled by the curve: over 1000 units a draw
  // of 1 bends by 50 times the curve's value, and -1 bends the other way. With no random source
  // the path is straight.
  const Vector3 side = RotateZ90(to - a) * (0.05f * r);
  StarCurve curve = _parts.curve;
  return _tweens
      .Float(0, 1, duration,
             [&obj, a, to, side, curve](float t) {
               const float c = std::clamp(t, 0.0f, 1.0f);
               obj.SetPosition(a + (to - a) * c + side * (curve ? curve(t) : 0.0f));
             })
      .OnStart([&obj, a] { obj.SetPosition(a); })
      .SetTarget(obj.Handle());
}
