/*
 * Closes the window first and acts second: restart and exit close it and then call the level host,
 * while the back path hangs its work on the closing sequence. Inject has to run before a tap can
 * do anything, since it resolves the host and the signal bus and subscribes the buttons. In the
 * replay window a confirmation travels from the button's handler through Confirm into _onReplay,
 * and OnBack moves it into the closing sequence. CloseLast is told no window, so each call first
 * checks that this one is in front. Register connects the windows to their templates, whose links
 * fill Parts one field at a time.
 */
#include "level/end/BackToMenuWindows.h"

#include "foundation/localization/LocalizationManager.h"
#include "level/end/GameOverWindow.h"
#include "level/end/LevelEndHost.h"
#include "level/end/PauseWindow.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"

using engine::Node;

// ---- back to menu ----------------------------------------------------------------------------------

void BackToMenuWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _gameManager = container.Resolve<ILevelEndHost>();
  _signalBus = container.Resolve<engine::SignalBus>();
  // A filled bag means an earlier Inject has subscribed already; subscribing again would run each
  // handler twice per tap.
  if (_clicks.Size() == 0) {
    if (_parts.restart) _clicks += _parts.restart->OnClick.Subscribe([this] { OnRestartClicked(); });
    if (_parts.exit) _clicks += _parts.exit->OnClick.Subscribe([this] { OnExitClicked(); });
  }
}

void BackToMenuWindow::OnStartShow() {
  // The matching false is fired by OnBack, once the closing sequence reaches its callback.
  if (_signalBus) _signalBus->Fire(PauseTilesAnimation(true));
}

void BackToMenuWindow::OnRestartClicked() {
  // With another window in front nothing is closed, but the restart still goes ahead.
  if (_windowsManager && _windowsManager->Front() == this) _windowsManager->CloseLast();
  if (_gameManager) _gameManager->Respawn(0, Placement::game_restart, Placement::game);
}

void BackToMenuWindow::OnExitClicked() {
  if (_windowsManager && _windowsManager->Front() == this) _windowsManager->CloseLast();
  if (_gameManager) _gameManager->GoHome(false, std::nullopt);
}

void BackToMenuWindow::OnBack() {
  // Unlike restart and exit, back does nothing at all when another window is in front, so the
  // board stays paused under it.
  if (!_windowsManager || _windowsManager->Front() != this) return;
  engine::Sequence closing = _windowsManager->CloseLast();
  // The callback runs after this method has returned, so it captures the bus itself and needs
  // nothing from the window by then.
  engine::SignalBus* signals = _signalBus;
  closing.AppendCallback([signals] {
    if (signals) signals->Fire(PauseTilesAnimation(false));
  });
}

// ---- replay ----------------------------------------------------------------------------------------

void ReplayWindow::ResetView() {
  // The old handler holds the onReplay of the previous Initialize, so it goes before a new one is
  // set.
  _click.Unsubscribe();
  _onReplay = nullptr;
  for (Node* star : _parts.stars)
    if (star) star->SetActive(false);
}

void ReplayWindow::Initialize(int /*starsCount*/, std::function<void()> onReplay) {
  ResetView();
  for (Node* star : _parts.stars)
    if (star) star->SetActive(true);
  if (_parts.descriptionText)
    _parts.descriptionText->SetText(Localization::LocalizationManager::TranslateKey(REPLAY_DESCRIPTION_KEY));
  // The confirmation stays inside the handler and not in _onReplay, which is why a plain back
  // finds _onReplay empty and runs nothing.
  if (_parts.button)
    _click = _parts.button->OnClick.Subscribe([this, onReplay = std::move(onReplay)] { Confirm(onReplay); });
}

void ReplayWindow::Confirm(std::function<void()> onReplay) {
  // Must be set before OnBack, which takes its callback from here.
  _onReplay = std::move(onReplay);
  OnBack();
}

void ReplayWindow::OnBack() {
  if (!_windowsManager || _windowsManager->Front() != this) return;
  // Taken now: the window may be initialised again before its close has played.
  std::function<void()> replay = std::move(_onReplay);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  _onReplay = nullptr;
  engine::Sequence closing = _windowsManager->CloseLast();
  closing.AppendCallback([replay] {
    if (replay) replay();
  });
}

// ---- templates -------------------------------------------------------------------------------------

namespace LevelExitWindows {

namespace {

using engine::TemplateBuild;
using json = nlohmann::json;
using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;

// "restart" and "exit" buttons of a window whose Parts has both.
template <class W>
bool ReadRestartExit(W& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
  W* window = &w;
  // The setter keeps the window pointer and the field by value, so it stays valid after this
  // function returns. It changes one field in a fresh copy of Parts and leaves the others as they
  // are.
  auto button = [&](const char* key, engine::Button* W::Parts::*field) {
    return LinkComponent<engine::Button>(
        n, j, key, b, "button",
        [window, field](engine::Button* c) {
          typename W::Parts p = window->GetParts();
          p.*field = c;
          window->SetParts(p);
        },
        e);
  };
  // A failed "restart" link ends the chain, so "exit" is not tried and cannot replace the error.
  return button("restart", &W::Parts::restart) && button("exit", &W::Parts::exit);
}

}  // namespace

void Register(engine::ComponentRegistry& registry, engine::TweenManager& tweens) {
  GameOverWindow::RegisterTemplateComponent(registry, tweens);
  PauseWindow::RegisterTemplateComponent(registry, tweens);
  ShellTemplates::RegisterWindow<BackToMenuWindow>(
      registry, BackToMenuWindow::WindowName, tweens,
      [](BackToMenuWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) && ReadRestartExit(w, n, j, b, e);
      });
  ShellTemplates::RegisterWindow<ReplayWindow>(
      registry, ReplayWindow::WindowName, tweens,
      [](ReplayWindow& w, Node& n, const json& j, TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        ReplayWindow* window = &w;
        // Parts is read when the link is set and not when it is declared, so each setter keeps
        // what earlier ones wrote.
        auto with = [window](auto change) {
          ReplayWindow::Parts p = window->GetParts();
          change(p);
          window->SetParts(p);
        };
        // The list may be left out: the three pointers then stay null and ResetView and Initialize
        // skip them. If present it must hold exactly three strings, so a list of two paths is
        // refused.
        if (j.contains("stars")) {
          const json& stars = j["stars"];
          if (!stars.is_array() || stars.size() != 3) {
            e = "'stars' must be a list of three paths";
            return false;
          }
          for (size_t i = 0; i < 3; ++i) {
            if (!stars[i].is_string()) {
              e = "'stars' must be a list of three paths";
              return false;
            }
            // LinkNode looks its path up by key, so each array element is wrapped in an object
            // with the single key "star".
            json one = {{"star", stars[i]}};
            if (!LinkNode<Node>(n, one, "star", b, [with, i](Node* c) { with([c, i](auto& p) { p.stars[i] = c; }); }, e))
              return false;
          }
        }
        return LinkComponent<engine::Label>(
                   n, j, "descriptionText", b, "label",
                   [with](engine::Label* c) { with([c](auto& p) { p.descriptionText = c; }); }, e) &&
               LinkComponent<engine::Button>(
                   n, j, "button", b, "button", [with](engine::Button* c) { with([c](auto& p) { p.button = c; }); },
                   e);
      });
}

}  // namespace LevelExitWindows
