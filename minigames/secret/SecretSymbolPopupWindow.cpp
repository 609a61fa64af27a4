/*
 * Shows a symbol picture in a window, remembering the template's picture at the first Initialize
 * so that a later null picture can bring it back.
 */
#include "minigames/secret/SecretSymbolPopupWindow.h"

#include "foundation/logging/DDebug.h"
#include "shell/windows/WindowsManager.h"

void SecretSymbolPopupWindow::Initialize(const engine::Sprite* picture) {
  if (!_icon) return;
  // Read only once, because after the first SetSprite the icon may hold a symbol's picture
  // instead.
  if (!_keptTemplatePicture) {
    _templatePicture = _icon->GetSprite();
    _keptTemplatePicture = true;
  }
  _icon->SetSprite(picture ? picture : _templatePicture);
}

bool SecretSymbolPopupWindow::Open(WindowsManager& windows, const engine::Sprite* picture) {
  auto* popup = windows.OpenWindow<SecretSymbolPopupWindow>();
  if (!popup) {
    DDebug::LogError("[MiniGame] [secret] no window to show a symbol");
    return false;
  }
  popup->Initialize(picture);
  return true;
}
