#pragma once
// The secret chest's windows in the menu scene: the error toast through the scene's window
// manager, and the symbol popup through the opener the scene gives (the popup window belongs to
// the secret chest's views).
#include <functional>
#include <string>

#include "minigames/secret/MGSecretManager.h"

class WindowsManager;

class MGSecretWindows final : public MGSecretManager::ISecretWindows {
 public:
  using PopupOpener = std::function<void(const engine::Sprite* icon, int symbol)>;

  explicit MGSecretWindows(WindowsManager& windows, PopupOpener openPopup = {})
      : _windows(windows), _openPopup(std::move(openPopup)) {}

  void SetPopupOpener(PopupOpener openPopup) { _openPopup = std::move(openPopup); }

  void ShowSymbolPopup(const engine::Sprite* icon, int symbol) override;
  void ShowToast(const std::string& titleKey, const std::string& descriptionKey, const std::string& button) override;

 private:
  WindowsManager& _windows;
  PopupOpener _openPopup;
};
