/*
 * Shows the rating request and turns the player's answer into one call of the close action. Rating
 * and going back each report their action, then meet in Close, which takes the window off the
 * stack before it passes the answer on.
 */
#include "shell/consent/RateUsWindow.h"

#include "shell/windows/WindowsManager.h"

void RateUsWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  if (const Neighbours* n = container.Resolve<Neighbours>()) _n = n;
}

void RateUsWindow::Initialize(int level, std::function<void(bool)> closeAction) {
  _level = level;
  _closeAction = std::move(closeAction);
  // A repeated Initialize keeps the live subscription; the handler reads the level and the close
  // action at click time.
  if (_rateButton && !_rateClick.IsActive()) _rateClick = _rateButton->OnClick.Subscribe([this] { OnClickRateUs(); });
  if (_n->sendShown) _n->sendShown(level);
  if (_n->storeShownNow) _n->storeShownNow();
}

void RateUsWindow::OnClickRateUs() {
  if (_n->sendAction) _n->sendAction(_level, "rate");
  if (_n->storeSubmitted) _n->storeSubmitted();
  if (_n->openUrl && !_n->storeLink.empty()) _n->openUrl(_n->storeLink);
  Close(true);
}

void RateUsWindow::OnBack() {
  if (_n->sendAction) _n->sendAction(_level, "cancel");
  Close(false);
}

void RateUsWindow::Close(bool rated) {
  std::function<void(bool)> action = std::move(_closeAction);
  _closeAction = nullptr;  // one answer per showing
  if (!_windowsManager) {
    if (action) action(rated);
    return;
  }
  // The callback captures copies and not the window, so it does not depend on the window outliving
  // its closing sequence. Without a sequence the action runs at once.
  engine::Sequence closing = _windowsManager->CloseLast();
  if (closing)
    closing.AppendCallback([action, rated] {
      if (action) action(rated);
    });
  else if (action)
    action(rated);
}
