/*
 * Runs one play of the memo, from the dealt board to the reward; the view animates the tiles and
 * the game holds the rules. StartGame prepares a fresh board, locks input and plays the preview,
 * whose end calls OnStartGame. From there OnClickCell turns tiles, OnTry counts turns, and OnWin
 * or the extra-tries window leads to OnEndGame. The latest turn lives in _cellOpenTween and the
 * preview in _previewCellsTween, so a reset has to stop both and give back their locks. Callbacks
 * handed to windows and ads check a lifetime handle, as they may run after the game is gone.
 */
#include "minigames/memo/MGMemo.h"

#include "minigames/memo/BuyExtraTriesWindow.h"
#include "rewards/popup/RewardWindow.h"

#include <charconv>
#include <limits>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "foundation/utilities/StringExtensions.h"
#include "minigames/hub/MiniGamesConfig.h"
#include "minigames/hub/MiniGamesManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

// A null graphic yields an empty sequence, so callers can append or join it unchecked. The target
// is the graphic's own node, which is what KillTarget uses to stop an older fade.
Tween FadeGraphic(TweenManager& tweens, Graphic* g, float alpha, float duration) {
  if (!g) return tweens.CreateSequence();
  return DOFade(tweens, *g, alpha, duration).SetTarget(g->GetNode().Handle());
}

void SetAlpha(Graphic* g, float alpha) {
  if (!g) return;
  Color c = g->GetColor();
  c.a = alpha;
  g->SetColor(c);
}

// The text must be a number from end to end, outer spaces aside: " 12 " reads as 12, while "12a",
// an empty text and a value past int64 fail.
bool ReadWhole(std::string_view s, int64_t& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

// ---- the view ----

bool MGMemo::View::AllOpened() const {
  for (const Cell& c : Cells)
    if (!c.Opened) return false;
  return !Cells.empty();
}

void MGMemo::View::InitCells() {
  // Rest places are read again just when the tile count changes. A later board may begin while a
  // holder is mid-shake, and its place then would be wrong.
  if (_rest.size() != Cells.size()) {
    _rest.clear();
    for (const Cell& c : Cells) _rest.push_back(c.Holder ? c.Holder->LocalPosition() : Vector3{});
  }
  _clicks.clear();
  for (size_t i = 0; i < Cells.size(); ++i) {
    Cells[i].Opened = false;
    if (Cells[i].Clicker) {
      const int index = static_cast<int>(i);
      _clicks.push_back(Cells[i].Clicker->OnClick.Subscribe([this, index] {
        if (OnClick) OnClick(index);
      }));
    }
  }
}

void MGMemo::View::ApplyValues(const PackCellView& cellsPack, const std::vector<int>& array) {
  for (size_t i = 0; i < Cells.size() && i < array.size(); ++i)
    if (Cells[i].Icon) {
      // A negative id turns into a huge size_t and fails the range check too, leaving the tile
      // without a picture.
      const size_t id = static_cast<size_t>(array[i]);
      Cells[i].Icon->SetSprite(id < cellsPack.Sprites.size() ? cellsPack.Sprites[id] : nullptr);
    }
}

// The fades start at the call, and the returned tween is just a wait of the same length for the
// caller's sequence. A sequence that needs them later has to make this call inside a callback, as
// SetVisible does. An older fade on the same graphic is killed first, or the two would fight over
// its alpha.
Tween MGMemo::View::SetCellVisible(int index, bool visible) {
  Cell& c = Cells[static_cast<size_t>(index)];
  for (Graphic* g : {static_cast<Graphic*>(c.High), static_cast<Graphic*>(c.Icon)})
    if (g) {
      _tweens.KillTarget(g->GetNode().Handle());
      FadeGraphic(_tweens, g, visible ? 1.0f : 0.0f, ANIMATION_TIME);
    }
  Sequence wait = _tweens.CreateSequence();
  wait.SetTarget(GetNode().Handle());
  wait.AppendInterval(ANIMATION_TIME);
  return wait;
}

void MGMemo::View::ResetHolders() {
  for (size_t i = 0; i < Cells.size(); ++i) {
    Node* holder = Cells[i].Holder;
    if (!holder) continue;
    // Stopped before the move, or a running shake or scale would overwrite the place and size set
    // here.
    _tweens.KillTarget(holder->Handle());
    if (i < _rest.size()) holder->SetLocalPosition(_rest[i]);
    holder->SetLocalScale({1, 1, 1});
  }
}

Tween MGMemo::View::SetVisible(bool visible) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendCallback([this, visible] {
    for (size_t i = 0; i < Cells.size(); ++i) SetCellVisible(static_cast<int>(i), visible);
  });
  s.AppendInterval(ANIMATION_TIME);
  return s;
}

Tween MGMemo::View::DestroyAnimate(int index, bool destroy) {
  Node* holder = Cells[static_cast<size_t>(index)].Holder;
  if (!holder) return _tweens.CreateSequence();
  return DOScale(_tweens, *holder, destroy ? 0.0f : 1.0f, ANIMATION_TIME).SetTarget(holder->Handle());
}

Tween MGMemo::View::SetDestroy(bool destroy) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  for (size_t i = 0; i < Cells.size(); ++i) s.Join(DestroyAnimate(static_cast<int>(i), destroy));
  return s;
}

void MGMemo::View::SetInteractable(bool interactable) {
  // Kept apart from the buttons, because a wrong pair's end reads it to decide whether its two
  // buttons come back.
  Interactable = interactable;
  for (Cell& c : Cells)
    if (c.Clicker) c.Clicker->SetInteractable(interactable && !c.Opened);
}

Tween MGMemo::View::ClickAndShow(int index) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // Down to 0.9 and back is two loops of 0.125 s, so the press effect ends together with the 0.25
  // s fade joined below.
  if (Node* holder = Cells[static_cast<size_t>(index)].Holder)
    s.Append(DOScale(_tweens, *holder, 0.9f, ANIMATION_TIME / 2).SetLoops(2, LoopType::Yoyo).SetTarget(holder->Handle()));
  s.Join(SetCellVisible(index, true));
  return s;
}

Tween MGMemo::View::WrongAnimate(int index) {
  Node* holder = Cells[static_cast<size_t>(index)].Holder;
  if (!holder) return _tweens.CreateSequence();
  // From the rest place, so a shake that begins while an earlier one runs does not drift.
  const size_t cell = static_cast<size_t>(index);
  const Vector3 start = cell < _rest.size() ? _rest[cell] : holder->LocalPosition();
  const float scale = holder->LossyScale().x;
  // The swing shrinks as the overall scale grows: scale 2 gives d = 5. A scale near 0 counts as 1,
  // which avoids a huge swing or a division by zero.
  const float d = 10.0f / (scale > 1e-3f ? scale : 1.0f);
  // Through (d,0,0), (-d,0,0), (d,0,0) and back, in straight segments over one out-cubic ease.
  auto progress = std::make_shared<float>(0.0f);
  return _tweens
      .To<float>([progress] { return *progress; },
                 [progress, holder, start, d](float t) {
                   *progress = t;
                   const float points[] = {0, d, -d, d, 0};
                   // t runs over four segments: at t = 0.3, x is 1.2, so segment 1 is a fifth done
                   // and the offset is d - 2d * 0.2 = 0.6d. At t = 1, x is 4 and min holds the
                   // segment at 3, where f = 1 lands back on the start.
                   const float x = t * 4;
                   const int i = std::min(3, static_cast<int>(x));
                   const float f = x - static_cast<float>(i);
                   holder->SetLocalPosition({start.x + points[i] + (points[i + 1] - points[i]) * f, start.y, start.z});
                 },
                 1.0f, 0.5f)
      .SetEase(Ease::OutCubic)
      .SetTarget(holder->Handle());
}

Tween MGMemo::View::Preview(int duration, Label* timer) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (timer) {
    timer->SetText(std::to_string(duration));
    SetAlpha(timer, 0);
    timer->GetNode().SetActive(true);
  }
  s.Append(SetVisible(true));
  s.Join(FadeGraphic(_tweens, timer, 1, ANIMATION_TIME));
  // A duration of 5 shows 5, 4, 3, 2, 1 for one second each, after the 0.25 s reveal. Without a
  // timer label the wait is the same.
  for (int left = duration; left >= 1; --left) {
    s.AppendCallback([timer, left] {
      if (timer) timer->SetText(std::to_string(left));
    });
    s.AppendInterval(1);
  }
  // Nothing waits for this fade: the sequence ends here, and play begins while the pictures are
  // still going out.
  s.AppendCallback([this] { SetVisible(false); });
  return s;
}

// ---- the game ----

MGMemo::~MGMemo() { ReleaseLocks(); }

void MGMemo::OnDestroy() { ReleaseLocks(); }

void MGMemo::Inject(const Windows::DiContainer& container) {
  AMiniGame::Inject(container);
  if (auto* v = container.Resolve<GlobalSettings::Screen>()) _services.screen = v;
  if (auto* v = container.Resolve<WindowsManager>()) _services.windows = v;
  if (auto* v = container.Resolve<AnalyticsController>()) _services.analytics = v;
  if (auto* v = container.Resolve<ShopConfig>()) _services.shopConfig = v;
  if (auto* v = container.Resolve<MiniGamesConfig>()) _services.mgConfig = v;
  WindowsManager* windows = _services.windows;
  // An opener set beforehand is kept. When the window cannot open, onCancel runs at once, so a
  // game out of tries ends instead of waiting for an answer.
  if (!OpenExtraTries && windows)
    OpenExtraTries = [windows](std::function<void()> onContinue, std::function<void()> onRestart,
                               std::function<void()> onCancel) {
      if (auto* w = windows->OpenWindow<BuyExtraTriesWindow>())
        w->Initialize(std::move(onContinue), std::move(onRestart), std::move(onCancel));
      else if (onCancel)
        onCancel();
    };
  // The popup books the reward (with the x2 request) as the player takes it.
  if (!OpenReward && windows)
    OpenReward = [windows](Reward reward, std::function<void()> taken) {
      if (auto* popup = windows->OpenWindow<RewardWindow>())
        popup->Initialize(reward.first, reward.second, std::move(taken), true, "mg_win_title", "", false, true);
      else if (taken)
        taken();
    };
}

Sequence MGMemo::NewSequence() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  return s;
}

std::vector<MGMemo::Reward> MGMemo::ParseRewards(std::string_view text, int rewardDeltaMg) {
  std::vector<Reward> rewards;
  if (text.size() > MaxRewardTextLength) return rewards;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) continue;
    int64_t currency = 0;
    int64_t count = 0;
    if (!ReadWhole(item.substr(0, dash), currency) || !ReadWhole(item.substr(dash + 1), count)) continue;
    // Checked before the cast to the enum. The upper limit on count also keeps the coin product
    // inside int64, since both factors fit in 31 bits.
    if (currency < 0 || currency > 64 || count < 1 || count > std::numeric_limits<int32_t>::max()) continue;
    const auto type = static_cast<::CurrencyType>(currency);
    const bool grantable = ShopContainer::BalanceKey(type).has_value() || type == ::CurrencyType::Chest ||
                           type == ::CurrencyType::Card;
    if (!grantable) continue;
    if (type == ::CurrencyType::Coin) {
      const int64_t delta = rewardDeltaMg < 0 ? 0 : rewardDeltaMg;
      // With a delta of 3, a coin item of 20 becomes 60. A delta of 0 or less makes the count 0,
      // and the item is dropped below.
      count = std::min<int64_t>(count * delta, std::numeric_limits<int32_t>::max());
      if (count < 1) continue;
    }
    rewards.emplace_back(type, static_cast<int>(count));
  }
  return rewards;
}

std::vector<int> MGMemo::PairValues(int side, const std::vector<int>& ids) {
  std::vector<int> values;
  if (ids.empty() || side <= 0) return values;
  // Side 4 with ids 1, 2, 3 needs 8 pairs, so the ids run 1, 2, 3, 1, 2, 3, 1, 2. The side has to
  // be even: side 3 gives 4 pairs, 8 values for 9 tiles.
  const int pairs = side * side / 2;
  for (int k = 0; k < pairs; ++k) {
    const int id = ids[static_cast<size_t>(k) % ids.size()];
    values.push_back(id);
    values.push_back(id);
  }
  return values;
}

void MGMemo::SetRandomValues() {
  _array = IEnumerableExtensions::GetShuffled(PairValues(_parts.size, _parts.ids));
  if (_parts.view && _services.mgConfig) _parts.view->ApplyValues(_services.mgConfig->CellsPack(), _array);
}

void MGMemo::ChooseReward() {
  const std::vector<Reward> rewards = ParseRewards(RemoteConfigManager::GetString(RemoteKey::mg_memo_reward),
                                                   RemoteConfigManager::GetInt(RemoteKey::reward_delta_mg));
  // With no usable reward the board still plays, for a count of 0. The draw stays fixed until the
  // next PrepareGame, so the count shown is the one handed to the reward popup.
  _choosedReward = rewards.empty() ? Reward{::CurrencyType::Back, 0} : IEnumerableExtensions::GetRandom(rewards);
  if (_parts.rewardCountText) _parts.rewardCountText->SetText(std::to_string(_choosedReward.second));
  if (_parts.rewardIcon && _services.shopConfig) {
    _parts.rewardIcon->SetSprite(_services.shopConfig->GetSprite(_choosedReward.first, ShopConfig::SpriteType::WHITE));
  }
}

void MGMemo::SetTriesText() {
  if (_parts.triesText) _parts.triesText->SetText(engine::Format(_triesKey, _tryCount));
}

void MGMemo::PrepareGame() {
  _triesKey = StringExtensions::Translate(TRIES_KEY);
  // A new board stops what the old one still plays: a wrong pair's shake (the extra-tries window
  // opens while it runs, and its restart lands here), removals, fades and the preview. Their
  // ends would otherwise hide tiles of the new preview and leave holders off their places.
  if (_cellOpenTween.IsActive()) _cellOpenTween.Kill();
  if (_previewCellsTween.IsActive()) _previewCellsTween.Kill();
  // The preview and the win each release their lock at the end of a sequence. A killed sequence
  // never gets there, so the locks are given back here.
  ReleaseLocks();
  if (View* view = _parts.view) {
    for (View::Cell& c : view->Cells) {
      for (Graphic* g : {static_cast<Graphic*>(c.High), static_cast<Graphic*>(c.Icon)})
        if (g) _tweens.KillTarget(g->GetNode().Handle());
      SetAlpha(c.High, 0);
      SetAlpha(c.Icon, 0);
    }
    view->InitCells();
    view->ResetHolders();
    view->OnClick = [this](int index) { OnClickCell(index); };
  }
  if (_parts.rewardGroup) _parts.rewardGroup->SetAlpha(0);
  ChooseReward();
  opened = -1;
  SetAlpha(_parts.timerText, 0);
  SetAlpha(_parts.triesText, 0);
  _defaultTriesCount = RemoteConfigManager::GetInt(RemoteKey::mew_memo_tries_start);
  _addTriesCount = RemoteConfigManager::GetInt(RemoteKey::mew_memo_tries_add);
  _tryCount = _defaultTriesCount;
  _gameState = ::GameState::ReadyToPlay;
  UpdateView();
  SetRandomValues();
  DDebug::Log("[MiniGame] Prepare Memo Game...");
}

void MGMemo::TakeLock() {
  ++_locksHeld;
  if (_services.screen) _services.screen->DisableInteractions();
}

// Gives back as many locks as TakeLock counted, so calling it twice or with none held changes
// nothing.
void MGMemo::ReleaseLocks() {
  for (; _locksHeld > 0; --_locksHeld)
    if (_services.screen) _services.screen->EnableInteractions();
}

void MGMemo::StartGame() {
  PrepareGame();
  _gameState = ::GameState::IsPlaying;
  UpdateView();
  if (_parts.view) _parts.view->SetInteractable(false);
  // UpdateView switches the manager's buttons on, so switching them off has to come after it.
  if (_miniGamesManager) _miniGamesManager->SetInteractableButtons(false);
  TakeLock();
  _previewCellsTween = NewSequence();
  if (_parts.view) _previewCellsTween.Append(_parts.view->Preview(static_cast<int>(DURATION_MEMORY_SHOW), _parts.timerText));
  _previewCellsTween.AppendCallback([this] { OnStartGame(); });
  if (_services.analytics) _services.analytics->SendGameMemoStart();
}

void MGMemo::OnStartGame() {
  if (_parts.view) _parts.view->SetInteractable(true);
  if (_miniGamesManager) _miniGamesManager->SetInteractableButtons(true);
  ReleaseLocks();
  if (Label* timer = _parts.timerText) {
    Node& n = timer->GetNode();
    Sequence s = NewSequence();
    s.Append(DOScale(_tweens, n, 0.0f, ANIMATION_TIME));
    // The label ends switched off but back at full size, ready for the next preview to switch it
    // on.
    s.AppendCallback([&n] {
      n.SetActive(false);
      n.SetLocalScale({1, 1, 1});
    });
  }
  if (_parts.rewardGroup) DOFade(_tweens, *_parts.rewardGroup, 1, 0.2f).SetTarget(GetNode().Handle());
  SetTriesText();
  FadeGraphic(_tweens, _parts.triesText, 1, 0.2f);
}

void MGMemo::OnClickCell(int index) {
  View* view = _parts.view;
  if (!view || index < 0 || index >= static_cast<int>(view->Cells.size())) return;
  if (_gameState != ::GameState::IsPlaying) return;
  View::Cell& cell = view->Cells[static_cast<size_t>(index)];
  if (index == opened || cell.Opened) return;
  _cellOpenTween = NewSequence();
  AudioManager::Play(SoundClipMiniGames::Memo_Open);
  if (cell.Clicker) cell.Clicker->SetInteractable(false);
  _cellOpenTween.Append(view->ClickAndShow(index));
  _cellOpenTween.AppendInterval(DURATION_WRONG_SHOW);
  if (opened < 0) {
    opened = index;
    return;
  }
  const int other = opened;
  opened = -1;
  if (_array[static_cast<size_t>(index)] == _array[static_cast<size_t>(other)]) {
    // Marked before OnTry, which asks AllOpened: when the last pair takes the last try, the board
    // counts as cleared and no extra-tries window opens.
    cell.Opened = true;
    view->Cells[static_cast<size_t>(other)].Opened = true;
    _cellOpenTween.Append(view->DestroyAnimate(index, true));
    _cellOpenTween.Join(view->DestroyAnimate(other, true));
    AudioManager::Play(SoundClipMiniGames::Memo_Matching);
    OnTry();
    // OnWin appends to _cellOpenTween, so the removal has to be in it already.
    if (view->AllOpened()) OnWin();
    return;
  }
  OnTry();
  Sequence shakes = NewSequence();
  shakes.Append(view->WrongAnimate(index));
  shakes.Join(view->WrongAnimate(other));
  // Played as the shake starts; a direct call would sound at the press, before the second picture
  // is seen.
  shakes.OnStart([] { AudioManager::Play(SoundClipMiniGames::Memo_Bad_Matching); });
  _cellOpenTween.Append(shakes);
  _cellOpenTween.AppendInterval(DURATION_WRONG_SHOW);
  // With holders in place this runs 1.15 s after the press: 0.25 reveal, 0.2 wait, 0.5 shake, 0.2
  // wait. The two buttons follow the board's flag, so they stay off if the board was switched off
  // meanwhile.
  _cellOpenTween.AppendCallback([this, view, index, other] {
    for (int i : {index, other}) {
      View::Cell& c = view->Cells[static_cast<size_t>(i)];
      if (c.Clicker) c.Clicker->SetInteractable(view->Interactable);
      view->SetCellVisible(i, false);
    }
  });
}

// A matching turn costs a try as well. At 0 tries with tiles left, the window's answer decides:
// continue adds tries to the same board, restart deals a new one, cancel ends the game.
void MGMemo::OnTry() {
  --_tryCount;
  SetTriesText();
  if (!_parts.view || _parts.view->AllOpened() || _tryCount > 0) return;
  const LifetimeHandle alive = _lifetime.Handle();
  auto onContinue = [this, alive] {
    if (!alive) return;
    _tryCount += _addTriesCount;
    SetTriesText();
  };
  auto onRestart = [this, alive] {
    if (alive) StartGame();
  };
  auto onCancel = [this, alive] {
    if (alive) OnEndGame();
  };
  if (OpenExtraTries) OpenExtraTries(onContinue, onRestart, onCancel);
}

void MGMemo::OnWin() {
  DDebug::Log("[MiniGame] [memo] win");
  // Input is held off until the callback below, which comes 0.5 s after the last pair has shrunk
  // away.
  TakeLock();
  const LifetimeHandle alive = _lifetime.Handle();
  _cellOpenTween.AppendInterval(0.5f);
  _cellOpenTween.AppendCallback([this, alive] {
    if (!alive) return;
    ReleaseLocks();
    DDebug::Log("[MiniGame] [memo] win show");
    if (_services.analytics) _services.analytics->SendGameMemoEnd(_choosedReward.first, _choosedReward.second);
    auto taken = [this, alive] {
      if (!alive) return;
      auto end = [this, alive] {
        if (alive) OnEndGame();
      };
      if (_adsManager)
        _adsManager->ShowInterstitial(InterPlacementOnGameEnd(), end, false);
      else
        end();
    };
    if (OpenReward) OpenReward(_choosedReward, taken);
    else taken();
  });
}

void MGMemo::OnEndGame() {
  if (_cellOpenTween.IsActive()) _cellOpenTween.Complete(false);
  ReleaseLocks();
  _gameState = ::GameState::ReadyToPlay;
  UpdateView();
  if (View* view = _parts.view) {
    Sequence s = NewSequence();
    // The board fades out first, and then the removed tiles scale back to full size unseen.
    s.Append(view->SetVisible(false));
    s.AppendCallback([this] {
      if (_parts.view) _parts.view->SetDestroy(false);
    });
    view->SetInteractable(false);
  }
  if (_parts.rewardGroup) DOFade(_tweens, *_parts.rewardGroup, 0, 0.2f).SetTarget(GetNode().Handle());
  FadeGraphic(_tweens, _parts.triesText, 0, 0.2f);
}

void MGMemo::StopGame() {
  // OnClickCell takes presses in IsPlaying alone, so tiles stop answering from here.
  _gameState = ::GameState::StopPlay;
  UpdateView();
}

void MGMemo::TryExit() {
  if (_cellOpenTween.IsActive()) _cellOpenTween.Complete(true);
  const LifetimeHandle alive = _lifetime.Handle();
  auto after = [this, alive] {
    if (!alive) return;
    // Left alive, the preview would reach OnStartGame and switch the board on after the exit.
    if (_previewCellsTween.IsActive()) _previewCellsTween.Kill();
    OnEndGame();
  };
  if (_services.windows) {
    Sequence close = _services.windows->CloseLast();
    if (close.IsActive())
      close.OnComplete(after);
    else
      after();
  } else {
    after();
  }
  // Sent as the closing begins, so a listener may run before OnEndGame.
  OnClosed.Invoke();
}

void MGMemo::UpdateView() {
  AMiniGame::UpdateView();
  if (_parts.tutorialView)
    DOFade(_tweens, *_parts.tutorialView, _gameState == ::GameState::ReadyToPlay ? 1.0f : 0.0f, 0.2f)
        .SetTarget(GetNode().Handle());
  if (_miniGamesManager) _miniGamesManager->SetInteractableButtons(true);
}

void MGMemo::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
  GetNode().SetActive(false);
}

void MGMemo::ShowFast() {
  GetNode().SetActive(true);
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
  // Tiles on a shown board take no press until OnStartGame switches them on.
  if (_parts.view)
    for (View::Cell& c : _parts.view->Cells)
      if (c.Clicker) c.Clicker->SetInteractable(false);
}

// The hiding happens when the sequence plays, not at the call; Show works the same way.
Tween MGMemo::Hide() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { HideFast(); });
  return s;
}

Tween MGMemo::Show() {
  Sequence s = NewSequence();
  s.AppendCallback([this] { ShowFast(); });
  return s;
}
