/*
 * Runs one lottery game from the draw to the payout. StartGame prepares the pool, board and
 * hearts, then plays a preview with input locked; after it OnClick accepts picks, and the third
 * one calls EndGame, which books the prizes and opens the popup after a short wait. AfterReward
 * then brings the game back to its ready state. _array maps a cell to its pool entry and opened
 * lists the tapped cells in order. Delayed callbacks check the _lifetime handle before they touch
 * the game, and the preview and the ending share one input lock.
 */
#include "minigames/lottery/MGLottery.h"

#include <algorithm>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "minigames/hub/MiniGamesManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/collections/CollectionManager.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

constexpr float kTutorialFade = 0.2f;
constexpr float kClickScale = 0.9f;

void SetAlpha(Graphic* g, float alpha) {
  if (g) g->SetColor(g->GetColor().WithAlpha(alpha));
}

}  // namespace

// ---- cells ----

Tween MGLottery::View::Cell::SetVisible(TweenManager& tweens, bool visible) {
  Sequence s = tweens.CreateSequence();
  if (Root) s.SetTarget(Root->Handle());
  const float alpha = visible ? 1.0f : 0.0f;
  // The callback keeps a pointer into View::Cells, so that vector must not be resized or replaced
  // while a built sequence is still pending.
  Cell* self = this;
  // The fades begin when the step begins (a sequence built now may reach it later).
  s.AppendCallback([&tweens, self, alpha] {
    for (Graphic* g : {self->High, static_cast<Graphic*>(self->Icon), static_cast<Graphic*>(self->Count)}) {
      if (!g) continue;
      tweens.KillTarget(g->GetNode().Handle());
      DOFade(tweens, *g, alpha, ANIMATION_TIME).SetTarget(g->GetNode().Handle());
    }
  });
  // The fades are separate tweens that this sequence does not wait for; the interval gives the
  // step their length, so whatever is appended next starts after them.
  s.AppendInterval(ANIMATION_TIME);
  return s;
}

void MGLottery::View::Cell::SetVisibleFast(bool visible) {
  for (Graphic* g : {High, static_cast<Graphic*>(Icon), static_cast<Graphic*>(Count)}) {
    SetAlpha(g, visible ? 1.0f : 0.0f);
  }
}

Tween MGLottery::View::Cell::ClickAndShow(TweenManager& tweens) {
  Sequence s = tweens.CreateSequence();
  if (Root) s.SetTarget(Root->Handle());
  s.Append(SetVisible(tweens, true));
  if (Holder) {
    tweens.KillTarget(Holder->Handle());
    // A nod killed halfway leaves the holder at some smaller scale, and the yoyo would return to
    // that scale instead of full size.
    Holder->SetLocalScale({1, 1, 1});
    // Two loops of 0.075 s, down to 0.9 and back, take as long as the 0.15 s fade they are joined
    // to.
    s.Join(DOScale(tweens, *Holder, kClickScale, ANIMATION_TIME / 2)
               .SetLoops(2, LoopType::Yoyo)
               .SetTarget(Holder->Handle()));
  }
  return s;
}

// ---- the board ----

Tween MGLottery::View::SetVisible(TweenManager& tweens, bool visible) {
  Sequence s = tweens.CreateSequence();
  // Joined, not appended: the cells fade together and the whole step lasts one ANIMATION_TIME.
  for (Cell& cell : Cells) s.Join(cell.SetVisible(tweens, visible));
  return s;
}

void MGLottery::View::SetInteractable(bool interactable) {
  Interactable = interactable;
  for (Cell& cell : Cells)
    if (cell.Clicker) cell.Clicker->SetInteractable(interactable);
}

void MGLottery::View::ApplyValues(const ShopConfig* config, const std::vector<Lottery::Prize>& rewards,
                                  const std::vector<int>& array) {
  for (size_t i = 0; i < Cells.size(); ++i) {
    Cell& cell = Cells[i];
    // A cell beyond the draw, or with an index outside the pool, keeps the icon and count it had.
    // With array {5, 0}, cell 0 shows pool entry 5, cell 1 shows entry 0 and cell 2 is left alone.
    const bool has = i < array.size() && array[i] >= 0 && static_cast<size_t>(array[i]) < rewards.size();
    if (!has) continue;
    const Lottery::Prize& prize = rewards[static_cast<size_t>(array[i])];
    if (cell.Icon) cell.Icon->SetSprite(config ? config->GetSprite(prize.type, ShopConfig::SpriteType::DARK) : nullptr);
    if (cell.Count) cell.Count->SetText(std::to_string(prize.count));
  }
}

void MGLottery::View::InitCells() {
  // Drops the subscriptions of the previous game first; otherwise each prepared game would add
  // another handler to the same button.
  _clicks.clear();
  for (size_t i = 0; i < Cells.size(); ++i) {
    Cell& cell = Cells[i];
    if (cell.Clicker) {
      const int index = static_cast<int>(i);
      // OnClick is read at the tap, not here, so PrepareGame can assign it after this call.
      _clicks.push_back(cell.Clicker->OnClick.Subscribe([this, index] {
        if (OnClick) OnClick(index);
      }));
    }
    cell.SetVisibleFast(false);
  }
}

Tween MGLottery::View::Preview(TweenManager& tweens, float duration) {
  Sequence s = tweens.CreateSequence();
  Vector2 centre{0, 0};
  if (Board) {
    Vector2 c[4];
    Board->GetWorldCorners(c);
    // The midpoint of two opposite corners is the centre whatever the board's pivot: corners (0,
    // 0) and (400, 300) give (200, 150).
    centre = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  for (Cell& cell : Cells) {
    if (!cell.Holder || !Board) continue;
    Node& holder = *cell.Holder;
    Node* parent = holder.Parent();
    if (!parent) continue;
    // The offset that puts the holder's pivot on the board's centre, in its parent's space.
    const Vector2 here = parent->InverseTransformPoint({holder.Position().x, holder.Position().y});
    const Vector2 there = parent->InverseTransformPoint(centre);
    // Only the difference is added, because the anchored position has its own origin. At anchored
    // (10, 0), with here (60, 20) and there (200, 150), the target is (150, 130).
    const Vector2 target = holder.AnchoredPosition() + (there - here);
    tweens.KillTarget(holder.Handle());
    s.Join(DOAnchorPos(tweens, holder, target, duration)
               .SetEase(Ease::InOutQuint)
               .SetLoops(2, LoopType::Yoyo)
               .SetTarget(holder.Handle()));
  }
  // Keeps the step as long as the out-and-back move when there is nothing to move, so the rest of
  // the sequence keeps its timing.
  if (Cells.empty() || !Board) s.AppendInterval(duration * 2);
  return s;
}

// ---- hearts ----

void MGLottery::Lives::ResetToFull() {
  livesCount = PICKS;
  lastLivesCount = PICKS;
  for (Graphic* h : hearts) SetAlpha(h, 1);
}

void MGLottery::Lives::ResetToFullTweenly(TweenManager& tweens) {
  livesCount = PICKS;
  lastLivesCount = PICKS;
  for (Graphic* h : hearts) {
    if (!h) continue;
    tweens.KillTarget(h->GetNode().Handle());
    DOFade(tweens, *h, 1, HEART_DESTROY_TIME).SetTarget(h->GetNode().Handle());
  }
}

void MGLottery::Lives::UpdateViewTweenly(TweenManager& tweens) {
  for (size_t i = 0; i < hearts.size(); ++i) {
    Graphic* h = hearts[i];
    // Hearts go out from the end: with two lives left, hearts 0 and 1 stay and heart 2 fades.
    if (!h || static_cast<int>(i) < livesCount) continue;
    tweens.KillTarget(h->GetNode().Handle());
    DOFade(tweens, *h, 0, HEART_DESTROY_TIME).SetTarget(h->GetNode().Handle());
  }
}

// ---- the game ----

MGLottery::MGLottery(TweenManager& tweens) : _tweens(tweens) {}

// The lifetime ends first, so a callback that still runs finds its handle dead. The lock is given
// back last; without that, a game destroyed during the preview would leave the screen's
// interactions disabled.
MGLottery::~MGLottery() {
  _lifetime.End();
  _previewCellsTween.Kill();
  _endGameTween.Kill();
  Unlock();
}

void MGLottery::SetParts(Parts parts) {
  _parts = std::move(parts);
  if (static_cast<int>(_parts.view.Cells.size()) > Lottery::kMaxCells) {
    DDebug::LogError("[MiniGame] [lottery] more cells than the draw can fill; the rest stay empty");
  }
}

void MGLottery::Inject(const Windows::DiContainer& container) {
  AMiniGame::Inject(container);
  // The services are borrowed, not owned, and the code below checks each for null before using it.
  _services.screen = container.Resolve<GlobalSettings::Screen>();
  _services.wallet = container.Resolve<ShopContainer>();
  _services.windows = container.Resolve<WindowsManager>();
  _services.analytics = container.Resolve<AnalyticsController>();
  _services.cards = container.Resolve<Collections::CollectionManager>();
  _services.shopConfig = container.Resolve<ShopConfig>();
}

void MGLottery::Start() { BuildPool(); }

void MGLottery::BuildPool() {
  // Built once per game object, so a later change of the configured coin amount does not alter
  // this pool. Both Start and PrepareGame call this, so either may come first.
  if (!_rewards.empty()) return;
  _rewards = Lottery::BuildPool(RemoteConfigManager::GetInt(RemoteKey::reward_delta_mg));
}

void MGLottery::Lock() {
  // The flag pairs one disable with one enable however often Lock and Unlock are called. Without a
  // screen it stays false, and Unlock then does nothing.
  if (_holdsLock || !_services.screen) return;
  _holdsLock = true;
  _services.screen->DisableInteractions();
}

void MGLottery::Unlock() {
  if (!_holdsLock) return;
  _holdsLock = false;
  if (_services.screen) _services.screen->EnableInteractions();
}

void MGLottery::PrepareGame() {
  BuildPool();
  for (View::Cell& cell : _parts.view.Cells) {
    SetAlpha(cell.High, 0);
    SetAlpha(cell.Icon, 0);
  }
  _parts.view.InitCells();
  _parts.lives.ResetToFull();
  opened.clear();
  _parts.view.OnClick = [this](int index) { OnClick(index); };
  // The state is set before UpdateView because the tutorial's fade is chosen from it.
  SetGameState(::GameState::ReadyToPlay);
  UpdateView();
  SetRandomValues();
  DDebug::Log("[MiniGame] Prepare Lottery Game...");
}

void MGLottery::SetRandomValues() {
  // Without a collection manager no card can be granted, so the draw leaves the card entries out.
  const bool canDrawCard = _services.cards && _services.cards->HasCard();
  _array = Lottery::DrawBoard(_rewards, static_cast<int>(_parts.view.Cells.size()), canDrawCard,
                              [](const std::string& line) { DDebug::Log(line); });
  _parts.view.ApplyValues(_services.shopConfig, _rewards, _array);
}

void MGLottery::StartGame() {
  PrepareGame();
  // PrepareGame has just left the state at ReadyToPlay and started fading the tutorial in; the
  // second UpdateView kills that fade and starts one out.
  SetGameState(::GameState::IsPlaying);
  UpdateView();
  Preview();
  if (_services.analytics) _services.analytics->SendGameLottoStart();
}

void MGLottery::Preview() {
  // Cells, hub buttons and screen are all blocked until the last callback of the sequence, which
  // releases them together.
  _parts.view.SetInteractable(false);
  if (_miniGamesManager) _miniGamesManager->SetInteractableButtons(false);
  Lock();
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // The timeline is 0.15 s fade in, 1 s shown, 0.15 s fade out and 0.8 s for the shuffle out and
  // back, 2.1 s in all.
  s.Append(_parts.view.SetVisible(_tweens, true));
  s.AppendInterval(DURATION_MEMORY_SHOW);
  s.Append(_parts.view.SetVisible(_tweens, false));
  s.AppendCallback([] { AudioManager::Play(SoundClipMiniGames::Loto_Shuffle); });
  s.Append(_parts.view.Preview(_tweens, SHUFFLE_MOVE_TIME));
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (!life) return;
    // The same prizes, in a new order the player has not seen.
    _array = IEnumerableExtensions::GetShuffled(_array);
    _parts.view.ApplyValues(_services.shopConfig, _rewards, _array);
    if (_miniGamesManager) _miniGamesManager->SetInteractableButtons(true);
    _parts.view.SetInteractable(true);
    Unlock();
  });
  // Kept so that OnClick can refuse taps while it runs and TryExit can cut it short.
  _previewCellsTween = s;
}

void MGLottery::OnClick(int index) {
  // This method is public, so it cannot rely on disabled buttons. The state stays IsPlaying during
  // the wait for the popup, and it is the count of opened cells that stops a fourth pick then. The
  // check against _array covers cells the draw did not fill.
  if (_gameState != ::GameState::IsPlaying || index < 0 || index >= static_cast<int>(_parts.view.Cells.size()) ||
      index >= static_cast<int>(_array.size()) || std::find(opened.begin(), opened.end(), index) != opened.end() ||
      static_cast<int>(opened.size()) >= PICKS || _previewCellsTween.IsActive())
    return;
  opened.push_back(index);
  View::Cell& cell = _parts.view.Cells[static_cast<size_t>(index)];
  if (cell.Clicker) cell.Clicker->SetInteractable(false);
  cell.ClickAndShow(_tweens);
  const int pick = static_cast<int>(opened.size());
  AudioManager::Play(pick == 1   ? SoundClipMiniGames::Loto_Open_1
                     : pick == 2 ? SoundClipMiniGames::Loto_Open_2
                                 : SoundClipMiniGames::Loto_Open_3);
  _parts.lives.livesCount = std::max(0, _parts.lives.livesCount - 1);
  _parts.lives.UpdateViewTweenly(_tweens);
  if (pick < PICKS) return;
  EndGame();
}

void MGLottery::EndGame() {
  _parts.view.SetInteractable(false);
  Lock();
  DDebug::Log("[MiniGame] [lottery] win");
  std::vector<Lottery::Prize> picks;
  // From cell to board entry to prize: if cell 0 was opened and _array[0] is 7, the pick is pool
  // entry 7, three Memo.
  for (const int cell : opened) picks.push_back(_rewards[static_cast<size_t>(_array[static_cast<size_t>(cell)])]);
  // Booked now, before the popup: leaving the game during the wait loses nothing.
  _rewardLines.clear();
  for (const Lottery::Prize& line : Lottery::MergePicks(picks)) {
    // Without a wallet nothing is credited, but the lines are still built so the popup has
    // something to show.
    if (_services.wallet)
      _rewardLines.push_back(_services.wallet->AddCurrencyCount(line.type, line.count, true).ToRewardInfo());
    else
      _rewardLines.emplace_back(line.type, line.count);
  }
  if (_services.analytics) {
    // Analytics gets the three picks as opened, not the merged lines: coins of 50 and 100 are sent
    // as two entries though the popup shows 150.
    AnalyticsController::RewardList raw;
    for (const Lottery::Prize& p : picks) raw.emplace_back(p.type, p.count);
    _services.analytics->SendGameLottoEnd(raw);
  }
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendInterval(REWARD_WAIT);
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (!life) return;
    // Given back before the popup opens, since the player has to be able to use it.
    Unlock();
    DDebug::Log("[MiniGame] [lottery] win show");
    RewardWindow* popup = _services.windows ? _services.windows->OpenWindow<RewardWindow>() : nullptr;
    // Carries its own copy of the handle, as the popup may call it after the game is gone.
    auto after = [this, life] {
      if (life) AfterReward();
    };
    if (!popup) {
      DDebug::LogError("[MiniGame] [lottery] no reward popup");
      // Goes on as if the popup had closed; otherwise the game would stay in IsPlaying with no
      // picks left.
      after();
      return;
    }
    // The popup keeps working on the lines it is given; they live here until the next game.
    popup->Initialize(Localization::LocalizationManager::TranslateKey("triple_reward_chest_mg_title"), "", _rewardLines,
                      after, false, false, true);
  });
  _endGameTween = s;
}

void MGLottery::AfterReward() {
  // Runs after the interstitial, or at once without an ads manager, so the board is reset on both
  // paths.
  auto done = [this, life = _lifetime.Handle()] {
    if (!life) return;
    SetGameState(::GameState::ReadyToPlay);
    UpdateView();
    _parts.lives.ResetToFullTweenly(_tweens);
    _parts.view.SetVisible(_tweens, false);
  };
  if (_adsManager)
    _adsManager->ShowInterstitial(InterPlacementOnGameEnd(), done, false);
  else
    done();
}

void MGLottery::StopGame() {
  SetGameState(::GameState::StopPlay);
  UpdateView();
}

void MGLottery::TryExit() {
  // The window closes first; the picks are booked, and completing the wait opens their popup now,
  // over the screen below (opened first, the popup would be the window that closes).
  Sequence close = _services.windows ? _services.windows->CloseLast() : Sequence{};
  if (_endGameTween.IsActive()) _endGameTween.Complete(true);
  auto closed = [this, life = _lifetime.Handle()] {
    if (!life) return;
    SetGameState(::GameState::ReadyToPlay);
    // A preview cut short would keep the input lock it took.
    _previewCellsTween.Kill();
    Unlock();
    _parts.view.SetVisible(_tweens, false);
    UpdateView();
  };
  // With no closing tween running there is no completion to wait for, so the reset runs directly.
  if (close.IsActive())
    close.OnComplete(closed);
  else
    closed();
  // Raised right away, without waiting for the closing tween or the reset above.
  OnClosed.Invoke();
}

void MGLottery::UpdateView() {
  AMiniGame::UpdateView();
  if (Graphic* tutorial = _parts.tutorialView) {
    _tweens.KillTarget(tutorial->GetNode().Handle());
    DOFade(_tweens, *tutorial, _gameState == ::GameState::ReadyToPlay ? 1.0f : 0.0f, kTutorialFade)
        .SetTarget(tutorial->GetNode().Handle());
  }
}

// ---- showing ----

void MGLottery::ShowFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
  // The cells stay closed to taps until the preview of a started game has finished.
  _parts.view.SetInteractable(false);
}

void MGLottery::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
}

Tween MGLottery::Show() {
  Sequence s = _tweens.CreateSequence();
  // The canvas changes when the sequence reaches this step, not when it is built, so a caller can
  // place it after other tweens.
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (life) ShowFast();
  });
  return s;
}

Tween MGLottery::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.AppendCallback([this, life = _lifetime.Handle()] {
    if (life) HideFast();
  });
  return s;
}
