/*
 * Runs the how-to-play popup and the button that opens it. The button opens the popup through the
 * window manager and fills in translated texts; the popup then measures its text over two frames
 * and either shrinks to fit or scrolls. Over the signal bus it pauses the tile animations when it
 * starts to show and resumes them once OnBack has closed it. The registration at the end links
 * both to the templates.
 */
#include "level/howtoplay/HowToPlayWindows.h"

#include "foundation/localization/LocalizationManager.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

void HowToPlayPopUpWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _signalBus = container.Resolve<SignalBus>();
}

void HowToPlayPopUpWindow::Initialize(const std::string& title, const std::string& description,
                                      const std::string& buttonLabel) {
  if (_parts.title) _parts.title->SetText(title);
  if (_parts.description) _parts.description->SetText(description);
  if (_parts.buttonText) _parts.buttonText->SetText(buttonLabel);
  // Sizing has to follow the new texts, since the height depends on them.
  UpdateView();
}

void HowToPlayPopUpWindow::UpdateView() {
  // Scrolling is off while the fitter measures; FinishSizing turns it on again only for a text
  // that is too tall.
  if (_parts.scrolView) _parts.scrolView->SetEnabled(false);
  if (_parts.sizeFitter) _parts.sizeFitter->SetEnabled(true);
  // Drops a measurement still waiting from an earlier call, so only the latest text is measured.
  _sizing.Kill(false);
  // The fitter sizes the text in this frame's layout pass; the result is read in the next frame.
  const LifetimeHandle life = _life.Handle();
  _sizing = _tweens.DelayedCall(0, [this, life] {
    if (life) FinishSizing();
  });
}

void HowToPlayPopUpWindow::FinishSizing() {
  // The fitter has done its work and is switched off so that it does not change the size set
  // below.
  if (_parts.sizeFitter) _parts.sizeFitter->SetEnabled(false);
  if (_parts.scrollbar) _parts.scrollbar->SetActive(false);
  if (!_parts.rect) return;
  // The height is read from the fitter's own node, or from rect itself when there is no fitter.
  Node* content = _parts.sizeFitter ? &_parts.sizeFitter->GetNode() : _parts.rect;
  const float height = content->SizeDelta().y;
  // A text exactly MaxSizeY high still fits and does not scroll.
  const bool scrolls = height > MaxSizeY;
  // The panel around the body keeps its title and button room.
  Node* panel = _slide.windowTransform;
  // Worked out once, from the sizes the template gave, because both are changed below. With a
  // panel of 900 and a body of 600 it is 300; a text of 400 that needs no scrolling then gives a
  // panel of 700.
  if (panel && !_chrome) _chrome = panel->SizeDelta().y - _parts.rect->SizeDelta().y;
  _parts.rect->SetSizeDelta({_parts.rect->SizeDelta().x, scrolls ? MaxSizeY : height});
  if (panel && _chrome) panel->SetSizeDelta({panel->SizeDelta().x, _parts.rect->SizeDelta().y + *_chrome});
  if (_parts.scrollbar)
    _parts.scrollbar->SetSizeDelta({_parts.scrollbar->SizeDelta().x, _parts.rect->SizeDelta().y});
  if (scrolls) {
    if (_parts.scrolView) {
      _parts.scrolView->SetEnabled(true);
      // 1 is the top, so a long text opens at its first line.
      _parts.scrolView->SetVerticalNormalizedPosition(1);
    }
    if (_parts.scrollbar) _parts.scrollbar->SetActive(true);
  }
}

void HowToPlayPopUpWindow::OnStartShow() {
  if (_signalBus) _signalBus->Fire(PauseTilesAnimation(true));
}

void HowToPlayPopUpWindow::OnBack() {
  if (!_windowsManager) return;
  const LifetimeHandle life = _life.Handle();
  // The tiles stay paused until the closing animation has ended. The handle is tested because the
  // popup may be gone by then.
  _windowsManager->CloseLast().OnComplete([this, life] {
    if (life && _signalBus) _signalBus->Fire(PauseTilesAnimation(false));
  });
}

void HowToPlayButton::Inject(const Windows::DiContainer& container) {
  // A manager that is already set is kept.
  if (!_windowManager) _windowManager = container.Resolve<WindowsManager>();
}

void HowToPlayButton::Start() {
  // Start may run again; the active subscription keeps one click from opening two popups.
  if (_click.IsActive()) return;
  if (auto* button = GetNode().GetComponent<Button>()) _click = button->OnClick.Subscribe([this] { Show(); });
}

void HowToPlayButton::Show() {
  if (!_windowManager) return;
  auto* popup = _windowManager->OpenWindow<HowToPlayPopUpWindow>();
  if (!popup) return;
  using Localization::LocalizationManager;
  popup->Initialize(LocalizationManager::TranslateKey("faq_title_4"),
                    LocalizationManager::TranslateKey("faq_description_4"),
                    LocalizationManager::TranslateKey("twoplayers_faq_button"));
}

namespace HowToPlayTemplates {

void Register(ComponentRegistry& registry, TweenManager& tweens) {
  ShellTemplates::RegisterWindow<HowToPlayWindow>(
      registry, HowToPlayWindow::WindowName, tweens,
      [](HowToPlayWindow& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadFadeFields(w, n, j, b, e);
      });
  using Popup = HowToPlayPopUpWindow;
  ShellTemplates::RegisterWindow<Popup>(
      registry, Popup::WindowName, tweens,
      [](Popup& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        Popup* window = &w;
        // Links one component of the popup by its template key. The component type is taken from
        // the Parts field, so the field passed in decides what is looked up.
        auto part = [&](const char* key, auto field, const char* what) {
          using C =
              std::remove_pointer_t<std::remove_reference_t<decltype(std::declval<Popup::Parts&>().*field)>>;
          return ShellTemplates::LinkComponent<C>(
              n, j, key, b, what,
              [window, field](C* c) {
                // Parts are read, changed in one field and written back, so a link keeps what the
                // others have set.
                Popup::Parts p = window->GetParts();
                p.*field = c;
                window->SetParts(p);
              },
              e);
        };
        auto node = [&](const char* key, Node* Popup::Parts::*field) {
          return ShellTemplates::LinkNode<Node>(
              n, j, key, b,
              [window, field](Node* target) {
                Popup::Parts p = window->GetParts();
                p.*field = target;
                window->SetParts(p);
              },
              e);
        };
        // The chain stops at the first part that fails, and the reader returns false.
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) &&
               part("title", &Popup::Parts::title, "label") &&
               part("description", &Popup::Parts::description, "label") &&
               part("buttonText", &Popup::Parts::buttonText, "label") && node("rect", &Popup::Parts::rect) &&
               part("sizeFitter", &Popup::Parts::sizeFitter, "size fitter") &&
               part("scrollView", &Popup::Parts::scrolView, "scroll view") &&
               node("scrollbar", &Popup::Parts::scrollbar);
      });
  // The button has no fields to read from the template, so registering it only adds the component.
  registry.Register("HowToPlayButton", [](Node& n, const nlohmann::json&, TemplateBuild&, std::string&) {
    n.AddComponent<HowToPlayButton>();
    return true;
  });
}

}  // namespace HowToPlayTemplates
