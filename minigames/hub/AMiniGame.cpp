/*
 * Both methods tolerate absence: without a host the refresh does nothing, and an unresolved
 * AdsManager keeps the earlier pointer.
 */
#include "minigames/hub/IMiniGame.h"

#include "minigames/hub/MiniGamesManager.h"
#include "shop/ads/AdsManager.h"

void AMiniGame::UpdateView() {
  if (_miniGamesManager) _miniGamesManager->UpdateView();
}

void AMiniGame::Inject(const Windows::DiContainer& container) {
  if (auto* ads = container.Resolve<AdsManager>()) _adsManager = ads;
}
