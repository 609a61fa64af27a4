/*
 * Slides the menu's bottom panel and settings button in and out, animated or at once, with the
 * canvas, music and theme switched along with them. The animated ways return a sequence tied to
 * this node; parts left null are skipped.
 */
#include "shell/menu/MenuViewAnimator.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "level/themes/HUDController.h"

using namespace engine;

float MenuViewAnimator::PanelHiddenY() const {
  // A panel 200 high hides at -(33 + 200) = -233; without a panel the result is -33.
  return -(PanelHiddenMargin + (_parts.bottomPanel ? _parts.bottomPanel->RectSize().y : 0));
}

Tween MenuViewAnimator::Show() {
  // Raised as Show is called, before the returned sequence plays; the canvas goes on in the
  // sequence's first step.
  OnMenuViewShow();
  AudioManager::StopAllBackgroundMusic();
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendCallback([this] {
    if (_parts.canvas) _parts.canvas->SetEnabled(true);
    AudioManager::PlayMenuMusic();
    HUDController::UpdateView();
  });
  if (_parts.bottomPanel)
    s.Append(DOAnchorPosY(_tweens, *_parts.bottomPanel, 0, _parts.duration).SetEase(Ease::OutCubic));
  // Joined, not appended, so the button slides along with the panel instead of after it.
  if (_parts.settingsButton)
    s.Join(DOAnchorPosX(_tweens, *_parts.settingsButton, -_parts.topButtonPosX, _parts.duration)
               .SetEase(Ease::OutCubic));
  return s;
}

Tween MenuViewAnimator::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_parts.bottomPanel)
    s.Append(
        DOAnchorPosY(_tweens, *_parts.bottomPanel, PanelHiddenY(), _parts.duration).SetEase(Ease::InCubic));
  if (_parts.settingsButton)
    s.Join(DOAnchorPosX(_tweens, *_parts.settingsButton, _parts.topButtonPosX, _parts.duration)
               .SetEase(Ease::InCubic));
  // The canvas goes off last, otherwise the slide out would not be seen.
  s.AppendCallback([this] {
    if (_parts.canvas) _parts.canvas->SetEnabled(false);
  });
  return s;
}

void MenuViewAnimator::ShowFast() {
  if (_parts.bottomPanel) _parts.bottomPanel->SetAnchoredPosition({0, 0});
  if (_parts.settingsButton) _parts.settingsButton->SetAnchoredPosition({-_parts.topButtonPosX, 0});
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
  OnMenuViewShow();
  HUDController::UpdateView();
  AudioManager::StartPlayBackgroundMusic();
  AudioManager::PlayMenuMusic();
}

void MenuViewAnimator::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
  if (_parts.bottomPanel) _parts.bottomPanel->SetAnchoredPosition({0, PanelHiddenY()});
  // Further out than the animated hide: its width beyond the inset.
  if (_parts.settingsButton)
    _parts.settingsButton->SetAnchoredPosition(
        {_parts.settingsButton->RectSize().x + _parts.topButtonPosX, 0});
}
