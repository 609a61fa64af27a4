/*
 * Gives a window its canvas, its link to the manager and its back action, plus a plain show and
 * hide that only switch the canvas. InitializeWindow has to run first, because switching does
 * nothing while the canvas is null.
 */
#include "shell/windows/BaseWindow.h"

#include "shell/windows/WindowsManager.h"

using namespace engine;

void BaseWindow::InitializeWindow(WindowsManager& manager) {
  _canvas = GetNode().GetComponent<Canvas>();
  if (!_canvas) _canvas = GetNode().AddComponent<Canvas>();
  _canvas->SetOverrideSorting(true);  // a layer of its own, at the order the manager gives
  _windowsManager = &manager;
  if (_backButton) _backClick = _backButton->OnClick.Subscribe([this] { OnBack(); });
  // The flag is set even without a container, so the container must be given before this call.
  if (!_isInjected) {
    if (_diContainer) _diContainer->InjectHierarchy<Windows::IAutoinjectable>(GetNode());
    _isInjected = true;
  }
}

void BaseWindow::OnBack() {
  if (_windowsManager) _windowsManager->CloseLast();
}

Sequence BaseWindow::NewSequence() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  return s;
}

void BaseWindow::HideFast() {
  SetCanvasEnabled(false);
}

void BaseWindow::ShowFast() {
  SetCanvasEnabled(true);
}

Tween BaseWindow::Hide() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { SetCanvasEnabled(false); });
  return s;
}

Tween BaseWindow::Show() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { SetCanvasEnabled(true); });
  return s;
}
