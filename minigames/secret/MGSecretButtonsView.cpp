/*
 * Keeps the strip in step with MGSecretManager by binding its active entries to cards. UpdateView
 * handles the own game and then the friends' symbols; both take cards from MakeCard and pass them
 * callbacks that lead back here, to save after a size change and to rebuild after a time-out. A
 * time-out can fire inside the InitData call of a rebuild, so CheckMyChest has a guard against
 * re-entry and CheckFriendsChest walks a copy of the list. SetServices may come before or after
 * Start, and rebuilds at once only when Start has already run.
 */
#include "minigames/secret/MGSecretButtonsView.h"

#include <utility>

#include "foundation/logging/DDebug.h"
#include "minigames/hub/MiniGameType.h"
#include "minigames/secret/MGSecretButtonsElement.h"
#include "minigames/secret/MGSecretManager.h"
#include "minigames/secret/SecretSymbolPopupWindow.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestInfo.h"
#include "shell/flow/TweenController.h"
#include "shell/menu/HomePage.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

// The handlers capture this, so they must be gone before the view is.
MGSecretButtonsView::~MGSecretButtonsView() { _subscriptions.Clear(); }

void MGSecretButtonsView::OnDestroy() {
  _subscriptions.Clear();
  _cardClicks.clear();
}

void MGSecretButtonsView::Inject(const Windows::DiContainer& container) {
  // Starts from the present services, so one the container cannot resolve keeps its earlier value.
  Services s = _services;
  if (auto* v = container.Resolve<MGSecretManager>()) s.secret = v;
  if (auto* v = container.Resolve<TweenController>()) s.flow = v;
  if (auto* v = container.Resolve<HomePage>()) s.homePage = v;
  if (auto* v = container.Resolve<WindowsManager>()) s.windows = v;
  if (auto* v = container.Resolve<AnalyticsController>()) s.analytics = v;
  SetServices(s);
}

void MGSecretButtonsView::SetServices(const Services& services) {
  _services = services;
  // Without this a second call would leave two handlers on an event, and each change would rebuild
  // the strip twice.
  _subscriptions.Clear();
  if (_services.secret) _subscriptions += _services.secret->OnChestsStateChanged.Subscribe([this] { UpdateView(); });
  if (_services.homePage) _subscriptions += _services.homePage->OnShown.Subscribe([this] { UpdateView(); });
  TweenController* flow = _services.flow;
  AnalyticsController* analytics = _services.analytics;
  // A handler set beforehand is kept. The default holds copies of the pointers, not the view.
  if (!OpenMyGame)
    OpenMyGame = [flow, analytics] {
      if (analytics) analytics->SendOnMgSecretOpened();
      if (flow) flow->LoadMiniGameFromMenu(MiniGameType::Secret, true, false);
    };
  WindowsManager* windows = _services.windows;
  if (!OpenSymbol)
    OpenSymbol = [windows](const Sprite* icon) {
      if (windows) SecretSymbolPopupWindow::Open(*windows, icon);
    };
  if (_started) UpdateView();
}

void MGSecretButtonsView::Start() {
  _started = true;
  UpdateView();
}

void MGSecretButtonsView::UpdateView() {
  CheckMyChest();
  CheckFriendsChest();
}

MGSecretButtonsElement* MGSecretButtonsView::MakeCard() {
  // A missing factory or container gives no card and no log entry; a factory that fails is logged.
  if (!_cardFactory || !_parts.container) return nullptr;
  MGSecretButtonsElement* card = _cardFactory(*_parts.container);
  if (!card) {
    DDebug::LogError("[MiniGame] [secret] no card for the home page's strip");
    return nullptr;
  }
  // Cards are reused, so one subscription made here serves a card for each entry it shows later.
  _cardClicks.push_back(card->OnOpenButtonClicked.Subscribe([this](MGSecretButtonsElement& c) { OnCardOpen(c); }));
  return card;
}

void MGSecretButtonsView::CheckMyChest() {
  // Both InitData, through a time-out, and DeleteActiveGame, through OnChestsStateChanged, can
  // call UpdateView again from inside this method. The inner call returns here and goes on to the
  // friends' cards.
  if (_isUpdatingView) return;
  _isUpdatingView = true;
  // The guard is cleared however this ends.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{_isUpdatingView};
  const std::shared_ptr<ChestInfo> chest = _services.secret ? _services.secret->GetMyChest() : nullptr;
  if (!chest || !chest->MgSecretInfo || !chest->MgSecretInfo->IsActive()) {
    if (_myChest) {
      // Hiding alone would leave the timer's sequence running, so it is stopped first.
      _myChest->Stop();
      _myChest->GetNode().SetActive(false);
    }
    // The game ran out before its chest did.
    if (chest && chest->GetEndDate() > DateTime::UtcNow() && _services.secret) _services.secret->DeleteActiveGame(chest);
    return;
  }
  if (!_myChest) _myChest = MakeCard();
  if (!_myChest) return;
  // The card keeps the chest alive as long as it shows its game.
  std::shared_ptr<MGSecretManager::IItemInfo> game(chest, chest->MgSecretInfo.get());
  // Friends' cards may have been made earlier under the same container; index 0 puts the own card
  // before them.
  _myChest->GetNode().SetSiblingIndex(0);
  _myChest->InitData(this, std::move(game), [this] { OnSizeChangedHandler(); }, [this] { OnTimeout(); });
}

void MGSecretButtonsView::CheckFriendsChest() {
  // Counts the cards bound so far. With three entries of which the second has expired, cards 0 and
  // 1 show the first and third, and a card left from an earlier rebuild is hidden at the end.
  size_t used = 0;
  if (_services.secret) {
    // A copy: a card's time-out may rebuild the list while this walks it.
    const std::vector<std::shared_ptr<MGSecretManager::SymbolInfo>> entries = _services.secret->GetFriendsSymbols();
    for (const auto& entry : entries) {
      if (!entry || !entry->IsActive()) continue;
      if (used == _friendsChest.size()) {
        MGSecretButtonsElement* card = MakeCard();
        // The cards already bound stay; the remaining entries wait for a later rebuild.
        if (!card) break;
        _friendsChest.push_back(card);
      }
      MGSecretButtonsElement* card = _friendsChest[used++];
      card->GetNode().SetActive(true);
      card->InitData(this, entry, [this] { OnSizeChangedHandler(); }, [this] { OnTimeout(); });
    }
  }
  // Surplus cards are kept for reuse, with their timers stopped so that they cannot report a
  // time-out while hidden.
  for (size_t i = used; i < _friendsChest.size(); ++i) {
    _friendsChest[i]->Stop();
    _friendsChest[i]->GetNode().SetActive(false);
  }
}

std::vector<MGSecretButtonsElement*> MGSecretButtonsView::ShownCards() const {
  std::vector<MGSecretButtonsElement*> shown;
  // Visibility is read from the node, because a card hides itself when its entry runs out.
  if (_myChest && _myChest->GetNode().ActiveSelf()) shown.push_back(_myChest);
  for (MGSecretButtonsElement* card : _friendsChest)
    if (card->GetNode().ActiveSelf()) shown.push_back(card);
  return shown;
}

void MGSecretButtonsView::OnCardOpen(MGSecretButtonsElement& card) {
  if (!card.ChestData()) return;
  if (card.ChestData()->IsMine()) {
    if (OpenMyGame) OpenMyGame();
  } else if (OpenSymbol) {
    OpenSymbol(card.ChestData()->GetIcon());
  }
}

void MGSecretButtonsView::OnSizeChangedHandler() {
  // The card has already changed the flag in its entry. Save writes both the symbols and the
  // chests, so it serves either kind of card.
  if (_services.secret) _services.secret->Save();
}

void MGSecretButtonsView::OnTimeout() { UpdateView(); }
