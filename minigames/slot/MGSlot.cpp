/*
 * Runs a spin from the lever pull to the last prize popup. StartGame sets IsPlaying and pulls the
 * lever, whose sequence calls StartDrums; the drums report their ends to OnCompleted, and the last
 * report pays the prizes into the wallet and starts OnGetReward, which walks the results one at a
 * time and brings the machine back to ReadyToPlay. The strips and the prizes are static and shared
 * between machines, while the stops, results and animations belong to one machine. The drums need
 * Awake first, so PrepareGame, StartGame and ShowFast call it themselves.
 */
#include "minigames/slot/MGSlot.h"

#include <algorithm>
#include <limits>
#include <ranges>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/SignalBus.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "minigames/hub/MiniGamesManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/collections/CollectionManager.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

MGSlot::MGSlot(TweenManager& tweens) : _tweens(tweens) { _results.reserve(MaxRewardsPerSpin); }

// The sequences call back into this object, so they are killed without being completed: a lever
// stopped here no longer starts the drums.
MGSlot::~MGSlot() {
  _lever.Kill(false);
  _dotTween.Kill(false);
  for (Sequence& s : _starsTweens) s.Kill(false);
}

void MGSlot::ResetStatics() {
  _rewards.clear();
  _drumsReward = BuiltInStrips();
}

void MGSlot::Inject(const Windows::DiContainer& container) {
  AMiniGame::Inject(container);
  Services s;
  s.shopContainer = container.Resolve<ShopContainer>();
  s.windowsManager = container.Resolve<WindowsManager>();
  s.analyticsController = container.Resolve<AnalyticsController>();
  if (auto* collections = container.Resolve<Collections::CollectionManager>()) s.collectionManager = collections;
  // The ads manager comes from an inherited field instead of the container, so the base Inject has
  // to run first.
  s.adsManager = _adsManager;
  s.dropChests = container.Resolve<IDropChestWindows>();
  s.signalBus = container.Resolve<SignalBus>();
  SetServices(s);
}

// A drum only stores the bus here and subscribes in its own Start, so the services must be set
// before the drums start to get pause signals.
void MGSlot::SetServices(const Services& services) {
  _services = services;
  // The drums take the pause signals from the same bus.
  for (MGSlotDrum* drum : _parts.drums)
    if (drum) drum->SetSignalBus(_services.signalBus);
  _isInjected = true;
}

void MGSlot::Awake() {
  // Several entry points call Awake, and a second pass would put the built-in strips back over
  // remote ones.
  if (_awoken) return;
  _awoken = true;
  const int theme = RemoteConfigManager::GetInt(RemoteKey::mg_tiles_theme);
  const auto& packs = _parts.rewardsIconsPacks;
  // The configured theme picks the pack; a negative or too large number, such as 5 with three
  // packs, falls back to pack 0. _iconsPack points into the vector held by _parts, so the packs
  // must not be replaced or resized afterwards.
  if (!packs.empty()) _iconsPack = &packs[theme >= 0 && static_cast<size_t>(theme) < packs.size() ? static_cast<size_t>(theme) : 0];
  _drumsReward = BuiltInStrips();
  InitDrums();
#if !ZENDALO_DEV_BUILD
  if (_parts.debugButtons) _parts.debugButtons->SetActive(false);
#endif
}

void MGSlot::Start() { Awake(); }

void MGSlot::OnDestroy() {
  _lever.Kill(false);
  _dotTween.Kill(false);
  for (Sequence& s : _starsTweens) s.Kill(false);
}

const Sprite* MGSlot::GetSprite(::CurrencyType reward) const {
  if (!_iconsPack) return nullptr;
  auto it = _iconsPack->find(reward);
  return it == _iconsPack->end() ? nullptr : it->second;
}

void MGSlot::InitDrums() {
  for (int d = 0; d < DrumsCount; ++d) {
    MGSlotDrum* drum = _parts.drums[static_cast<size_t>(d)];
    if (!drum) continue;
    // The index becomes the drum's id, which also sets how long it spins. The sprite getter looks
    // the icon up in the chosen pack at each call, so _iconsPack has to be set before the views
    // are drawn.
    drum->Init(d, _drumsReward[static_cast<size_t>(d)], [this](::CurrencyType c) { return GetSprite(c); });
    drum->UpdateView();
  }
}

// The output is written only after the whole text was read, so on false the caller's strips are
// untouched. The length is checked before parsing, which keeps an oversized text away from the
// JSON reader.
bool MGSlot::TryGetRemoteDrumRewards(Strips& strips) const {
  const bool withoutCards = !_services.collectionManager || !_services.collectionManager->HasCard();
  const std::string text = RemoteConfigManager::GetString(RemoteKey::mg_slot_drums);
  std::optional<Strips> read;
  if (text.size() <= MaxDrumsTextBytes) {
    // A text that does not parse falls back to the built-in strips (the remote reader logs it).
    if (auto json = RemoteConfigManager::GetClass<nlohmann::json>(RemoteKey::mg_slot_drums))
      read = ReadDrums(*json, withoutCards);
  }
  if (!read) {
    DDebug::LogWarning("[MiniGame] mg_slot_drums refused: the drums keep their strips");
    return false;
  }
  strips = std::move(*read);
  return true;
}

void MGSlot::PrepareGame() {
  Awake();
  Strips strips;
  // On a refusal the drums are not initialized again and go on with the strips they have.
  if (TryGetRemoteDrumRewards(strips)) {
    _drumsReward = std::move(strips);
    InitDrums();
  }
  SetGameState(::GameState::ReadyToPlay);
  UpdateView();
}

void MGSlot::StartGame() {
  if (_gameState == ::GameState::IsPlaying) return;  // one spin at a time
  Awake();
  // The state changes before UpdateView, because UpdateView reads it to lock the hub's buttons for
  // the length of the spin.
  SetGameState(::GameState::IsPlaying);
  UpdateView();
  AudioManager::Play(SoundClipMiniGames::Slots_Using);
  AnimateHandle();
  if (_services.analyticsController) _services.analyticsController->SendGameSlotStart();
}

void MGSlot::StopGame() {
  // Only the state changes here: UpdateView leaves the hub's buttons as they are in StopPlay, and
  // a lever or drum in motion is not stopped.
  SetGameState(::GameState::StopPlay);
  UpdateView();
}

void MGSlot::AnimateHandle() {
  // The lever goes down in 0.25 s and comes back while the drums start turning.
  if (_parts.handle) {
    _tweens.KillTarget(_parts.handle->Handle());
    DOSizeDelta(_tweens, *_parts.handle, {_parts.handle->SizeDelta().x, 110.0f}, 0.25f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
  }
  if (_parts.handleTop) {
    _tweens.KillTarget(_parts.handleTop->Handle());
    DOAnchorPosY(_tweens, *_parts.handleTop, 375.0f, 0.25f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  }
  // A lever sequence still waiting would start the drums a second time, so the old one goes before
  // the new one is made.
  _lever.Kill(false);
  _lever = _tweens.CreateSequence();
  _lever.AppendInterval(0.25f).AppendCallback([this] { StartDrums(); }).SetTarget(_life.Handle());
}

void MGSlot::StartDrums() {
  // The count is set before the first Spin, since a drum with nothing to turn calls back from
  // inside Spin.
  _drumsEnded = DrumsCount;
  int missing = 0;
  for (int d = 0; d < DrumsCount; ++d) {
    MGSlotDrum* drum = _parts.drums[static_cast<size_t>(d)];
    int want = -1;
    if (_wantResult) {
      const Strip& strip = _drumsReward[static_cast<size_t>(d)];
      // A wanted symbol becomes its first position on this drum's strip: if it stands at positions
      // 4 and 9, want is 4. When the strip lacks it, want stays -1 and the drum draws a random
      // stop.
      auto it = std::find(strip.begin(), strip.end(), *_wantResult);
      if (it != strip.end()) want = static_cast<int>(it - strip.begin());
    }
    if (!drum) {
      // The rules read a stop for every drum, so an absent one gets the wanted position, or 0 in
      // place of -1.
      _stops[static_cast<size_t>(d)] = std::max(want, 0);
      ++missing;
      continue;
    }
    _stops[static_cast<size_t>(d)] = drum->Spin([this] { OnCompleted(); }, want);
  }
  // The wish holds for one spin; without the reset later spins would stop on the same symbol.
  _wantResult.reset();
  // Spin returns the stop at once, so the prizes are settled while the drums still turn. This must
  // precede the calls below, because with no drums at all the last of them pays out immediately.
  PrepareRewards(_stops);
  // A template without a drum still ends its spins.
  for (int i = 0; i < missing; ++i) OnCompleted();
}

void MGSlot::PrepareRewards(const Stops& spinResults) {
  const SpinResult spin{_drumsReward, spinResults, RemoteConfigManager::GetBool(RemoteKey::mg_slot_on_three_equals)};
  MGSlotRules::PrepareRewards(spin, _rewards);
}

void MGSlot::OnCompleted() {
  if (_drumsEnded <= 0) return;  // no spin of ours is running
  // With three drums the count goes 3, 2, 1, 0, and only the call that reaches 0 goes on to pay.
  if (--_drumsEnded > 0) return;
  ShopContainer* wallet = _services.shopContainer;
  int m = 1;
  // The ticket is used before the prizes are looked at, so a spin that wins nothing spends it too.
  if (wallet && wallet->CanUseCurrencyCount(::CurrencyType::SlotX2, 1) && wallet->UseCurrencyCount(::CurrencyType::SlotX2, 1))
    m = 2;
  if (m == 2) UpdateView();  // the x2 panel goes with the ticket
  _results.clear();
  if (_rewards.empty() || !wallet) {
    if (!wallet && !_rewards.empty()) DDebug::LogError("[MiniGame] the slot machine has no wallet: the prizes are lost");
    AudioManager::Play(SoundClipMiniGames::Slots_Loose);
    SetGameState(::GameState::ReadyToPlay);
    UpdateView();
    if (_services.analyticsController) _services.analyticsController->SendGameSlotEnd(std::nullopt);
    return;
  }
  const int delta = RemoteConfigManager::GetInt(RemoteKey::reward_delta_mg);
  for (const Reward& prize : _rewards) {
    const bool single = prize.CurrencyReward == ::CurrencyType::Chest || prize.CurrencyReward == ::CurrencyType::Card;
    // Chests and cards are granted one at a time and are not doubled. Other counts are multiplied
    // in 64 bits and then capped: 1,500,000,000 with a ticket gives 3,000,000,000, which goes to
    // the wallet as 2,147,483,647.
    const int64_t count = single ? 1 : static_cast<int64_t>(prize.Count(delta)) * m;
    _results.push_back(wallet->AddCurrencyCount(
        prize.CurrencyReward, static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max())), true));
  }
  if (_services.analyticsController) {
    // Analytics gets the amounts from the wallet's results, not the counts that were asked for.
    AnalyticsController::RewardList won;
    for (const CurrencyConsumeResult& r : _results) won.emplace_back(r.CurrencyType, r.RealCount);
    _services.analyticsController->SendGameSlotEnd(won);
  }
  OnGetReward(0);
}

// Shows result i and hands the popup a callback that calls this method with i + 1, so the next
// window waits for the previous one. Past the last result, the interstitial or a direct call makes
// the machine ready again.
void MGSlot::OnGetReward(size_t i) {
  const LifetimeHandle life = _life.Handle();
  if (i >= _results.size()) {
    auto ready = [this, life] {
      // The ad can outlast the machine, so the captured lifetime is tested before any member is
      // touched.
      if (!life) return;
      SetGameState(::GameState::ReadyToPlay);
      UpdateView();
    };
    if (_services.adsManager)
      _services.adsManager->ShowInterstitial(Placement::slot, ready, false);
    else
      ready();
    return;
  }
  auto next = [this, life, i] {
    if (life) OnGetReward(i + 1);
  };
  _views.clear();
  // OnCompleted stores one result per prize, so both lists share the index. The prize list is
  // static and may have changed size since the previous popup, hence the bound check.
  if (i < _rewards.size()) _rewards[i].GetElements(_parts.drums.data(), DrumsCount, _views);
  std::vector<const Node*> rects;
  std::vector<const Sprite*> sprites;
  for (MGSlotElement* view : _views) {
    // Both lists are filled in step, with a null sprite for a view without an icon, so that entry
    // k of each belongs to the same view.
    rects.push_back(&view->RectTransform());
    sprites.push_back(view->Icon() ? view->Icon()->GetSprite() : nullptr);
  }
  const CurrencyConsumeResult& result = _results[i];
  if (result.CurrencyType == ::CurrencyType::Card && result.GeneratedCard) {
    OnGetCard(result, next, rects, sprites);
    return;
  }
  // A chest marked as consumed does not stop here and is shown by the ordinary reward popup below.
  if (result.CurrencyType == ::CurrencyType::Chest && !result.IsConsumed) {
    if (_services.dropChests && result.GeneratedChest)
      _services.dropChests->OpenDropChestWindow(result.GeneratedChest, next);
    else
      next();
    return;
  }
  RewardWindow* popup = _services.windowsManager ? _services.windowsManager->GetWindow<RewardWindow>() : nullptr;
  // The prize is already in the wallet, so without a popup only its display is skipped. The chain
  // must still go on, or the state would stay IsPlaying and the hub's buttons locked.
  if (!popup) {
    next();
    return;
  }
  popup->Initialize(result.CurrencyType, result.RealCount, next, rects, sprites, false, true, "mg_win_title", "",
                    false, true);
  _services.windowsManager->ShowWindow(popup, false);
}

// A card that opens a new collection gets two windows in turn, the collection and then the card,
// and next runs after the second. Any other card gets one window.
void MGSlot::OnGetCard(const CurrencyConsumeResult& result, std::function<void()> next,
                       const std::vector<const Node*>& rects, const std::vector<const Sprite*>& sprites) {
  WindowsManager* windows = _services.windowsManager;
  RewardWindow* popup = windows ? windows->GetWindow<RewardWindow>() : nullptr;
  if (!popup) {
    next();
    return;
  }
  std::shared_ptr<Collections::CardInfo> card = result.GeneratedCard;
  const Collections::CollectionInfo* collection =
      result.IsNewCollection && _services.collectionManager ? _services.collectionManager->GetCollectionWithCard(*card)
                                                            : nullptr;
  if (collection) {
    // The lambda holds the shared card, because the second window is filled only after the first
    // has finished, when the result list may have changed.
    auto then = [windows, card, next] {
      RewardWindow* again = windows->GetWindow<RewardWindow>();
      if (!again) {
        next();
        return;
      }
      again->Initialize(*card, next, true, "winscreen_new_card");
      windows->ShowWindow(again, false);
    };
    popup->Initialize(*collection, then, rects, sprites, true, true, "winscreen_collection_unlocked");
  } else {
    popup->Initialize(*card, next, rects, sprites, true, true, "winscreen_new_card");
  }
  windows->ShowWindow(popup, false);
}

void MGSlot::TryExit() {
  AudioManager::HideSoundSource();
  const LifetimeHandle life = _life.Handle();
  auto ready = [this, life] {
    if (!life) return;
    SetGameState(::GameState::ReadyToPlay);
    UpdateView();
  };
  // The window closes first, so that the prizes of a spin ended by the exit open over the screen
  // below instead of being closed with it.
  Sequence closing = _services.windowsManager ? _services.windowsManager->CloseLast() : Sequence();
  // Read before the spin is finished below, since that can run callbacks that open further
  // windows.
  const bool closes = closing.IsActive();
  // The lever comes before the drums: completing it runs StartDrums, and the loop below then
  // finishes the drums it has just set turning. In the other order they would start after the loop
  // and keep spinning behind the closed window.
  if (_lever.IsActive()) _lever.Complete(true);  // the drums start at once
  for (MGSlotDrum* drum : _parts.drums)
    if (drum && drum->IsSpinning()) drum->Complete();
  if (closes)
    closing.OnComplete(ready);
  else
    ready();
  OnClosed();
}

void MGSlot::UpdateView() {
  AMiniGame::UpdateView();
  if (_miniGamesManager) {
    if (_gameState == ::GameState::IsPlaying) _miniGamesManager->SetInteractableButtons(false);
    if (_gameState == ::GameState::ReadyToPlay) _miniGamesManager->SetInteractableButtons(true);
  }
  if (_parts.x2Panel) {
    const bool x2 = _services.shopContainer && _services.shopContainer->CanUseCurrencyCount(::CurrencyType::SlotX2, 1);
    // The panel is switched only on a change, so repeated updates do not activate it again.
    if (_parts.x2Panel->ActiveSelf() != x2) _parts.x2Panel->SetActive(x2);
  }
}

Tween MGSlot::Show() {
  Sequence s = _tweens.CreateSequence();
  s.AppendCallback([this] { ShowFast(); }).SetTarget(_life.Handle());
  return s;
}

Tween MGSlot::Hide() {
  Sequence s = _tweens.CreateSequence();
  s.AppendCallback([this] { HideFast(); }).SetTarget(_life.Handle());
  return s;
}

void MGSlot::ShowFast() {
  Awake();
  if (_parts.canvas) _parts.canvas->SetEnabled(true);
  _dotTween = AnimateDots(0);
  AnimateStars();
}

void MGSlot::HideFast() {
  if (_parts.canvas) _parts.canvas->SetEnabled(false);
  // The step sequence is killed before the lights are restored; otherwise its callback would dim
  // the next dot on a hidden machine.
  if (_dotTween.IsActive()) _dotTween.Kill(false);
  for (Image* dot : _parts.dots)
    if (dot) dot->SetColor(dot->GetColor().WithAlpha(1.0f));
  StopStars();
}

Sequence MGSlot::AnimateDots(int index) {
  const int n = static_cast<int>(_parts.dots.size());
  if (n == 0) return {};
  // The previous step ends and gives its dot back its light.
  if (_dotTween.IsActive()) _dotTween.Kill(false);
  for (Image* dot : _parts.dots)
    if (dot) dot->SetColor(dot->GetColor().WithAlpha(1.0f));
  // Wraps any index into the row, negative ones included: with 8 dots, 8 becomes 0 and -1 becomes
  // 7.
  const int i = ((index % n) + n) % n;
  if (Image* dot = _parts.dots[static_cast<size_t>(i)]) dot->SetColor(dot->GetColor().WithAlpha(0.25f));
  Sequence s = _tweens.CreateSequence();
  // Each step lasts 0.15 s and starts the next, so 8 dots make a round in about 1.2 s until the
  // sequence is killed.
  s.AppendInterval(0.15f).AppendCallback([this, i, n] { _dotTween = AnimateDots((i + 1) % n); }).SetTarget(_life.Handle());
  _dotTween = s;
  return s;
}

float MGSlot::RandomFloat(float min, float max) {
  // The range holds 0 to 1000, so both ends can come up; step 500 between 1 and 3 gives 2.
  const int step = IEnumerableExtensions::GetRandom(std::views::iota(0, 1001));
  return min + (max - min) * static_cast<float>(step) / 1000.0f;
}

void MGSlot::AnimateStars() {
  StopStars();
  for (Node* star : _parts.stars) {
    if (!star) continue;
    const float duration = RandomFloat(0.25f, 0.4f);
    const float pause = RandomFloat(1.0f, 3.0f);
    star->SetLocalScale({0, 0, 1});
    Image* image = star->GetComponent<Image>();
    if (image) image->SetColor(image->GetColor().WithAlpha(0.0f));
    Sequence inner = _tweens.CreateSequence();
    inner.Append(DOScale(_tweens, *star, 1.0f, duration));
    if (image) inner.Join(DOFade(_tweens, *image, 1.0f, duration));
    // Two yoyo loops make the star grow and shrink again. With a duration of 0.3 s and a pause of
    // 2 s, the outer loop repeats every 2.6 s.
    inner.SetLoops(2, LoopType::Yoyo);
    // Each star twinkles on its own rhythm for as long as the machine is shown.
    Sequence outer = _tweens.CreateSequence();
    outer.AppendInterval(pause).Append(inner).SetLoops(-1, LoopType::Restart).SetTarget(star->Handle());
    _starsTweens.push_back(outer);
  }
}

void MGSlot::StopStars() {
  for (Sequence& s : _starsTweens) s.Kill(false);
  _starsTweens.clear();
  // A killed tween leaves its star at whatever size and alpha it had reached, so full size and
  // light are set by hand.
  for (Node* star : _parts.stars) {
    if (!star) continue;
    star->SetLocalScale({1, 1, 1});
    if (Image* image = star->GetComponent<Image>()) image->SetColor(image->GetColor().WithAlpha(1.0f));
  }
}

void MGSlot::UIDebugSpin(int result) {
#if ZENDALO_DEV_BUILD
  if (_gameState != ::GameState::ReadyToPlay) return;
  try {
    // Only the low byte counts, so 258 asks for symbol 2; an id without a symbol throws, and no
    // spin starts.
    _wantResult = GetReward(static_cast<uint8_t>(result & 0xFF));
  } catch (const std::out_of_range&) {
    DDebug::LogWarning("[MiniGame] UIDebugSpin: no symbol " + std::to_string(result));
    return;
  }
  StartGame();
#else
  (void)result;
#endif
}
