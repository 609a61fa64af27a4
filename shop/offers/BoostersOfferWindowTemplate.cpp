#include "shop/offers/BoostersOfferWindow.h"

#include "shell/templates/WindowTemplates.h"

void BoostersOfferWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry,
                                                    engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<BoostersOfferWindow>(
      registry, WindowName, tweens,
      [](BoostersOfferWindow& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
         std::string& e) { return ShellTemplates::ReadMessageLabels(w, n, j, b, e); });
}
