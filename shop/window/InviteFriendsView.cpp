/*
 * Fills the invitation tile and, on a tap, passes the invitation link to the share sheet. Setup
 * ties the button to the click handler, which reads the link stored at that moment, so the link
 * may arrive after Setup.
 */
#include "shop/window/InviteFriendsView.h"

#include "foundation/localization/LocalizationManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "sdk/social/ShareSheet.h"
#include "shop/wallet/CurrencyExtensions.h"

using Localization::LocalizationManager;

namespace {
// Replaces the first "{0}" and no later one; a text without the slot comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}
}  // namespace

void InviteFriendsView::Setup(sdk::IShareSheet* shareSheet, AnalyticsController* analytics) {
  _shareSheet = shareSheet;
  _analytics = analytics;
  // The subscription is kept in _click so that OnDestroy can end it; the handler captures this.
  if (_parts.button) _click = _parts.button->OnClick.Subscribe([this] { OnClickInviteButton(); });
}

void InviteFriendsView::UpdateView(int rewardCount) {
  if (_parts.title)
    _parts.title->SetText(Fill(LocalizationManager::TranslateKey("shop_invite_reward_title"),
                               CurrencyExtensions::ToCurrencyString(rewardCount)));
  if (_parts.icon && _parts.iconSprite) _parts.icon->SetSprite(_parts.iconSprite);
}

void InviteFriendsView::SetInteractable(bool interactable) {
  if (_parts.button) _parts.button->SetInteractable(interactable);
}

void InviteFriendsView::OnClickInviteButton() {
  // Reported before the link is checked, so a tap that shares nothing is counted too.
  if (_analytics) _analytics->SendTicketsStoreTap("invite_friends", "0");
  // Without a link there is nothing to share yet (the request is still out or failed).
  if (!_shareSheet || _link.empty()) return;
  sdk::ShareSheetContent content;
  content.text = Fill(LocalizationManager::TranslateKey("shop_invite_share_body"), _link);
  content.subject = LocalizationManager::TranslateKey("shop_invite_share_subject");
  content.mimeType = "text/html";
  content.chooserTitle = ChooserTitle;
  _shareSheet->Share(content, nullptr);
}
