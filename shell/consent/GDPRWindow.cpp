#include "shell/consent/GDPRWindow.h"

#include <string>
#include <utility>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"

bool GDPRWindow::GDPRAccepted() {
  return engine::PlayerPrefs::GetInt(std::string(AcceptKey), 0) == 1;
}

void GDPRWindow::SetGDPRAccepted(bool accepted) {
  engine::PlayerPrefs::SetInt(std::string(AcceptKey), accepted ? 1 : 0);
}

std::vector<std::function<void()>>& GDPRWindow::AcceptCallbacks() {
  static std::vector<std::function<void()>> callbacks;
  return callbacks;
}

void GDPRWindow::AddAcceptCallbackAction(std::function<void()> onAccept) {
  if (onAccept) AcceptCallbacks().push_back(std::move(onAccept));
}

std::vector<std::function<void()>> GDPRWindow::TakeAcceptCallbacks() {
  return std::exchange(AcceptCallbacks(), {});
}

void GDPRWindow::CheckAlreadyAccepted(int session) {
  DDebug::LogFormat("[GDPR] session = {0}", session);
  if (session == 0) return;
  if (engine::PlayerPrefs::HasKey(std::string(AcceptKey))) {
    DDebug::LogFormat("[GDPR] session = {0}, accepted = {1}", session, GDPRAccepted());
    return;
  }
  DDebug::LogFormat("[GDPR] session = {0}, accepted was = {1}", session, GDPRAccepted());
  SetGDPRAccepted(true);
}

void GDPRWindow::ResetStatics() {
  ActivateBannerOnExit = false;
  AcceptCallbacks().clear();
}
