/*
 * Runs a level's pause from opening to leaving. Opening a window is followed by Initialize, which
 * stores the session number that OnBack later compares with the current one. Restart, exit and
 * back each end in Close, either directly or from an interstitial's callback. They share _closing:
 * while it is set further taps are dropped, and the callbacks or OnHided clear it. OnStartShow and
 * the end of the closing sequence fire opposite PauseTilesAnimation signals. The home button at
 * the end uses the same window, or leaves through the level host.
 */
#include "level/end/PauseWindow.h"

#include "foundation/logging/DDebug.h"
#include "level/end/LevelEndHost.h"
#include "level/game/GameAds.h"
#include "level/tutorial/TutorialManager.h"
#include "level/twoplayers/TwoPlayersWindows.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/offers/IAPPanel.h"

using engine::Node;

// ---- the pause window ------------------------------------------------------------------------------

PauseWindow::~PauseWindow() { _life.End(); }

// Clicks are subscribed only while the bag is empty, so a repeated injection renews the services
// without making one tap run its handler twice. A button that is still null is skipped.
void PauseWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _gameManager = container.Resolve<ILevelEndHost>();
  _signalBus = container.Resolve<engine::SignalBus>();
  _adsManager = container.Resolve<IGameAds>();
  _analyticsController = container.Resolve<AnalyticsController>();
  if (_parts.promoPanel) _parts.promoPanel->Inject(container);
  if (_clicks.Size() == 0) {
    if (_parts.restart) _clicks += _parts.restart->OnClick.Subscribe([this] { OnRestartClicked(); });
    if (_parts.exit) _clicks += _parts.exit->OnClick.Subscribe([this] { OnExitClicked(); });
  }
}

bool PauseWindow::CanOpen(const WindowsManager& windows) {
  return GDPRWindow::IsAllAccepted() && !windows.IsOpened<PauseWindow>() && !AdsManager::HideApplicationByAds();
}

PauseWindow* PauseWindow::Open(WindowsManager& windows) {
  windows.CloseAllFast();
  auto* window = windows.OpenWindow<PauseWindow>();
  if (!window) {
    DDebug::LogError("[Pause] no window PauseWindow");
    return nullptr;
  }
  window->Initialize();
  return window;
}

// Needed after each opening: it clears what the previous showing left in _isContinue and _closing,
// and a stale session number would make OnBack show an interstitial for a session change that came
// before this pause.
void PauseWindow::Initialize() {
  _lastSessionNumber = AnalyticsController::SessionNumber();
  if (_analyticsController) _analyticsController->SendPauseShown();
  _isContinue = true;
  _closing = false;
  if (_parts.promoPanel) _parts.promoPanel->InitializeFromRemote(RemoteKey::pause_promo);
}

void PauseWindow::OnStartShow() {
  if (_signalBus) _signalBus->Fire(PauseTilesAnimation(true));
}

void PauseWindow::OnHided() {
  _closing = false;
  if (_parts.promoPanel) _parts.promoPanel->Dispose();
}

// Respawn is called after Close, so the window has begun to leave before the level starts over.
// Close sets _closing, which turns a second tap away here.
void PauseWindow::OnRestartClicked() {
  if (_closing) return;
  _isContinue = false;
  if (_analyticsController) _analyticsController->SendPauseAction("restart");
  Close();
  if (_gameManager) _gameManager->Respawn(0, Placement::game_restart, Placement::game);
}

void PauseWindow::OnExitClicked() {
  if (_closing) return;
  _isContinue = false;
  if (_analyticsController) _analyticsController->SendPauseAction("exit");
  _closing = true;
  // The interstitial may finish after the window is gone. The destructor ends _life, so the handle
  // is tested before any member is touched. _closing, set above to block taps during the
  // advertisement, has to be cleared again because Close refuses to run while it is set.
  auto leave = [this, life = _life.Handle()] {
    if (!life) return;
    _closing = false;
    Close();
    if (_gameManager) _gameManager->GoHome(false, std::nullopt);
  };
  if (_adsManager)
    _adsManager->ShowInterstitial(Placement::pause_home, leave, false);
  else
    leave();
}

// Example: a pause opened in session 4 and left in session 4 closes at once; if the number is 5 by
// then, closing waits for the interstitial's callback.
void PauseWindow::OnBack() {
  if (_closing) return;
  if (_isContinue && _analyticsController) _analyticsController->SendPauseAction("continue");
  // A new session began while the game was away: the player is welcomed back by an interstitial.
  if (_adsManager && AnalyticsController::SessionNumber() != _lastSessionNumber) {
    _closing = true;
    _adsManager->ShowInterstitial(
        Placement::game_continue,
        [this, life = _life.Handle()] {
          if (!life) return;
          _closing = false;
          Close();
        },
        false);
    return;
  }
  Close();
}

// CloseLast takes no window argument, so this window must be the front one, or another would be
// closed in its place.
void PauseWindow::Close() {
  if (_closing || !_windowsManager || _windowsManager->Front() != this) return;
  _closing = true;
  engine::Sequence closing = _windowsManager->CloseLast();
  engine::SignalBus* signals = _signalBus;
  // The callback holds the signal bus and not the window, so it does not depend on the window
  // outliving its closing sequence.
  closing.AppendCallback([signals] {
    if (signals) signals->Fire(PauseTilesAnimation(false));
  });
}

// Each setter copies the window's current parts, changes one field and writes them back, so links
// made earlier are kept. The chain stops at the first link that fails.
void PauseWindow::RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens) {
  using ShellTemplates::LinkComponent;
  ShellTemplates::RegisterWindow<PauseWindow>(
      registry, WindowName, tweens,
      [](PauseWindow& w, Node& n, const nlohmann::json& j, engine::TemplateBuild& b, std::string& e) {
        if (!ShellTemplates::ReadSlideFields(w, n, j, b, e)) return false;
        PauseWindow* window = &w;
        return LinkComponent<engine::Button>(
                   n, j, "restart", b, "button",
                   [window](engine::Button* c) {
                     Parts p = window->GetParts();
                     p.restart = c;
                     window->SetParts(p);
                   },
                   e) &&
               LinkComponent<engine::Button>(
                   n, j, "exit", b, "button",
                   [window](engine::Button* c) {
                     Parts p = window->GetParts();
                     p.exit = c;
                     window->SetParts(p);
                   },
                   e) &&
               LinkComponent<IAPPanel>(
                   n, j, "promoPanel", b, "IAPPanel",
                   [window](IAPPanel* c) {
                     Parts p = window->GetParts();
                     p.promoPanel = c;
                     window->SetParts(p);
                   },
                   e);
      });
}

// ---- the level's home button --------------------------------------------------------------------------

BackToMenuButton::BackToMenuButton(engine::Button& button, WindowsManager& windowsManager, ILevelEndHost& gameManager)
    : _windowsManager(windowsManager), _gameManager(gameManager) {
  _click = button.OnClick.Subscribe([this] { OnClick(); });
}

// When the pause window cannot be opened, the tap still leads home after the error is logged.
void BackToMenuButton::OnClick() {
  switch (_gameManager.Mode()) {
    case GameMode::Simple:
    case GameMode::Weekly:
      // Someone who has played before gets the choice; a first-time player leaves at once.
      if (ProgressManager::GetLastInProgressLevel() > 0 || TutorialManager::GetTutorialLevel() > 0) {
        if (auto* window = _windowsManager.OpenWindow<PauseWindow>()) {
          window->Initialize();
          return;
        }
        DDebug::LogError("[Pause] no window PauseWindow");
      }
      _gameManager.GoHome(false, std::nullopt);
      break;
    default:
      // A two-player game asks first: leave (it stays stored) or start again.
      if (_gameManager.Mode() == GameMode::TwoPlayers && _windowsManager.OpenWindow<TwoPlayersQuitWindow>()) return;
      _gameManager.GoHome(false, std::nullopt);
      break;
  }
}
