/*
 * Takes the window manager and the neighbours from the container, hooks the node's click at start,
 * and on a click opens the settings window and reports the placement. Inject has to come before
 * the first click, which does nothing without a window manager.
 */
#include "shell/settings/SettingsButton.h"

#include "shell/windows/WindowsManager.h"

void SettingsButton::Inject(const Windows::DiContainer& container) {
  _windowsManager = container.Resolve<WindowsManager>();
  _neighbours = container.Resolve<SettingsWindow::Neighbours>();
}

void SettingsButton::Start() {
  if (auto* button = GetNode().GetComponent<engine::Button>())
    _click = button->OnClick.Subscribe([this] { Click(); });
}

void SettingsButton::Click() {
  if (_windowsManager) Open(*_windowsManager, _neighbours, _placement);
}

SettingsWindow* SettingsButton::Open(WindowsManager& windows, const SettingsWindow::Neighbours* neighbours,
                                     const std::string& placement) {
  auto* window = windows.OpenWindow<SettingsWindow>();
  if (window) window->Initialize();
  if (neighbours && neighbours->sendShown) neighbours->sendShown(placement);
  return window;
}
