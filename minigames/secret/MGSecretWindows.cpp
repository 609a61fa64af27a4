/*
 * Passes two requests of the secret chest on to the scene; a symbol popup is dropped silently
 * while no opener is set, whereas a toast that cannot open leaves a warning in the log.
 */
#include "minigames/secret/MGSecretWindows.h"

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

void MGSecretWindows::ShowSymbolPopup(const engine::Sprite* icon, int symbol) {
  if (_openPopup) _openPopup(icon, symbol);
}

void MGSecretWindows::ShowToast(const std::string& titleKey, const std::string& descriptionKey,
                                const std::string& button) {
  auto* toast = _windows.OpenWindow<ToastInfoWindow>();
  if (!toast) {
    DDebug::LogWarning("[Secret] no toast window for " + descriptionKey);
    return;
  }
  // Title and description arrive as keys and are translated here; the button text is passed on as
  // it came.
  toast->Initialize(StringExtensions::Translate(titleKey), StringExtensions::Translate(descriptionKey), button,
                    nullptr);
}
