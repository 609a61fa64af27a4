/*
 * Wires the play button of the window so that a click runs the caller's action and then closes the
 * window. The template link supplies the button, and it must be set before Initialize, which
 * otherwise has nothing to subscribe to.
 */
#include "shop/bonuses/CompletedDailyBonusWindow.h"

#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

void CompletedDailyBonusWindow::Initialize(std::function<void()> onSuccess) {
  _play.Unsubscribe();
  if (!_parts.playButton) return;
  _play = _parts.playButton->OnClick.Subscribe([this, onSuccess = std::move(onSuccess)] {
    // The action may open another window: it runs first, then this one closes.
    std::function<void()> action = onSuccess;
    // The action may be empty, and then the button just closes the window. It runs from a local
    // copy, apart from the one stored in the click handler.
    if (action) action();
    OnBack();
  });
}

void CompletedDailyBonusWindow::OnBack() {
  // A second tap while the window closes plays nothing more.
  _play.Unsubscribe();
  BaseWindow::OnBack();
}

void CompletedDailyBonusWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry,
                                                          engine::TweenManager& tweens) {
  ShellTemplates::RegisterWindow<CompletedDailyBonusWindow>(
      registry, WindowName, tweens,
      [](CompletedDailyBonusWindow& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
         std::string& e) {
        CompletedDailyBonusWindow* window = &w;
        return ShellTemplates::LinkComponent<engine::Button>(
            n, j, "playButton", b, "button",
            [window](engine::Button* c) {
              // Parts is copied, changed and written back, so setting the button keeps any other
              // field.
              Parts p = window->GetParts();
              p.playButton = c;
              window->SetParts(p);
            },
            e);
      });
}
