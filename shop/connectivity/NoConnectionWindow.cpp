/*
 * Opens a message popup and fills in its text once the window exists, while the template
 * registration supplies the label that receives it. Open gets the window from the manager,
 * translates the key and hands the result to Initialize.
 */
#include "shop/connectivity/NoConnectionWindow.h"

#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"

void NoConnectionWindow::Initialize(const std::string& message) {
  // Without a linked label the message is dropped silently and the window stays open.
  if (_messageText) _messageText->SetText(message);
}

NoConnectionWindow* NoConnectionWindow::Open(WindowsManager& windows, std::string_view key) {
  auto* window = windows.OpenWindow<NoConnectionWindow>();
  if (!window) {
    DDebug::LogError("NoConnectionWindow: no window template");
    return nullptr;
  }
  window->Initialize(Localization::LocalizationManager::TranslateKey(key));
  return window;
}

void NoConnectionWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry,
                                                   engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<NoConnectionWindow>(
      registry, WindowName, tweens,
      [](NoConnectionWindow& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
         std::string& e) {
        // The setter captures this pointer by value, so it does not depend on the callback's
        // parameters outliving the call.
        NoConnectionWindow* window = &w;
        return ShellTemplates::LinkComponent<engine::Label>(
            n, j, "messageText", b, "Label", [window](engine::Label* label) { window->SetMessageText(label); }, e);
      });
}
