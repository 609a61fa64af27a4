/*
 * Wraps the shared mini-game window around its host: each show, hide and back request runs the
 * base window's part and passes the visit's part to the host. Initialize comes before showing,
 * since it sets up the host and selects the game. Without a host the window still animates, but
 * holds no game.
 */
#include "minigames/hub/MiniGamesWindow.h"

#include "foundation/logging/DDebug.h"
#include "minigames/hub/IMiniGamesHost.h"
#include "shop/ads/AdsManager.h"

MiniGamesWindow::~MiniGamesWindow() {
  if (_instance == this) _instance = nullptr;
}

void MiniGamesWindow::Initialize(MiniGameType miniGameType, std::string placementStart, bool isHideBannerAfterClose,
                                 ::GameType gameType) {
  if (!_instance) _instance = this;
  // Setup must precede SetMiniGame, and runs only while the host reports it is not set up.
  if (_mgManager && !_mgManager->IsSetUp()) _mgManager->Setup();
  _isHideBannerAfterClose = isHideBannerAfterClose;
  _placementStart = std::move(placementStart);
  _gameType = gameType;
  if (_mgManager) _mgManager->SetMiniGame(miniGameType, _placementStart, gameType);
}

MiniGameType MiniGamesWindow::GameType() {
  return _instance && _instance->_mgManager ? _instance->_mgManager->GameType() : MiniGameType::Empty;
}

void MiniGamesWindow::DropBannerWish() const {
  // Acts only on a wish to hide; otherwise the banner is left as it is.
  if (_isHideBannerAfterClose) AdsManager::SetBannerActiveStatic(false);
}

void MiniGamesWindow::HideFast() {
  BaseWindowAnimatedPos::HideFast();
  if (_mgManager) _mgManager->HideFast();
  DropBannerWish();
}

void MiniGamesWindow::ShowFast() {
  BaseWindowAnimatedPos::ShowFast();
  if (_mgManager) _mgManager->ShowFast();
}

engine::Tween MiniGamesWindow::Show() {
  engine::Sequence s = NewSequence();
  s.Append(BaseWindowAnimatedPos::Show());
  if (_mgManager) {
    // Joined, so the host and its help bubble appear together with the window's slide; Hide
    // appends instead, running the host's part after the slide.
    s.Join(_mgManager->Show());
    s.Join(_mgManager->ShowHelpTweener());
  }
  return s;
}

engine::Tween MiniGamesWindow::Hide() {
  DropBannerWish();
  engine::Sequence s = NewSequence();
  s.Append(BaseWindowAnimatedPos::Hide());
  if (_mgManager) s.Append(_mgManager->Hide());
  return s;
}

void MiniGamesWindow::OnHided() {
  if (_mgManager) _mgManager->Dispose();
  if (AfterHided) AfterHided();
}

void MiniGamesWindow::OnBack() {
  if (_mgManager && _mgManager->HasGame())
    _mgManager->CloseGame();
  else
    BaseWindowAnimatedPos::OnBack();
}
