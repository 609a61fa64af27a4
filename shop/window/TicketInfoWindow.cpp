/*
 * Fills in the translated description and reports the popup to analytics whenever showing starts;
 * a label or analytics controller that is absent is skipped, so the window opens without it.
 */
#include "shop/window/TicketInfoWindow.h"

#include "foundation/localization/LocalizationManager.h"
#include "remote/analytics/AnalyticsController.h"

void TicketInfoWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _analytics = container.Resolve<AnalyticsController>();
}

void TicketInfoWindow::Initialize() {
  if (_parts.description)
    _parts.description->SetText(Localization::LocalizationManager::TranslateKey("shop_info_description_coin"));
}

void TicketInfoWindow::OnStartShow() {
  if (_analytics) _analytics->TutorialPopupShow("tickets_store");
}
