/*
 * Shows a star count and sends those stars flying to a target while the number runs down.
 * MoveStarsTo splits the count into flights, puts them on one sequence and records their stars in
 * a group. That group is held by both the sequence's kill callback and _flights, so the stars can
 * be returned through either one.
 */
#include "puzzle/stars/StarsView.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/ui/NodeTweens.h"
#include "puzzle/stars/StarElement.h"
#include "puzzle/stars/StarFlights.h"

using namespace engine;

StarsView::StarsView(TweenManager& tweens, Parts parts) : _tweens(tweens), _parts(parts) {
  ResetView();
}

void StarsView::UpdateCount(int starsCount) {
  _count = starsCount;
  UpdateText();
}

void StarsView::Add(int count) {
  _count += count;
  UpdateText();
}

void StarsView::UpdateText() {
  if (_parts.starCountText) _parts.starCountText->SetText(std::to_string(_count));
}

// The list is moved out first, so the loop is not disturbed if returning stars leads to a change
// of _flights.
void StarsView::StopFlights() {
  auto groups = std::move(_flights);
  _flights.clear();
  for (auto& g : groups) g->ReturnAll();
}

void StarsView::ResetView() {
  StopFlights();
  OverrideCanvas(false, 0);
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(0);
}

void StarsView::OverrideCanvas(bool enable, int sortingOrder) {
  if (!_parts.canvas) return;
  _parts.canvas->SetOverrideSorting(enable);
  _parts.canvas->SetSortingOrder(sortingOrder);
}

void StarsView::ShowFast() {
  if (_parts.canvasGroup) _parts.canvasGroup->SetAlpha(1);
}

Tween StarsView::DOFadeTween(float value, float duration) {
  if (!_parts.canvasGroup) return {};
  return DOFade(_tweens, *_parts.canvasGroup, value, duration);
}

// For 0 to 25, three stars go per flight: 9 flights, 2 / 25 = 0.08 seconds apart, the last
// starting at 0.64.
Sequence StarsView::MoveStarsTo(std::function<void(int)> onStarMoved, Vector3 positionTo, int starCountStart,
                                int starCountEnd) {
  const StarFlightPlan plan = StarFlightPlan::For(starCountEnd - starCountStart);
  _count = plan.count;
  UpdateText();
  Sequence all = _tweens.CreateSequence();
  all.SetTarget(GetNode().Handle());
  if (plan.count <= 0) return all;
  Node& parent = _parts.tempStarsContainer ? *_parts.tempStarsContainer : GetNode();
  const Vector3 from = _parts.startPoint ? _parts.startPoint->Position() : GetNode().Position();
  auto landed = std::make_shared<int>(0);
  auto group = std::make_shared<StarFlightGroup>();
  _flights.push_back(group);
  all.OnKill([group] { group->ReturnAll(); });
  const LifetimeHandle alive = GetNode().Handle();
  for (int i = 0; i < plan.Flights(); ++i) {
    Sequence flight = StarElement::CreateMoveTo(
        parent, from, positionTo, 1.0f,
        [this, alive, k = plan.perFlight] {
          if (!alive.IsAlive()) return;
          // The ninth flight has one star left but still subtracts 3, hence the floor at 0; the
          // running total below is capped at 25 for the same reason.
          _count = std::max(0, _count - k);
          UpdateText();
        },
        [landed, plan, starCountStart, onStarMoved] {
          *landed = std::min(plan.count, *landed + plan.perFlight);
          if (onStarMoved) onStarMoved(*landed + starCountStart);
        },
        group.get());
    // An empty flight is skipped, yet the others keep their start times.
    if (flight) all.Insert(plan.spacing * static_cast<float>(i), flight);
  }
  return all;
}
