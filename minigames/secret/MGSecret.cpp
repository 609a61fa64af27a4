/*
 * Runs the secret game's board, from laying it out to leaving the window. PrepareGame takes the
 * own chest, clears the board and replays the picks kept in its game; OnCellClicked adds new ones.
 * Both paths go through OnRightSymbol and OnWrongSymbol, which draw from the game's counters and
 * call OnWin or OnLose at the limit. Either ending lets go of the chest and leads to TryExit. The
 * parts must be set before SetServices or Start, because the buttons are wired once, and callbacks
 * that may come late test a lifetime handle first.
 */
#include "minigames/secret/MGSecret.h"

#include <utility>

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "minigames/hub/MiniGamesManager.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/secret/MGSecretManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/popup/RewardWindow.h"
#include "sdk/social/ShareSheet.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/screen/Screen.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/connectivity/NetworkConnectionChecker.h"

using namespace engine;
using Localization::LocalizationManager;

namespace {

// Replaces the first "{0}" only: "Join {0}" with "abc" gives "Join abc". Text without the mark
// comes back unchanged.
std::string Fill(std::string text, const std::string& value) {
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

void FadeTo(TweenManager& tweens, Image* image, bool on, bool animate) {
  if (!image) return;
  // End a fade still running on this node, or two of them would write the same colour. It is found
  // by the target set on the sequence below.
  tweens.KillTarget(image->GetNode().Handle());
  const Color final = on ? Color::White() : Color::White().WithAlpha(0);
  if (!animate) {
    image->SetColor(final);
    return;
  }
  Sequence s = tweens.CreateSequence();
  s.SetTarget(image->GetNode().Handle());
  s.Append(DOFade(tweens, *image, on ? 1.0f : 0.0f, MGSecret::FADE_TIME));
  // The fade moves the alpha alone; this sets the whole final colour, so an image that was tinted
  // also ends up white.
  s.AppendCallback([image, final] { image->SetColor(final); });
}

}  // namespace

// ---- the board's parts ----

void MGSecret::Cell::SetActive(TweenManager& tweens, bool active, bool animate) {
  FadeTo(tweens, Active, active, animate);
}

void MGSecret::RightIcon::SetActive(TweenManager& tweens, bool active, bool animate) {
  FadeTo(tweens, Active, active, animate);
  if (!Icon) return;
  const Color iconColor = active ? ACTIVE_ICON_COLOR : DEACTIVE_ICON_COLOR;
  // `Active` and `Icon` must sit on different nodes: this call ends tweens by node and would
  // otherwise stop the fade FadeTo has just started.
  tweens.KillTarget(Icon->GetNode().Handle());
  if (!animate) {
    Icon->SetColor(iconColor);
    return;
  }
  Image* icon = Icon;
  Sequence s = tweens.CreateSequence();
  s.SetTarget(icon->GetNode().Handle());
  s.Append(DOColor(tweens, *icon, iconColor, MGSecret::FADE_TIME));
  s.AppendCallback([icon, iconColor] { icon->SetColor(iconColor); });
}

// ---- the game ----

MGSecret::~MGSecret() { _lifetime.End(); }

void MGSecret::OnDestroy() {
  // `_wired` stays set, so a later Wire call does not connect the buttons again.
  _subscriptions.Clear();
  _stateChanged = Subscription();
  _clicks.clear();
}

void MGSecret::Inject(const Windows::DiContainer& container) {
  AMiniGame::Inject(container);
  // Start from the present services, so one the container cannot supply keeps the pointer it had.
  Services s = _services;
  if (auto* v = container.Resolve<WindowsManager>()) s.windows = v;
  if (auto* v = container.Resolve<MGSecretManager>()) s.secret = v;
  if (auto* v = container.Resolve<ChestManager>()) s.chests = v;
  if (auto* v = container.Resolve<AnalyticsController>()) s.analytics = v;
  if (auto* v = container.Resolve<sdk::IShareSheet>()) s.shareSheet = v;
  SetServices(s);
}

void MGSecret::SetServices(const Services& services) {
  _services = services;
  // This subscription is kept apart from the others because each call replaces it, while Wire
  // subscribes only once.
  _stateChanged = _services.secret ? _services.secret->OnChestsStateChanged.Subscribe([this] { UpdateView(); })
                                   : Subscription();
  WindowsManager* windows = _services.windows;
  // A function put in place beforehand, such as a test's, is kept. When the window cannot be
  // opened, `onClose` runs at once, so a lost game still reaches its exit.
  if (!OpenBrokenChest && windows)
    OpenBrokenChest = [windows](std::function<void()> onClose) {
      if (auto* w = windows->OpenWindow<BrokenChestWindow>())
        w->Initialize(std::move(onClose));
      else if (onClose)
        onClose();
    };
  Wire();
}

void MGSecret::Start() { Wire(); }

void MGSecret::Wire() {
  // SetServices and Start both call this and the first call does the work. Parts added afterwards
  // get no click handlers.
  if (_wired) return;
  _wired = true;
  if (_parts.openButton) _clicks.push_back(_parts.openButton->OnClick.Subscribe([this] { OnShareClicked(); }));
  for (Cell& cell : _parts.cells)
    if (cell.Button) {
      // The handler gets a copy of the id and so does not depend on where the cell is stored.
      const int id = cell.ID;
      _clicks.push_back(cell.Button->OnClick.Subscribe([this, id] { OnCellClicked(id); }));
    }
  for (size_t i = 0; i < _parts.testSymbolButtons.size(); ++i)
    if (Button* b = _parts.testSymbolButtons[i]) {
      // Empty slots count too: with button 1 missing, button 2 still stands for symbol 2.
      const int index = static_cast<int>(i);
      _clicks.push_back(b->OnClick.Subscribe([this, index] { OnTestSymbol(index); }));
    }
#ifdef ZENDALO_DEV_BUILD
  const bool developer = true;
#else
  const bool developer = false;
#endif
  if (_parts.testPanel) _parts.testPanel->SetActive(developer);
  _subscriptions += NetworkConnectionChecker::OnInternetConnected().Subscribe([this] { UpdateView(); });
  // These flags follow what the board shows, for HeartShown, RightPlaceLit and CellLit: hearts
  // start shown, places and tiles dark.
  _rightLit.assign(_parts.rightIcons.size(), false);
  _cellLit.assign(_parts.cells.size(), false);
  _heartShown.assign(_parts.heartsActive.size(), true);
}

void MGSecret::UpdateView() {
  AMiniGame::UpdateView();
  const bool ready = _services.secret && _services.secret->IsShareReady();
  if (_parts.openButton) _parts.openButton->SetInteractable(ready);
  // This method runs on each state change and reconnection, so the spinner is started only when it
  // is not already playing.
  if (LoadingAnimation* spinner = _parts.loadingAnimation) {
    if (ready)
      spinner->Stop();
    else if (!spinner->IsPlaying())
      spinner->Play();
  }
}

bool MGSecret::HeartShown(size_t i) const {
  // An index past the end reads as not shown.
  return i < _heartShown.size() && _heartShown[i];
}

void MGSecret::ResetBoard() {
  // The flags are reset together with the nodes below; changing one without the other would make
  // the queries disagree with the screen.
  _cellLit.assign(_parts.cells.size(), false);
  _rightLit.assign(_parts.rightIcons.size(), false);
  _heartShown.assign(_parts.heartsActive.size(), true);
  for (Cell& cell : _parts.cells) {
    // The tiles fade out even when a replay follows: lighting a tile again ends this fade before
    // its own begins.
    cell.SetActive(_tweens, false, true);
    // The board shows what friends receive: the tile pack's pictures.
    if (cell.Icon)
      if (const Sprite* sprite = MGSecretManager::GetSymbolIcon(cell.ID)) cell.Icon->SetSprite(sprite);
  }
  for (Node* heart : _parts.heartsActive)
    if (heart) heart->SetActive(true);
  for (RightIcon& place : _parts.rightIcons) place.SetActive(_tweens, false, true);
}

void MGSecret::PrepareGame() {
  // Clicks are ignored while this is set, so a new round must clear it.
  _ended = false;
  UpdateView();
  _chestData = _services.secret ? _services.secret->GetMyChest() : nullptr;
  if (!_chestData || !_chestData->MgSecretInfo) {
    // The window shows the game after preparing it: leave once it is up.
    const LifetimeHandle alive = _lifetime.Handle();
    Sequence leave = _tweens.CreateSequence();
    leave.AppendCallback([this, alive] {
      if (alive) TryExit();
    });
    return;
  }
  ResetBoard();
  // The picks kept in the game, in the set's order, until one of them ends the game.
  if (const auto& picked = _chestData->MgSecretInfo->SelectedSymbols()) {
    // A copy, because a replayed pick can end the game and remove the chest that owns the set. The
    // order is ascending: picks 7, 2, 9 replay as 2, 7, 9.
    const std::set<int32_t> replay = *picked;
    for (int32_t id : replay) {
      if (!_chestData || !_chestData->MgSecretInfo) break;
      // The counters already hold the totals of all kept picks, so `showAll` makes each call draw
      // every place or heart up to that total.
      const bool ended = _chestData->MgSecretInfo->IsRightSymbol(id) ? OnRightSymbol(id, true) : OnWrongSymbol(true);
      if (ended) break;
    }
  }
}

void MGSecret::OnCellClicked(int id) {
  // `_ended` also blocks clicks while the closing windows are still on their way.
  if (_ended || !_services.secret || !_chestData || !_chestData->MgSecretInfo) return;
  // The manager must take the pick first: the methods called next read the counters from the game.
  if (_services.secret->TrySelectSymbol(id))
    OnRightSymbol(id, false);
  else
    OnWrongSymbol(false);
}

bool MGSecret::OnRightSymbol(int id, bool showAll) {
  for (Cell& cell : _parts.cells)
    if (cell.ID == id) {
      cell.SetActive(_tweens, true, true);
      // The position comes from the address, which works because `cell` refers to an element of
      // the vector itself.
      const size_t at = static_cast<size_t>(&cell - _parts.cells.data());
      _cellLit[at] = true;
    }
  const int r = _chestData->MgSecretInfo->RightSelected();
  const int places = static_cast<int>(_parts.rightIcons.size());
  // No places would mean a remainder by zero, and a count of 0 would give index -1.
  if (places > 0 && r > 0) {
    auto light = [&](int k) {
      // The remainder keeps the index in range when there are fewer places than picks: with 2
      // places, the third pick lights place 0 again.
      const size_t at = static_cast<size_t>(k % places);
      _parts.rightIcons[at].SetActive(_tweens, true, true);
      _rightLit[at] = true;
    };
    // A new pick lights one place, so a count of 2 lights index 1. With `showAll` the loop adds
    // those before it, here index 0.
    light(r - 1);
    if (showAll)
      for (int k = 0; k <= r - 2; ++k) light(k);
  }
  if (r < ChestInfo::MGSecretInfo::RightSymbolCount) return false;
  // OnWin clears `_chestData`, so a caller that gets true must not use the chest again.
  OnWin();
  return true;
}

bool MGSecret::OnWrongSymbol(bool showAll) {
  const int w = _chestData->MgSecretInfo->WrongSelected();
  const int hearts = static_cast<int>(_parts.heartsActive.size());
  // Hearts go out from the front: the first wrong pick hides heart 0, the second heart 1. A
  // missing node is skipped but its flag still changes.
  if (hearts > 0 && w > 0) {
    auto hide = [&](int k) {
      const size_t at = static_cast<size_t>(k % hearts);
      if (_parts.heartsActive[at]) _parts.heartsActive[at]->SetActive(false);
      _heartShown[at] = false;
    };
    hide(w - 1);
    if (showAll)
      for (int k = 0; k <= w - 2; ++k) hide(k);
  }
  // The limit for wrong picks is the same constant as for right ones.
  if (w < ChestInfo::MGSecretInfo::RightSymbolCount) return false;
  OnLose();
  return true;
}

void MGSecret::OnWin() {
  _ended = true;
  // This second owner keeps the chest alive after its removal, since the reward window reads it
  // later.
  const std::shared_ptr<ChestInfo> chest = _chestData;
  DDebug::Log("[MiniGame] [secret] win");
  if (_services.analytics) _services.analytics->SendOnMgSecretEnded(MGSecretManager::RewardsByCurrency(*chest));
  if (_services.chests) {
    // Removing the chest ends the own game.
    _services.chests->AddRewardAndRemoveChest(chest);
    _services.chests->UpdateAllViews();
  }
  _chestData = nullptr;
  const LifetimeHandle alive = _lifetime.Handle();
  WindowsManager* windows = _services.windows;
  // The rewards open only after the games window has gone. If there is no window manager or the
  // popup fails to open, the exit runs directly, so a win cannot leave the player stuck.
  CloseLastThen([this, alive, windows, chest] {
    if (!windows) {
      if (alive) TryExit();
      return;
    }
    auto* popup = windows->OpenWindow<RewardWindow>();
    auto taken = [this, alive] {
      if (alive) TryExit();
    };
    if (!popup) {
      taken();
      return;
    }
    // The lines are written through KeptLines and not into a local vector, which would end with
    // this callback while the popup stays open.
    std::vector<RewardWindow::RewardInfo>& lines = ChestScreens::KeptLines(*popup);
    lines = ChestScreens::RewardLines(*chest);
    popup->Initialize(LocalizationManager::TranslateKey(WIN_TITLE_KEY), "", lines, taken, false, false, true);
  });
}

void MGSecret::OnLose() {
  _ended = true;
  const std::shared_ptr<ChestInfo> chest = _chestData;
  DDebug::Log("[MiniGame] [secret] lose");
  if (_services.analytics) {
    // A loss reports no rewards, where OnWin passes the amounts by currency.
    _services.analytics->SendOnMgSecretEnded(std::nullopt);
    _services.analytics->SendChestEnd(std::nullopt);
  }
  if (_services.chests) {
    _services.chests->RemoveChest(chest);
    _services.chests->UpdateAllViews();
  }
  _chestData = nullptr;
  const LifetimeHandle alive = _lifetime.Handle();
  // Unlike a win, the games window is not closed first; TryExit closes it once the broken chest
  // has been dismissed.
  if (OpenBrokenChest)
    OpenBrokenChest([this, alive] {
      if (alive) TryExit();
    });
  else
    TryExit();
}

void MGSecret::OnShareClicked() {
  // The tap is reported before the checks, so it counts even when nothing can be shared.
  if (_services.analytics) {
    _services.analytics->SendOnMgSecretTapped("open");
    _services.analytics->SendOnMgSecretHelpClicked();
  }
  if (!_services.secret || !_services.secret->IsShareReady() || !_services.shareSheet) return;
  WindowsManager* windows = _services.windows;
  const bool tablet = GlobalSettings::Screen::IsIpad();
  if (tablet && windows)
    if (auto* shadow = windows->OpenWindow<ShadowWindow>()) shadow->Initialize(false);
  sdk::ShareSheetContent content;
  content.text = Fill(LocalizationManager::TranslateKey(SHARE_BODY_KEY), _services.secret->ShareLink());
  content.subject = LocalizationManager::TranslateKey(SHARE_SUBJECT_KEY);
  content.mimeType = "text/html";
  content.chooserTitle = SHARE_CHOOSER_TITLE;
  const LifetimeHandle alive = _lifetime.Handle();
  // The shadow is removed whatever the outcome of the sharing, but only if it is still open, as
  // CloseLast would otherwise close another window.
  _services.shareSheet->Share(content, [alive, tablet, windows](bool) {
    if (alive && tablet && windows && windows->IsOpened<ShadowWindow>()) windows->CloseLast();
  });
}

void MGSecret::OnTestSymbol(int index) {
  if (!_services.secret) return;
  const std::shared_ptr<ChestInfo> chest = _services.secret->GetMyChest();
  if (!chest || !chest->MgSecretInfo) return;
  const auto& right = chest->MgSecretInfo->RightSymbols();
  // The negative test must come before the cast, which would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= right.size()) return;
  // Only the end date and the symbol are filled in here; index 1 hands over the second right
  // symbol.
  MGSecretManager::SymbolInfo symbol;
  symbol.SetLocalEnd(chest->GetEndDate());
  symbol.Symbol = right[static_cast<size_t>(index)];
  _services.secret->SymbolReceivedCallback(symbol);
}

void MGSecret::CloseLastThen(std::function<void()> then) {
  WindowsManager* windows = _services.windows;
  if (windows && windows->IsOpened<MiniGamesWindow>()) {
    // `then` is moved only in the branch that returns, so the call at the bottom still has it. A
    // close that yields no active sequence falls through and runs it at once.
    Sequence close = windows->CloseLast();
    if (close.IsActive()) {
      close.OnComplete(std::move(then));
      return;
    }
  }
  if (then) then();
}

void MGSecret::TryExit() {
  // The endings also come through here, so "later" is sent after a win or a loss as well.
  if (_services.analytics) _services.analytics->SendOnMgSecretTapped("later");
  MiniGamesManager* hub = _miniGamesManager;
  const LifetimeHandle alive = _lifetime.Handle();
  CloseLastThen([alive, hub] {
    if (alive && hub) hub->UpdateView();
  });
  // This does not wait for the window: while it is still closing, listeners hear of the exit
  // before the hub is refreshed.
  OnClosed.Invoke();
}

void MGSecret::HideFast() {
  // The canvas goes off before the node, and ShowFast switches them on in the opposite order.
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
  GetNode().SetActive(false);
}

void MGSecret::ShowFast() {
  GetNode().SetActive(true);
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
}

Tween MGSecret::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // There is no fade: the sequence holds a single callback, so the game is hidden when the
  // sequence runs, not when Hide is called. Show works the same way.
  s.AppendCallback([this] { HideFast(); });
  return s;
}

Tween MGSecret::Show() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendCallback([this] { ShowFast(); });
  return s;
}
