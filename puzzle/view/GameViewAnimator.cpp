/*
 * Brings the game screen in and out by switching its canvases and sliding the two top buttons,
 * with panels, tutorial and music handled alongside. Show and Hide return sequences tied to this
 * node, while the fast variants set the end state directly. IsShown turns true as Show starts to
 * play and false only when Hide has finished.
 */
#include "puzzle/view/GameViewAnimator.h"

#include "foundation/device/audio/AudioManager.h"
#include "foundation/screen/TransformExtensions.h"

using namespace engine;

void GameViewAnimator::SetCanvases(bool enabled) {
  if (_parts.canvas) _parts.canvas->SetEnabled(enabled);
  if (_parts.canvasUI) _parts.canvasUI->SetEnabled(enabled);
}

Tween GameViewAnimator::MoveButtonX(Node* button, float x, Ease ease) {
  return _tweens
      .To<float>([button] { return button->AnchoredPosition().x; },
                 [button](float v) { TransformExtensions::SetAnchorPositionX(*button, v); }, x,
                 _parts.duration)
      .SetEase(ease)
      .SetTarget(button->Handle());
}

Tween GameViewAnimator::Show() {
  OnGameViewShow();
  AudioManager::StopAllBackgroundMusic();
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // Comes first so that the joined slides start with the canvases already on.
  s.AppendCallback([this] {
    SetCanvases(true);
    IsShown = true;
    PlayMusic();
  });
  // The two buttons mirror each other: with topButtonPosX at 100, settings rests at -100 and hides
  // at 100, home the other way round.
  if (_parts.settingsButton)
    s.Join(MoveButtonX(_parts.settingsButton, -_parts.topButtonPosX, Ease::OutCubic));
  if (_parts.homeButton) s.Join(MoveButtonX(_parts.homeButton, _parts.topButtonPosX, Ease::OutCubic));
  return s;
}

Tween GameViewAnimator::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendCallback([this] { _gameManager.HideTutorial(); });
  if (_parts.settingsButton) s.Join(MoveButtonX(_parts.settingsButton, _parts.topButtonPosX, Ease::InCubic));
  if (_parts.homeButton) s.Join(MoveButtonX(_parts.homeButton, -_parts.topButtonPosX, Ease::InCubic));
  // The panels are asked to hide while the sequence is being built; their tween is joined only if
  // it is active.
  if (Tween panels = _gameManager.HideAllPanels(); panels.IsActive()) s.Join(panels);
  // Appended, not joined, so the canvases stay on until the slides are over.
  s.AppendCallback([this] {
    SetCanvases(false);
    IsShown = false;
  });
  return s;
}

void GameViewAnimator::ShowFast() {
  OnGameViewShow();
  if (_parts.settingsButton) _parts.settingsButton->SetAnchoredPosition({-_parts.topButtonPosX, 0});
  if (_parts.homeButton) _parts.homeButton->SetAnchoredPosition({_parts.topButtonPosX, 0});
  SetCanvases(true);
  _gameManager.ShowAllPanels();
  PlayMusic();
  IsShown = true;
}

void GameViewAnimator::HideFast() {
  SetCanvases(false);
  if (_parts.settingsButton) _parts.settingsButton->SetAnchoredPosition({_parts.topButtonPosX, 0});
  if (_parts.homeButton) _parts.homeButton->SetAnchoredPosition({-_parts.topButtonPosX, 0});
  _gameManager.HideAllPanelsFast();
  _gameManager.HideTutorial();
  IsShown = false;
}

void GameViewAnimator::PlayMusic() {
  if (_gameManager.IsNewGame()) {
    AudioManager::PlayGameMusic();
  } else {
    AudioManager::PlayLastGameMusic();
  }
}
