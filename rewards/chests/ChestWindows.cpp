/*
 * Runs the windows around a timed chest: opening it at once for coins, deciding about a chest that
 * has no slot, and the notice after dropping one. Initialize fixes the chest and its price, and a
 * tap charges the wallet, hands the chest to the manager, closes the window and then shows the
 * rewards. Follow-up steps are passed along as callbacks, through the reward popup or the broken
 * chest window, so the caller's flow goes on whichever way the player leaves. Closures that run
 * after closing hold their own copies and not the window.
 */
#include "rewards/chests/ChestWindows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestsPage.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

namespace {

// The price of opening at once: whole hours left times price_delta, saturating.
int PriceOf(const ChestInfo& chest) {
  // Multiplied in 64 bits, since two large int factors could overflow. 3 hours at a delta of 50
  // cost 150; a negative delta ends at 0.
  const int64_t cost = static_cast<int64_t>(chest.GetTicketCost()) * RemoteConfigManager::GetInt(RemoteKey::price_delta);
  return static_cast<int>(std::clamp<int64_t>(cost, 0, INT_MAX));
}

// Runs the step once the last window has closed: on completion when the close is animated, at once
// when the returned sequence is not active or there is no manager. Opening the next window earlier
// would put it on top while the old one is still leaving.
void CloseThen(WindowsManager* windows, std::function<void()> then) {
  if (!windows) {
    if (then) then();
    return;
  }
  engine::Sequence close = windows->CloseLast();
  if (close.IsActive()) {
    close.OnComplete(std::move(then));
  } else if (then) {
    then();
  }
}

}  // namespace

namespace ChestScreens {

std::vector<RewardWindow::RewardInfo> RewardLines(const ChestInfo& chest) {
  std::vector<RewardWindow::RewardInfo> lines;
  lines.reserve(chest.Rewards.size());
  for (const ChestInfo::Reward& reward : chest.Rewards) lines.emplace_back(reward.Type, reward.Count);
  return lines;
}

std::vector<RewardWindow::RewardInfo>& KeptLines(const RewardWindow& popup) {
  // Node-based: a line list stays where it is while others are added.
  static std::unordered_map<const RewardWindow*, std::vector<RewardWindow::RewardInfo>> kept;
  // The first request for a popup creates an empty list, and later requests return that same list.
  // Callers therefore assign the whole list instead of appending to it.
  return kept[&popup];
}

void OpenRewardPopup(WindowsManager& windows, const ChestInfo& chest, std::function<void()> onGetReward) {
  auto* popup = windows.OpenWindow<RewardWindow>();
  if (!popup) {
    DDebug::LogError("[Chest] no reward popup to show the chest's rewards");
    // The callback still runs, because a caller waiting for the rewards to be taken would
    // otherwise never go on.
    if (onGetReward) onGetReward();
    return;
  }
  std::vector<RewardWindow::RewardInfo>& lines = KeptLines(*popup);
  lines = RewardLines(chest);
  popup->Initialize(Localization::LocalizationManager::TranslateKey(ChestsPage::RewardTitleKey), "", lines,
                    std::move(onGetReward), false, true, true);
}

void Tint(ChestColors color, engine::Image* boards, engine::Image* lines, engine::Image* shadow) {
  engine::Color b, l, s;
  ChestManager::GetChestColors(color, b, l, s);
  if (boards) boards->SetColor(b);
  if (lines) lines->SetColor(l);
  if (shadow) shadow->SetColor(s);
}

bool OpenShop(WindowsManager& windows) {
  auto* shop = windows.OpenWindow<ShopWindow>();
  if (!shop) {
    DDebug::LogError("[Chest] no shop window to buy coins in");
    return false;
  }
  shop->Initialize(ShopPlacement, nullptr);
  return true;
}

}  // namespace ChestScreens

// ---- open now ---------------------------------------------------------------------------------

void FastOpenChestWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _chestManager = container.Resolve<ChestManager>();
  _wallet = container.Resolve<ShopContainer>();
  _analytics = container.Resolve<AnalyticsController>();
  _secretStarter = container.Resolve<ISecretChestStarter>();
  // The active handle shows that the click is already subscribed, so a repeated Inject does not
  // make one tap count twice.
  if (_parts.openNowButton && !_openNowClick.IsActive())
    _openNowClick = _parts.openNowButton->OnClick.Subscribe([this] { OnOpenNow(); });
  if (_parts.startSecretButton && !_startSecretClick.IsActive())
    _startSecretClick = _parts.startSecretButton->OnClick.Subscribe([this] { OnStartSecret(); });
  // Hidden until Initialize has a chest and can tell whether the offer holds.
  if (_parts.startSecretButton) _parts.startSecretButton->GetNode().SetActive(false);
}

void FastOpenChestWindow::StopPulse() {
  // The pulse loops without end, so it has to be killed by hand. It can stop in the middle of a
  // breath, hence the scale is put back to 1.
  if (_pulse.IsActive()) _pulse.Kill();
  if (_parts.startSecretButtonIcon) _parts.startSecretButtonIcon->SetLocalScale({1, 1, 1});
}

void FastOpenChestWindow::OnHided() {
  StopPulse();
  BaseWindowAnimatedPos::OnHided();
}

void FastOpenChestWindow::OnStartSecret() {
  // Asked again at the tap, since the answer given when the window was initialized may have
  // changed while it stood open.
  if (!_chest || !_secretStarter || !_secretStarter->CanOffer(_chest)) return;
  const ISecretChestStarter::Result result = _secretStarter->Start(_chest);
  switch (result) {
    case ISecretChestStarter::Result::Started: {
      StopPulse();
      if (_parts.startSecretButton) _parts.startSecretButton->GetNode().SetActive(false);
      // Copied to a local so that the closure does not reach through this window after it has
      // closed.
      ISecretChestStarter* starter = _secretStarter;
      CloseThen(_windowsManager, [starter] { starter->OpenGame(); });
      return;
    }
    // Both refusals leave this window open and the chest in place; they differ only in the text of
    // the toast.
    case ISecretChestStarter::Result::TooSoon:
    case ISecretChestStarter::Result::ChestTime: {
      const bool soon = result == ISecretChestStarter::Result::TooSoon;
      if (!_windowsManager) return;
      if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>())
        toast->Initialize(Localization::LocalizationManager::TranslateKey(SecretErrorTitleKey),
                          Localization::LocalizationManager::TranslateKey(soon ? SecretErrorTooSoonKey
                                                                               : SecretErrorChestTimeKey),
                          "Ok", nullptr);
      return;
    }
  }
}

void FastOpenChestWindow::Initialize(std::shared_ptr<ChestInfo> chest) {
  _chest = std::move(chest);
  // The window can be initialized again for another chest, so the one-time guard starts fresh.
  _openNowUsed = false;
  if (!_chest) return;
  // Fixed while the window stays open.
  _cost = PriceOf(*_chest);
  if (_parts.costText) _parts.costText->SetText(CurrencyExtensions::ToCurrencyString(_cost));
  ChestScreens::Tint(_chest->Color, _parts.lockedDoski, _parts.lockedLines, _parts.lockedShadow);
  // Must come before the offer is worked out below, which requires the chest to be held by the
  // manager. If it could not be added, the secret button stays hidden.
  if (_chestManager && !_chestManager->IsAlreadyAdded(*_chest)) _chestManager->TryAddChest(_chest);
  if (_analytics) _analytics->SendFastOpenWindowOpened();
  // Ends a pulse left from an earlier chest; otherwise two sequences would scale the same icon.
  StopPulse();
  const bool offer = _secretStarter && _chestManager && _chestManager->IsAlreadyAdded(*_chest) &&
                     _secretStarter->CanOffer(_chest);
  if (_parts.startSecretButton) _parts.startSecretButton->GetNode().SetActive(offer);
  if (offer && _parts.startSecretButtonIcon) {
    engine::Node* icon = _parts.startSecretButtonIcon;
    // A pause, the icon breathes twice, a pause, again and again.
    _pulse = _tweens.CreateSequence();
    _pulse.SetTarget(icon->Handle());
    _pulse.AppendInterval(PulsePause);
    // Four legs, up and down twice, so one round lasts two PulsePause plus four PulseLeg and ends
    // at scale 1, where the next begins.
    for (float scale : {PulseScale, 1.0f, PulseScale, 1.0f})
      _pulse.Append(engine::DOScale(_tweens, *icon, scale, PulseLeg).SetEase(engine::Ease::InOutSine));
    _pulse.AppendInterval(PulsePause);
    _pulse.SetLoops(-1);
  }
}

void FastOpenChestWindow::OnOpenNow() {
  if (_openNowUsed || !_chest || !_wallet || !_chestManager) return;
  // Collected meanwhile (the page's own tap once it opened): nothing to pay for.
  if (_chest->IsCollected()) {
    _openNowUsed = true;
    CloseThen(_windowsManager, nullptr);
    return;
  }
  // A failed payment leads to the shop and leaves the guard unset, so the player can tap again
  // after buying coins.
  if (!_wallet->UseCurrencyCount(CurrencyType::Coin, _cost)) {
    if (_windowsManager) ChestScreens::OpenShop(*_windowsManager);
    return;
  }
  // Set as soon as the coins are taken, so that a second tap during the closing animation cannot
  // charge again.
  _openNowUsed = true;
  if (_analytics) _analytics->SendFastOpenWindowTapped("open", _cost);
  // This shared pointer keeps the chest alive after the manager has removed it; the popup reads
  // its rewards only once the window has closed.
  const std::shared_ptr<ChestInfo> chest = _chest;
  _chestManager->AddRewardAndRemoveChest(chest);
  _chestManager->UpdateAllViews();
  WindowsManager* windows = _windowsManager;
  CloseThen(windows, [windows, chest] {
    if (windows) ChestScreens::OpenRewardPopup(*windows, *chest, nullptr);
  });
}

void FastOpenChestWindow::OnBack() {
  // The price reported is the one offered; nothing was paid.
  if (_analytics) _analytics->SendFastOpenWindowTapped("cancel", _cost);
  BaseWindowAnimatedPos::OnBack();
}

// ---- no free slot -----------------------------------------------------------------------------

void OpenDropChestWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _chestManager = container.Resolve<ChestManager>();
  _wallet = container.Resolve<ShopContainer>();
  _analytics = container.Resolve<AnalyticsController>();
  if (_parts.openNowButton && !_openNowClick.IsActive())
    _openNowClick = _parts.openNowButton->OnClick.Subscribe([this] { OnOpenNow(); });
}

void OpenDropChestWindow::Initialize(std::shared_ptr<ChestInfo> chest, std::function<void()> onCloseCallback) {
  _chest = std::move(chest);
  _onCloseCallback = std::move(onCloseCallback);
  // Cleared for each chest, as it blocks both ways out of the window, paying and dropping.
  _used = false;
  if (!_chest) return;
  // Not opening: the whole duration counts.
  _cost = PriceOf(*_chest);
  if (_parts.costText) _parts.costText->SetText(std::to_string(_cost));
  ChestScreens::Tint(_chest->Color, _parts.lockedDoski, _parts.lockedLines, _parts.lockedShadow);
  if (_analytics) _analytics->SendOpenDropWindowOpened();
}

// Adds to the callback instead of replacing it, and keeps the order: after adding B and then C to
// A, closing runs A, B, C. An empty function is ignored, so the chain never calls one.
void OpenDropChestWindow::AddCloseCallback(std::function<void()> callback) {
  if (!callback) return;
  if (!_onCloseCallback) {
    _onCloseCallback = std::move(callback);
    return;
  }
  _onCloseCallback = [first = std::move(_onCloseCallback), second = std::move(callback)] {
    first();
    second();
  };
}

void OpenDropChestWindow::OnOpenNow() {
  if (_used || !_chest || !_wallet || !_chestManager) return;
  if (_chest->IsCollected()) return;
  if (!_wallet->UseCurrencyCount(CurrencyType::Coin, _cost)) {
    if (_windowsManager) ChestScreens::OpenShop(*_windowsManager);
    return;
  }
  // From here on the back button does nothing either, so a chest that was paid for cannot be
  // dropped while the window closes.
  _used = true;
  if (_analytics) _analytics->SendOpenDropWindowTapped("open", _cost);
  const std::shared_ptr<ChestInfo> chest = _chest;
  // Never held: the chest counter rises by one.
  _chestManager->AddRewardAndRemoveChest(chest);
  _chestManager->UpdateAllViews();
  WindowsManager* windows = _windowsManager;
  // Taken out of the window and cleared, so it can run only once and travels on with the popup.
  // The explicit null is needed because a moved-from function has no defined content.
  std::function<void()> done = std::move(_onCloseCallback);
  _onCloseCallback = nullptr;
  CloseThen(windows, [windows, chest, done] {
    if (windows) {
      // The callback now belongs to the popup step, which runs it itself if the popup cannot open.
      ChestScreens::OpenRewardPopup(*windows, *chest, done);
    } else if (done) {
      done();
    }
  });
}

void OpenDropChestWindow::OnBack() {
  // One decision per chest: a second press, or one after paying, would report a drop and run the
  // closing steps again.
  if (_used) return;
  _used = true;
  if (_analytics) _analytics->SendOpenDropWindowTapped("drop", _cost);
  WindowsManager* windows = _windowsManager;
  std::function<void()> done = std::move(_onCloseCallback);
  _onCloseCallback = nullptr;
  // The chest is lost.
  CloseThen(windows, [windows, done] {
    BrokenChestWindow* broken = windows ? windows->OpenWindow<BrokenChestWindow>() : nullptr;
    if (!broken) {
      if (done) done();
      return;
    }
    // The caller's callback waits here until the player leaves the broken chest window.
    broken->Initialize(done);
  });
}

// ---- after a drop -----------------------------------------------------------------------------

void BrokenChestWindow::OnBack() {
  // Moved to a local before closing, so the call below does not depend on this window's state.
  // Unlike the steps given to CloseThen, it does not wait for the closing animation.
  std::function<void()> callback = std::move(_closeCallback);
  _closeCallback = nullptr;
  if (_windowsManager) _windowsManager->CloseLast();
  if (callback) callback();
}

// ---- help -------------------------------------------------------------------------------------

void ChestsTutorialInfoWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _analytics = container.Resolve<AnalyticsController>();
  if (_description) _description->SetText(Localization::LocalizationManager::TranslateKey(DescriptionKey));
}

void ChestsTutorialInfoWindow::OnStartShow() {
  if (_analytics) _analytics->TutorialPopupShow(Placement);
}

// ---- the popup's way in -----------------------------------------------------------------------

void ChestDropWindows::OpenDropChestWindow(std::shared_ptr<ChestInfo> chest, std::function<void()> callback) {
  // The leading colons pick the window class; inside this method the plain name means the method
  // itself.
  auto* window = _windows.OpenWindow<::OpenDropChestWindow>();
  if (!window || !chest) {
    DDebug::LogError("[Chest] no drop window for a chest without a slot");
    // The caller goes on even though no choice was offered to the player.
    if (callback) callback();
    return;
  }
  window->Initialize(std::move(chest), std::move(callback));
}
