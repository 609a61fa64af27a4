/*
 * Turns each kind of grant into one call on the matching view, which receives the caller's
 * callback, and starts the shared animation in the matching mode. An opening injects the views if
 * that has not happened yet; single and list openings can then book the reward and pass the view
 * what the wallet returned instead of what was asked. Sequences and follow-ups are chains of
 * callbacks: a step receives the next one as its end callback, so the chain moves on only when
 * that callback is called. SetParts and Inject must come before the first opening, because the
 * views are injected a single time.
 */
#include "rewards/popup/RewardWindow.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/IChestGrants.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindowAnimation.h"
#include "shell/screen/Screen.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

// An empty key means "no text" and skips the lookup. Single, card and collection openings pass
// their keys through here; the list opening takes finished text instead.
std::string Translate(const std::string& key) {
  return key.empty() ? std::string() : Localization::LocalizationManager::TranslateKey(key);
}

// Judges by type alone, so a card or chest line without its payload matches too; the follow-up
// still takes it out of the list and then moves on.
bool IsCardOrChest(const RewardWindow::RewardInfo& line) {
  return line.CurrencyType == CurrencyType::Card || line.CurrencyType == CurrencyType::Chest;
}

}  // namespace

// ---- share record ----

RewardWindow::ShareReward RewardWindow::ShareReward::Parse(const std::string& json) {
  // Every rejection returns this same record, so one bad field discards the whole JSON rather than
  // leaving a half-filled record.
  ShareReward empty;
  if (json.empty() || json.size() > MaxJsonBytes) return empty;
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // line tests together with valid JSON that is not an object.
  const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return empty;
  // A missing key counts as 0 and succeeds; a present key must be an integer within lo..hi. So
  // {"active":1} reads as type 0 and count 0, while "type":300 or "count":2.5 makes the read fail.
  auto readInt = [&doc](const char* key, int64_t lo, int64_t hi, int64_t& out) {
    auto it = doc.find(key);
    if (it == doc.end()) {
      out = 0;
      return true;
    }
    if (!it->is_number_integer()) return false;
    // Unsigned values are capped before the cast; otherwise one above INT64_MAX could turn
    // negative and pass as a valid count. Capped, it still exceeds each upper limit used below and
    // is rejected.
    const int64_t v = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX))
                                               : it->get<int64_t>();
    if (v < lo || v > hi) return false;
    out = v;
    return true;
  };
  int64_t active = 0, type = 0, count = 0;
  // These limits make the narrowing casts below lossless. A negative count is accepted here;
  // Gives() is what demands a count above 0.
  if (!readInt("active", 0, 255, active) || !readInt("type", 0, 255, type) ||
      !readInt("count", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), count))
    return empty;
  ShareReward r;
  r._active = static_cast<uint8_t>(active);
  r.Type = static_cast<uint8_t>(type);
  r.Count = static_cast<int>(count);
  return r;
}

// The switch is read first, and any value other than 1 gives the empty record without looking at
// the JSON of the key.
RewardWindow::ShareReward RewardWindow::ShareReward::FromRemote(RemoteKey key) {
  if (RemoteConfigManager::GetInt(RemoteKey::share_rewards_active) != 1) return {};
  return Parse(RemoteConfigManager::GetString(key));
}

int RewardWindow::ShareReward::ShownCount() const {
  if (static_cast<CurrencyType>(Type) != CurrencyType::Coin) return Count;
  // Count is widened before multiplying so that the product does not wrap in 32 bits. A Count of 3
  // with a factor of 50 shows 150; 2,000,000,000 with a factor of 2 gives 4,000,000,000 and is
  // clamped to 2,147,483,647.
  const int64_t v = static_cast<int64_t>(Count) * RemoteConfigManager::GetInt(RemoteKey::reward_delta_other);
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// ---- requests of a sequence ----

void RewardWindow::RegularParams::Initialize(Action showWindow, Action endCallback) {
  if (!_rewardWindow) return;
  if (WithAnimation)
    _rewardWindow->Initialize(Reward.CurrencyType, Reward.Count, std::move(endCallback), AnimatedElements,
                              AnimatedSprites, false, WithParticles, Title, Description, IsShowMgPanel, true);
  else
    _rewardWindow->Initialize(Reward.CurrencyType, Reward.Count, std::move(endCallback), false, Title, Description,
                              IsShowMgPanel, true);
  if (showWindow) showWindow();
}

void RewardWindow::CardsParams::Initialize(Action showWindow, Action endCallback) {
  if (!_rewardWindow) return;
  RewardWindow* window = _rewardWindow;
  std::shared_ptr<Collections::CardInfo> card = Reward.CardInfo;
  // Ending the step at once, without showWindow, lets a sequence go on to its next request instead
  // of waiting for a continue that cannot come.
  if (!card) {
    // A Card line without its card has nothing to show.
    if (endCallback) endCallback();
    return;
  }
  // Captures this as a raw pointer. In a sequence the request stays alive because endCallback,
  // also captured, holds a shared pointer to it; any other caller must keep the request alive
  // until the card step has run.
  auto cardStep = [this, window, card, showWindow, endCallback] {
    if (WithAnimation)
      window->Initialize(*card, endCallback, AnimatedElements, AnimatedSprites, false, WithParticles, Title);
    else
      window->Initialize(*card, endCallback, false, Title);
    if (showWindow) showWindow();
  };
  // A new collection takes two openings of the same window: the collection first, then cardStep as
  // its reward callback. showWindow therefore runs twice for this one request, and endCallback
  // only follows the card.
  if (Reward.IsNewCollection && card->Collection) {
    if (WithAnimation)
      window->Initialize(*card->Collection, cardStep, AnimatedElements, AnimatedSprites, false, WithParticles, Title);
    else
      window->Initialize(*card->Collection, cardStep, false, Title);
    // Cleared after the collection has used the flying elements, so that the later card step takes
    // the plain opening and does not fly them in again. cardStep reads the flag when it runs, not
    // when it is created.
    WithAnimation = false;
    if (showWindow) showWindow();
    return;
  }
  cardStep();
}

void RewardWindow::BlockParams::Initialize(Action showWindow, Action endCallback) {
  if (!_rewardWindow) return;
  _rewardWindow->Initialize(Chapter, Part, Reward, std::move(endCallback));
  if (showWindow) showWindow();
}

void RewardWindow::ThemeParams::Initialize(Action showWindow, Action endCallback) {
  if (!_rewardWindow) return;
  _rewardWindow->InitializeForTheme(ThemeId, std::move(endCallback));
  if (showWindow) showWindow();
}

// The view is given this request's own RewardInfos, and with autoConsume false the lines are shown
// as they are, without being booked or replaced.
void RewardWindow::TripleParams::Initialize(Action showWindow, Action endCallback) {
  if (!_rewardWindow) return;
  _rewardWindow->Initialize(Title, Description, RewardInfos, std::move(endCallback), false, true, true);
  if (showWindow) showWindow();
}

// ---- the window ----

RewardWindow::RewardWindow(TweenManager& tweens) : BaseWindow(tweens) {}

// Parts handed to Keep are released through _owned, where each shared_ptr<void> remembers the
// deleter of the real type. The pointers in _parts own nothing.
RewardWindow::~RewardWindow() = default;

void RewardWindow::Inject(const Windows::DiContainer& container) {
  BaseWindow::Inject(container);
  _shopContainer = container.Resolve<ShopContainer>();
  _chestManager = container.Resolve<IChestGrants>();
  _shopConfig = container.Resolve<ShopConfig>();
  _adsManager = container.Resolve<AdsManager>();
  _screen = container.Resolve<GlobalSettings::Screen>();
  _dropChests = container.Resolve<IDropChestWindows>();
  _miniGames = container.Resolve<IMiniGamesState>();
}

// Runs at the start of each opening but does its work once. A part set after that first run would
// get no dependencies, since _injected stays true.
void RewardWindow::InjectViews() {
  if (_injected) return;
  // The manager is looked up only if it is still null; OpenAgain depends on it for cards that
  // follow a list.
  if (!_windowsManager && _diContainer) _windowsManager = _diContainer->Resolve<WindowsManager>();
  for (ARewardView* view : std::initializer_list<ARewardView*>{_parts.regular, _parts.multiple, _parts.block,
                                                                _parts.theme, _parts.collection})
    if (view) {
      view->Inject(*this, _shopConfig, _windowsManager);
      if (view->Buttons()) view->Buttons()->Inject(_adsManager, _shopConfig);
    }
  if (_parts.animation) _parts.animation->Inject(_screen);
  _injected = true;
}

// Returns null without a window manager, so callers must check the result before using it.
RewardWindow* RewardWindow::OpenAgain() {
  if (!_windowsManager) return nullptr;
  return _windowsManager->OpenWindow<RewardWindow>();
}

// Shared start of the single, card and collection openings; list, block and theme openings do not
// pass through here and so do not play the sound from it. Without a reward type nothing is booked
// and the current reward keeps its earlier values.
void RewardWindow::InitializeInner(std::optional<CurrencyType> rewardType, int count, bool autoConsume, bool isX2) {
  InjectViews();
  AudioManager::Play(SoundClipMiniGames::Win);
  if (!rewardType) return;
  _currentRewardType = *rewardType;
  _currentRewardCount = count;
  if (autoConsume && _shopContainer) {
    const CurrencyConsumeResult result = _shopContainer->AddCurrencyCount(*rewardType, count, isX2);
    // The wallet may give another type or amount than requested, so its result replaces both
    // values, and the view and the mini-games check work from these.
    _currentRewardType = result.CurrencyType;
    _currentRewardCount = result.RealCount;
    // A chest that found no free slot is followed up after continue, not lost.
    if (result.CurrencyType == CurrencyType::Chest && !result.IsConsumed && result.GeneratedChest)
      _untakenChest = result.GeneratedChest;
  }
}

void RewardWindow::FollowUpSingleChest(Action callback) {
  std::shared_ptr<ChestInfo> chest = std::move(_untakenChest);
  _untakenChest.reset();
  if (chest) {
    TakeChest(chest, std::move(callback));
    return;
  }
  if (callback) callback();
}

void RewardWindow::InitializeSingle(CurrencyType rewardType, int count, Action OnGetReward, bool autoConsume,
                                    const std::string& titleKey, const std::string& descriptionKey,
                                    bool isShowMgPanel, bool isX2, float delay) {
  // The window is reused, so a chest left from an earlier opening must not be attached to this
  // reward.
  _untakenChest.reset();
  InitializeInner(rewardType, count, autoConsume, isX2);
  // Checked after booking because the wallet can change the type: the panel is requested only if
  // the reward finally given is Coin and the opening is not x2.
  MiniGamesViewInitialize(isShowMgPanel && _currentRewardType == CurrencyType::Coin && !isX2);
  if (!_parts.regular) {
    DDebug::LogError("[RewardWindow] no regular view");
    return;
  }
  Action callback = OnGetReward;
  // The chest moves from the member into the callback, which then owns it, so a later opening that
  // resets _untakenChest cannot drop it. The caller's callback runs after the chest has been dealt
  // with.
  if (_untakenChest) {
    std::shared_ptr<ChestInfo> chest = _untakenChest;
    _untakenChest.reset();
    callback = [this, chest, OnGetReward] { TakeChest(chest, OnGetReward); };
  }
  _parts.regular->Initialize(_currentRewardType, _currentRewardCount, std::move(callback), Translate(titleKey),
                             Translate(descriptionKey), isX2, delay);
}

// Plain opening: differs from the flying one in the shorter x2 delay and in starting the animation
// without a target or elements.
void RewardWindow::Initialize(CurrencyType rewardType, int count, Action OnGetReward, bool autoConsume,
                              const std::string& titleKey, const std::string& descriptionKey, bool isShowMgPanel,
                              bool isX2) {
  InitializeSingle(rewardType, count, std::move(OnGetReward), autoConsume, titleKey, descriptionKey, isShowMgPanel,
                   isX2, SingleX2DelaySeconds);
  if (_parts.animation) _parts.animation->Initialize(RewardWindowAnimation::RewardType::REGULAR);
}

void RewardWindow::Initialize(CurrencyType rewardType, int count, Action OnGetReward,
                              const std::vector<const Node*>& animateElements,
                              const std::vector<const Sprite*>& animateSprites, bool autoConsume, bool particles,
                              const std::string& titleKey, const std::string& descriptionKey, bool isShowMgPanel,
                              bool isX2) {
  InitializeSingle(rewardType, count, std::move(OnGetReward), autoConsume, titleKey, descriptionKey, isShowMgPanel,
                   isX2, FlyingX2DelaySeconds);
  // The regular view's icon is the transform given to the animation along with the flying
  // elements; it is null if the template has no regular view.
  if (_parts.animation)
    _parts.animation->Initialize(_parts.regular ? _parts.regular->IconTransform() : nullptr, animateElements,
                                 animateSprites, particles, RewardWindowAnimation::RewardType::REGULAR);
}

void RewardWindow::Initialize(const std::string& title, const std::string& description,
                              std::vector<RewardInfo>& rewards, Action onGetReward, bool autoConsume,
                              bool isShowMgPanel, bool isX2) {
  InjectViews();
  // Each line is overwritten in the caller's own vector, so follow-ups that later read that vector
  // see what was really given, including card and chest payloads. Passing the same list again with
  // autoConsume would book it a second time.
  if (autoConsume && _shopContainer)
    for (RewardInfo& line : rewards)
      line = _shopContainer->AddCurrencyCount(line.CurrencyType, line.Count, isX2).ToRewardInfo();
  // Looks at the lines after booking, so a line the wallet turned into Coin counts and one it
  // turned into something else does not.
  const bool anyCoin = std::any_of(rewards.begin(), rewards.end(),
                                   [](const RewardInfo& r) { return r.CurrencyType == CurrencyType::Coin; });
  MiniGamesViewInitialize(isShowMgPanel && !isX2 && anyCoin);
  if (_parts.animation) _parts.animation->Initialize(RewardWindowAnimation::RewardType::TRIPLE);
  if (!_parts.multiple) {
    DDebug::LogError("[RewardWindow] no list view");
    return;
  }
  _parts.multiple->Initialize(title, description, rewards, std::move(onGetReward), isX2);
}

// Common body of the four card and collection openings, which pass either a collection or a card
// and null for the other. Nothing is booked here: their autoConsume argument is ignored.
void RewardWindow::InitializeCollectionView(const Collections::CollectionInfo* collection,
                                            const Collections::CardInfo* card, Action OnGetReward,
                                            const std::string& titleKey, bool flying,
                                            const std::vector<const Node*>& elements,
                                            const std::vector<const Sprite*>& sprites, bool particles) {
  InitializeInner(std::nullopt, 0, false, false);
  if (!_parts.collection) {
    DDebug::LogError("[RewardWindow] no collection view");
    return;
  }
  _parts.collection->Initialize(collection, card, std::move(OnGetReward), Translate(titleKey));
  // Reported only once a view has been found, and as "card" whenever a card was passed. A missing
  // container or analytics controller just skips the report.
  if (_diContainer)
    if (auto* analytics = _diContainer->Resolve<AnalyticsController>())
      analytics->SharingShown(card ? "card" : "collection");
  if (!_parts.animation) return;
  if (flying)
    _parts.animation->Initialize(_parts.collection->Rect(), elements, sprites, particles,
                                 RewardWindowAnimation::RewardType::FOR_COLLECTION);
  else
    _parts.animation->Initialize(RewardWindowAnimation::RewardType::FOR_COLLECTION);
}

void RewardWindow::Initialize(const Collections::CollectionInfo& collection, Action OnGetReward, bool /*autoConsume*/,
                              const std::string& titleKey) {
  InitializeCollectionView(&collection, nullptr, std::move(OnGetReward), titleKey, false, {}, {}, false);
}

void RewardWindow::Initialize(const Collections::CollectionInfo& collection, Action OnGetReward,
                              const std::vector<const Node*>& animateElements,
                              const std::vector<const Sprite*>& animateSprites, bool /*autoConsume*/, bool particles,
                              const std::string& titleKey) {
  InitializeCollectionView(&collection, nullptr, std::move(OnGetReward), titleKey, true, animateElements,
                           animateSprites, particles);
}

void RewardWindow::Initialize(const Collections::CardInfo& card, Action OnGetReward, bool /*autoConsume*/,
                              const std::string& titleKey) {
  InitializeCollectionView(nullptr, &card, std::move(OnGetReward), titleKey, false, {}, {}, false);
}

void RewardWindow::Initialize(const Collections::CardInfo& card, Action OnGetReward,
                              const std::vector<const Node*>& animateElements,
                              const std::vector<const Sprite*>& animateSprites, bool /*autoConsume*/, bool particles,
                              const std::string& titleKey) {
  InitializeCollectionView(nullptr, &card, std::move(OnGetReward), titleKey, true, animateElements, animateSprites,
                           particles);
}

// The result is the block view's own answer, or false if there is no such view. The animation and
// the analytics report come before that check, so they happen either way.
bool RewardWindow::Initialize(int chapter, int part, const std::optional<RewardInfo>& rewardInfo, Action OnGetReward) {
  InjectViews();
  if (_parts.animation) _parts.animation->Initialize(RewardWindowAnimation::RewardType::FOR_BLOCK);
  if (_diContainer)
    if (auto* analytics = _diContainer->Resolve<AnalyticsController>()) analytics->SharingShown("block");
  if (!_parts.block) {
    DDebug::LogError("[RewardWindow] no block view");
    return false;
  }
  return _parts.block->Initialize(chapter, part, rewardInfo, std::move(OnGetReward));
}

void RewardWindow::InitializeForTheme(int themeId, Action OnGetReward) {
  InjectViews();
  if (_parts.animation) _parts.animation->Initialize(RewardWindowAnimation::RewardType::FOR_THEME);
  if (!_parts.theme) {
    DDebug::LogError("[RewardWindow] no theme view");
    return;
  }
  _parts.theme->Initialize(themeId, std::move(OnGetReward));
}

void RewardWindow::InitializeSequence(std::vector<std::unique_ptr<ARewardViewParams>> rewards, Action showWindow,
                                      Action endCallback) {
  // Also the end of the recursion: after the last request the remaining list is empty, and this is
  // where endCallback finally runs.
  if (rewards.empty()) {
    if (endCallback) endCallback();
    return;
  }
  // The running request lives until the next one starts: a list request's lines are followed up
  // from it after continue.
  std::shared_ptr<ARewardViewParams> current(std::move(rewards.front()));
  rewards.erase(rewards.begin());
  // std::function needs a copyable callable, and a vector of unique_ptr cannot be copied, so the
  // remaining requests are held through a shared pointer.
  auto rest = std::make_shared<std::vector<std::unique_ptr<ARewardViewParams>>>(std::move(rewards));
  current->SetWindow(this);
  // With requests A, B, C the first call starts A and keeps {B, C}; continuing from A starts B
  // with {C}, then C with an empty list, and the call after C runs endCallback. Capturing current
  // is what keeps the running request alive.
  current->Initialize(showWindow, [this, current, rest, showWindow, endCallback] {
    InitializeSequence(std::move(*rest), showWindow, endCallback);
  });
}

// ---- follow-ups ----

void RewardWindow::ProcessCardsAndChest(std::shared_ptr<std::vector<RewardInfo>> rewards, Action endCallback) {
  // The iterator is compared only when the list exists; for a null list the default one is just a
  // placeholder, and the chain ends at once.
  auto it = rewards ? std::find_if(rewards->begin(), rewards->end(), IsCardOrChest) : std::vector<RewardInfo>::iterator();
  if (!rewards || it == rewards->end()) {
    if (endCallback) endCallback();
    return;
  }
  // Copied before the erase, which would invalidate the element. Removing the line before handling
  // it means each round shortens the list, so the chain ends: [Coin, Card, Coin, Chest] handles
  // the card, then the chest, and leaves [Coin, Coin].
  const RewardInfo line = *it;
  rewards->erase(it);
  ProcessCardsAndChest(std::optional<RewardInfo>(line),
                       [this, rewards, endCallback] { ProcessCardsAndChest(rewards, endCallback); });
}

void RewardWindow::ProcessCardsAndChest(const std::optional<RewardInfo>& reward, Action endCallback) {
  // A chest already marked as taken needs no second grant. That case, a line without its payload
  // and any other currency fall through to endCallback, so the list goes on.
  if (reward && reward->CurrencyType == CurrencyType::Chest && reward->ChestInfo && !reward->IsChestTaken) {
    TakeChest(reward->ChestInfo, std::move(endCallback));
    return;
  }
  if (reward && reward->CurrencyType == CurrencyType::Card && reward->CardInfo) {
    TakeCard(reward->CardInfo, reward->IsNewCollection, std::move(endCallback));
    return;
  }
  if (endCallback) endCallback();
}

void RewardWindow::TakeCard(const std::shared_ptr<Collections::CardInfo>& cardReward, bool isNewCollection,
                            Action OnGetReward) {
  // The manager picks the window, which may be a different instance from this one, so the card is
  // set up on the returned pointer. If none can be opened the callback still runs and the
  // follow-ups continue.
  RewardWindow* window = OpenAgain();
  if (!window || !cardReward) {
    if (OnGetReward) OnGetReward();
    return;
  }
  if (isNewCollection && cardReward->Collection) {
    // Initialize takes the card by reference, so the callback holds a shared pointer to keep it
    // alive until the collection popup has been continued.
    std::shared_ptr<Collections::CardInfo> card = cardReward;
    window->Initialize(
        *cardReward->Collection,
        [this, card, OnGetReward] {
          // Asks the manager again rather than reusing the earlier window, since this runs later,
          // after the collection popup. If that fails, the callback is run directly.
          if (RewardWindow* next = OpenAgain())
            next->Initialize(*card, OnGetReward, false, "winscreen_new_card");
          else if (OnGetReward)
            OnGetReward();
        },
        false, "winscreen_collection_unlocked");
    return;
  }
  window->Initialize(*cardReward, std::move(OnGetReward), false, "winscreen_new_card");
}

// The callback is either handed to the drop window or run at the end, not both. A null chest or a
// missing chest manager skips the grant and goes straight to the callback.
void RewardWindow::TakeChest(const std::shared_ptr<ChestInfo>& chestInfo, Action endCallback) {
  if (chestInfo && _chestManager) {
    if (!_chestManager->HasPlace()) {
      if (_dropChests) {
        _dropChests->OpenDropChestWindow(chestInfo, std::move(endCallback));
        return;
      }
      DDebug::LogWarning("[RewardWindow] a chest found no free slot and no drop window");
    } else {
      _chestManager->TryAddChest(chestInfo);
    }
  }
  if (endCallback) endCallback();
}

// ---- the mini-games panel ----

void RewardWindow::MiniGamesViewInitialize(bool show) {
  // A missing mini-games service counts as no game running. The flag is rewritten on each call,
  // but a false one does not hide the panel; MiniGamesViewReset does that when the window is
  // hidden.
  _needMiniGameButtons = show && !(_miniGames && _miniGames->IsMiniGameRunning());
  if (!_needMiniGameButtons) return;
  _isMiniGamesInjected = true;
  if (_parts.miniGamesPanel) _parts.miniGamesPanel->SetActive(true);
}

void RewardWindow::MiniGamesViewReset() {
  if (_parts.miniGamesPanel) _parts.miniGamesPanel->SetActive(false);
  _needMiniGameButtons = false;
}

// Returns a sequence in every case, empty if the panel is not needed, so the caller can use it
// without a check. The panel is activated when the sequence reaches that step, not during this
// call.
Sequence RewardWindow::MiniGamesUpdateView() {
  Sequence seq = _tweens.CreateSequence();
  seq.SetTarget(GetNode().Handle());
  if (_needMiniGameButtons && _parts.miniGamesPanel) {
    Node* panel = _parts.miniGamesPanel;
    seq.AppendCallback([panel] { panel->SetActive(true); });
  }
  return seq;
}

Sequence RewardWindow::MiniGamesTutorialViewShow() {
  Sequence seq = _tweens.CreateSequence();
  seq.SetTarget(GetNode().Handle());
  if (_needMiniGameButtons && _parts.miniGamesPanel)
    if (auto* group = _parts.miniGamesPanel->GetComponent<CanvasGroup>()) {
      // Set right away, before the fade starts, so the panel is not visible at full opacity until
      // then. A panel without a CanvasGroup gets no fade and the sequence stays empty.
      group->SetAlpha(0);
      seq.Append(DOFade(_tweens, *group, 1, 0.3f));
    }
  return seq;
}

void RewardWindow::ResetForcedGame() {
  if (_miniGames) _miniGames->ResetForcedGame();
}

// Disposes every view that exists, not just the one this opening used, and clears the panel
// request so the reused window does not carry it into the next opening.
void RewardWindow::OnHided() {
  for (ARewardView* view : std::initializer_list<ARewardView*>{_parts.regular, _parts.collection, _parts.block,
                                                                _parts.theme})
    if (view) view->Dispose();
  if (_parts.animation) _parts.animation->OnHided();
  if (_parts.multiple) _parts.multiple->Dispose();
  MiniGamesViewReset();
}
