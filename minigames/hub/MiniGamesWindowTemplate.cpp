#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/slot/MGSlot.h"

#include "shell/templates/WindowTemplates.h"

void MiniGamesWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<MiniGamesWindow>(
      registry, WindowName, tweens,
      [](MiniGamesWindow& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) && ShellTemplates::ReadMessageLabels(w, n, j, b, e);
      });
  MGSlot::RegisterTemplateComponent(registry, tweens);
}
