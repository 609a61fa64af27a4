#pragma once
// The popup that shows one secret symbol: the one a friend's link just gave, or the one on a
// friend's card of the home page. SecretWindows is how the secret chest opens its windows (this
// popup and the error toast) through the menu scene's window manager.
#include <string>

#include "engine/ui/Graphic.h"
#include "minigames/secret/MGSecretManager.h"
#include "shell/windows/BaseWindow.h"

class WindowsManager;

class SecretSymbolPopupWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "SecretSymbolPopupWindow";
  using BaseWindow::BaseWindow;
  void SetIcon(engine::Image* icon) { _icon = icon; }
  engine::Image* Icon() const { return _icon; }
  void Initialize(const engine::Sprite* picture);

 private:
  engine::Image* _icon = nullptr;
};

class SecretWindows final : public MGSecretManager::ISecretWindows {
 public:
  explicit SecretWindows(WindowsManager& windows) : _windows(windows) {}
  void ShowSymbolPopup(const engine::Sprite* icon, int symbol) override;
  void ShowToast(const std::string& titleKey, const std::string& descriptionKey, const std::string& button) override;

 private:
  WindowsManager& _windows;
};
