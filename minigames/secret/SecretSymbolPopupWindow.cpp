#include "minigames/secret/SecretSymbolPopupWindow.h"

#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

using Localization::LocalizationManager;

void SecretSymbolPopupWindow::Initialize(const engine::Sprite* picture) {
  if (_icon) _icon->SetSprite(picture);
}

void SecretWindows::ShowSymbolPopup(const engine::Sprite* icon, int symbol) {
  auto* popup = _windows.OpenWindow<SecretSymbolPopupWindow>();
  if (!popup) {
    DDebug::LogError("[MiniGame] [secret] no window to show symbol " + std::to_string(symbol));
    return;
  }
  popup->Initialize(icon);
}

void SecretWindows::ShowToast(const std::string& titleKey, const std::string& descriptionKey,
                              const std::string& button) {
  auto* toast = _windows.OpenWindow<ToastInfoWindow>();
  if (!toast) return;
  toast->Initialize(LocalizationManager::TranslateKey(titleKey), LocalizationManager::TranslateKey(descriptionKey),
                    button, nullptr);
}
