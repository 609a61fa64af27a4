/*
 * Fills the level's result window and carries out its two actions. Initialize stores the actions
 * and subscribes to the button, and both the button and the back key end in a stored callback. The
 * template code at the end links the button and the stars label.
 */
#include "level/game/LevelResultWindows.h"

#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"

using namespace engine;

void LevelResultWindow::Initialize(const std::string& starsText, std::function<void()> onButton,
                                     std::function<void()> onBack) {
  if (_stars) _stars->SetText(starsText);
  _onButton = std::move(onButton);
  _onBack = std::move(onBack);
  // The window can be initialised again, and an old subscription left in place would run the
  // action twice per click.
  _click.Unsubscribe();
  if (_button) _click = _button->OnClick.Subscribe([this] { Pressed(); });
}

void LevelResultWindow::Pressed() {
  if (_onButton) {
    const std::function<void()> action = _onButton;  // the action may initialise the window again
    action();
  }
}

void LevelResultWindow::OnBack() {
  if (!_onBack) {
    Pressed();
    return;
  }
  // Copied for the same reason as in Pressed: the call may replace _onBack.
  const std::function<void()> action = _onBack;
  action();
}

namespace {

template <class W>
void RegisterResultWindow(ComponentRegistry& r, const char* type, TweenManager& tweens) {
  ShellTemplates::RegisterWindow<W>(
      r, type, tweens, [](W& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        W* window = &w;
        return ShellTemplates::ReadFadeFields(w, n, j, b, e) &&
               ShellTemplates::LinkComponent<Button>(
                   n, j, "button", b, "button",
                   [window](Button* button) { window->SetParts(button, window->StarsLabel()); }, e) &&
               ShellTemplates::LinkComponent<Label>(
                   n, j, "stars", b, "label",
                   [window](Label* stars) { window->SetParts(window->ActionButton(), stars); }, e);
      });
}

}  // namespace

void LevelResultWindow::RegisterTemplateComponents(ComponentRegistry& registry, TweenManager& tweens) {
  RegisterResultWindow<LevelLoseWindow>(registry, LevelLoseWindow::WindowName, tweens);
}
