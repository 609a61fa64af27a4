/*
 * Passes show and hide requests to the tab's page and drives the highlight from the active state.
 * Initialize puts the page in its starting state without animation, while SetActive changes only
 * the flag and the highlight, so the page's transition has to be run separately through Show or
 * Hide.
 */
#include "shell/tabs/ViewTabs.h"

#include "engine/ui/Node.h"

namespace TabSystemCore {

engine::Tween AViewTab::Show() {
  // Without a page the caller still receives a tween, so it needs no null check of its own.
  return _pageAnimator ? _pageAnimator->Show() : _tweens.CreateSequence();
}
engine::Tween AViewTab::Hide() {
  return _pageAnimator ? _pageAnimator->Hide() : _tweens.CreateSequence();
}
engine::Tween AViewTab::Show(Side side) {
  return _pageAnimator ? _pageAnimator->Show(side) : _tweens.CreateSequence();
}
engine::Tween AViewTab::Hide(Side side) {
  return _pageAnimator ? _pageAnimator->Hide(side) : _tweens.CreateSequence();
}

void AViewTab::Initialize(bool active) {
  Highlight(active);
  if (!_pageAnimator) return;
  if (active) {
    _pageAnimator->ShowFast();
  } else {
    _pageAnimator->HideFast();
  }
}

void AViewTab::SetActive(bool active) {
  _active = active;
  Highlight(active);
}

void TabPage::SetParts(const Parts& parts) {
  _parts = parts;
  _pageAnimator = parts.monoPageAnimator;
}

void TabPage::SetActiveBadge(bool active) {
  if (_parts.badge) _parts.badge->SetActive(active);
}

void TabPage::Highlight(bool highlight) {
  if (_parts.colorGraphic) _parts.colorGraphic->SetColor(highlight ? _activeColor : _deactiveColor);
  if (_parts.icon) _parts.icon->SetSprite(highlight ? _parts.activeIcon : _parts.deactiveIcon);
}

}  // namespace TabSystemCore
