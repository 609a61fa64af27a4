#include "minigames/hub/MiniGamesWindow.h"

#include "foundation/logging/DDebug.h"
#include "shop/ads/AdsManager.h"

MiniGamesWindow::~MiniGamesWindow() {
  if (_instance == this) _instance = nullptr;
}

void MiniGamesWindow::Initialize(MiniGameType miniGameType, std::string placementStart, bool isHideBannerAfterClose,
                                 ::GameType gameType) {
  if (!_instance) _instance = this;
  _isHideBannerAfterClose = isHideBannerAfterClose;
  _type = miniGameType;
  _placementStart = std::move(placementStart);
  _gameType = gameType;
  DDebug::Log([&] { return "Set MiniGame = " + std::string(ToString(miniGameType)) + " from " + _placementStart; });
  AToastInfoWindow::Initialize(std::string(ToString(miniGameType)), "This game opens here soon.", "OK", nullptr);
}

MiniGameType MiniGamesWindow::GameType() {
  return _instance ? _instance->_type : MiniGameType::Empty;
}

void MiniGamesWindow::DropBannerWish() const {
  if (_isHideBannerAfterClose) AdsManager::SetBannerActiveStatic(false);
}

void MiniGamesWindow::HideFast() {
  AToastInfoWindow::HideFast();
  DropBannerWish();
  _type = MiniGameType::Empty;
}

engine::Tween MiniGamesWindow::Hide() {
  DropBannerWish();
  return AToastInfoWindow::Hide();
}

void MiniGamesWindow::OnHided() {
  _type = MiniGameType::Empty;
}
