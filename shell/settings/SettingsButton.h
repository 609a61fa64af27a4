#pragma once
// The gear that opens the settings window, on the menu's top bar ("main") and the level's
// ("game"); the placement goes to analytics. The window manager and the window's neighbours
// come from the scene's container.
#include <string>

#include "engine/ui/Button.h"
#include "shell/settings/SettingsWindow.h"
#include "shell/windows/DiContainer.h"

class WindowsManager;

class SettingsButton : public engine::Component, public Windows::IInjectable {
 public:
  explicit SettingsButton(std::string placement = "main") : _placement(std::move(placement)) {}
  const std::string& Placement() const { return _placement; }
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  // Opens the window, initialises it and reports the placement; the window, or null without one.
  static SettingsWindow* Open(WindowsManager& windows, const SettingsWindow::Neighbours* neighbours,
                              const std::string& placement);

 private:
  void Click();
  WindowsManager* _windowsManager = nullptr;
  const SettingsWindow::Neighbours* _neighbours = nullptr;
  std::string _placement;
  engine::Subscription _click;
};
