/*
 * Runs the backdrop's spinner together with its node's visibility and stops it when a hide starts;
 * without a spinner, nothing happens.
 */
#include "shell/windows/MessageWindows.h"

void ShadowWindow::Initialize(bool withLoadingIcon) {
  if (!_loadingAnim) return;
  if (withLoadingIcon) {
    _loadingAnim->GetNode().SetActive(true);
    _loadingAnim->Play();
  } else {
    _loadingAnim->GetNode().SetActive(false);
    _loadingAnim->Stop();
  }
}

void ShadowWindow::OnStartHide() {
  if (!_loadingAnim) return;
  _loadingAnim->GetNode().SetActive(false);
  _loadingAnim->Stop();
}
