/*
 * Builds the sequences that slide a page in and out, and places it at once where no animation is
 * wanted.
 */
#include "shell/menu/SlidingPage.h"

#include "engine/ui/NodeTweens.h"

using namespace engine;

Sequence ASlidingPage::SlideIn(Side side, std::function<void()> placed) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // Runs when the sequence reaches it, not when it is built: a page appended after another page's
  // hide stays dark until its turn.
  s.AppendCallback([this, side, placed = std::move(placed)] {
    SetCanvas(true);
    if (_view.fullView) _view.fullView->SetAnchoredPosition({OffScreenX(side), 0});
    if (placed) placed();
  });
  if (_view.fullView)
    s.Join(DOAnchorPosX(_tweens, *_view.fullView, 0, _view.duration).SetEase(Ease::OutCubic));
  return s;
}

Sequence ASlidingPage::SlideOut(Side side) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_view.fullView)
    s.Append(DOAnchorPosX(_tweens, *_view.fullView, OffScreenX(side), _view.duration).SetEase(Ease::InCubic));
  s.AppendCallback([this] { SetCanvas(false); });
  return s;
}

void ASlidingPage::PlaceShown() {
  SetCanvas(true);
  if (_view.fullView) _view.fullView->SetAnchoredPosition({0, 0});
}

// Parked at the left whatever side comes next, since SlideIn places the view again before it
// moves.
void ASlidingPage::PlaceHidden() {
  SetCanvas(false);
  if (_view.fullView) _view.fullView->SetAnchoredPosition({-Width(), 0});
}
