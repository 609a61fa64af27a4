#include "shell/consent/GDPRWindow.h"

#include <utility>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "shell/consent/RichTextLinker.h"

bool GDPRWindow::GDPRAccepted() { return engine::PlayerPrefs::GetInt(AcceptKey, 0) == 1; }

void GDPRWindow::SetGDPRAccepted(bool accepted) { engine::PlayerPrefs::SetInt(AcceptKey, accepted ? 1 : 0); }

void GDPRWindow::AddAcceptCallbackAction(std::function<void()> onAccept) {
  if (onAccept) _acceptCallbacks.push_back(std::move(onAccept));
}

std::vector<std::function<void()>> GDPRWindow::TakeAcceptCallbacks() { return std::exchange(_acceptCallbacks, {}); }

void GDPRWindow::CheckAlreadyAccepted(int session) {
  DDebug::Log([&] { return "[GDPR] session = " + std::to_string(session); });
  const bool marked = engine::PlayerPrefs::HasKey(INSTALL_MARKER_KEY);
  if (session == 0) {
    // A new installation: it will see the consent window.
    if (!marked) engine::PlayerPrefs::SetInt(INSTALL_MARKER_KEY, 1);
    return;
  }
  const bool hasKey = engine::PlayerPrefs::HasKey(AcceptKey);
  const bool accepted = GDPRAccepted();
  if (hasKey) {
    DDebug::Log([&] {
      return "[GDPR] session = " + std::to_string(session) + ", accepted = " + (accepted ? "True" : "False");
    });
    return;
  }
  DDebug::Log([&] {
    return "[GDPR] session = " + std::to_string(session) + ", accepted was = " + (accepted ? "True" : "False");
  });
  // Only a player from before the consent window counts as having accepted; one who began with it
  // and has not answered yet is asked again.
  if (!marked) SetGDPRAccepted(true);
}

void GDPRWindow::ResetStatics() {
  _acceptCallbacks.clear();
  _windowCallback = nullptr;
  ActivateBannerOnExit = false;
}

void GDPRWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  if (const Neighbours* n = container.Resolve<Neighbours>()) _n = n;
}

void GDPRWindow::Initialize(std::function<void()> acceptCallback) {
  if (!_instance) _instance = this;
  if (!GDPRAccepted()) ActivateGDPRView();
  // Replaced, not added: a window initialised twice before acceptance runs one new-game step.
  _windowCallback = std::move(acceptCallback);
  if (_parts.description && _n->language) {
    const std::string language = _n->language();
    if (language == "zh" || language == "ja") _parts.description->SetLineSpacing(0);
  }
}

void GDPRWindow::ActivateGDPRView() {
  _viewListeners.Clear();
  if (_parts.accept) _viewListeners += _parts.accept->OnClick.Subscribe([this] { AcceptGDPR(); });
  if (_parts.rules) {
    _parts.rules->Attach();
    _viewListeners += _parts.rules->OnLink.Subscribe([this](const std::string& id) { OpenLink(id); });
  }
  if (_parts.gdprView) _parts.gdprView->SetActive(true);
  if (_parts.idfaView) _parts.idfaView->SetActive(false);
  if (_n->sendShown) _n->sendShown();
}

void GDPRWindow::OpenLink(const std::string& id) {
  if (_n->sendAction) _n->sendAction(id);
  const std::string* url = id == "terms" ? &_n->termsUrl : id == "privacy" ? &_n->privacyUrl : nullptr;
  if (url && !url->empty() && _n->openUrl) _n->openUrl(*url);
}

void GDPRWindow::AcceptGDPR() {
  SetGDPRAccepted(true);
  if (_n->sendAction) _n->sendAction("accept");
  OnClose();
}

void GDPRWindow::OnClose() {
  // The window leaves the stack before the callbacks run: a new-game step that opens a window of
  // its own must not have it closed in place of this one.
  std::function<void()> own = std::move(_windowCallback);
  _windowCallback = nullptr;
  std::vector<std::function<void()>> added = TakeAcceptCallbacks();
  _viewListeners.Clear();
  BaseWindow::OnBack();
  if (own) own();
  for (auto& callback : added) callback();
  if (ActivateBannerOnExit && _n->setBannerActive) _n->setBannerActive(true);
}
