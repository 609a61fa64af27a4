/*
 * Draws a popup's rewards, plays their entrance and turns a tap on share or continue into the step
 * that follows. A view's Initialize fills its parts and hands the button bar its callbacks; Show
 * queues the entrance in _sequence, which also holds the callback that switches the bar's raycasts
 * on. Continue goes through an interstitial to ClosePopup, and the caller's action waits for the
 * close. A share goes through ShareForReward, whose answers are checked against the _opening
 * counter. Inject comes before Initialize, and Dispose between openings restores the zero scales
 * and alphas the next Show animates from.
 */
#include "rewards/popup/RewardViews.h"

#include <cmath>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "rewards/popup/RewardWindowAnimation.h"
#include "shell/flow/TweenExtensions.h"
#include "shell/windows/WindowsManager.h"
#include "shop/ads/AdsManager.h"
#include "shop/config/ShopConfig.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/wallet/CurrencyExtensions.h"
#include "social/sharing/FacebookShareManager.h"

using namespace engine;

namespace {

constexpr float kTextChangeDistance = 50.0f;
constexpr float kTextChangeTime = 0.3f;

void SetScale(Node* node, float s) {
  if (node) node->SetLocalScale({s, s, 1});
}

Tween FadeGroup(TweenManager& tweens, CanvasGroup& group, float alpha, float duration) {
  return DOFade(tweens, group, alpha, duration);
}

}  // namespace

// ---- the button bar ----

void ButtonsRewardsView::RewardForShareView::Initialize(const RewardWindow::ShareReward& reward,
                                                        const ShopConfig* shopConfig) {
  // A record that gives nothing leaves the panel as it was, which after a Dispose means hidden.
  if (!reward.Gives()) return;
  if (_panel) _panel->SetActive(true);
  if (_iconImage && shopConfig)
    _iconImage->SetSprite(shopConfig->GetSprite(static_cast<CurrencyType>(reward.Type), ShopConfig::SpriteType::WHITE));
  if (_countText) _countText->SetText(engine::Format(TEMPLATE_COUNTER, reward.ShownCount()));
}

void ButtonsRewardsView::RewardForShareView::Dispose() {
  if (_panel) _panel->SetActive(false);
}

ButtonsRewardsView::ButtonsRewardsView(TweenManager& tweens, const Parts& parts) : _tweens(tweens), _parts(parts) {}

ButtonsRewardsView::~ButtonsRewardsView() = default;

// The old subscriptions go first, so a bar initialised twice does not answer one tap twice. The
// handlers read _onShareClicked and _onContinueClicked at the time of the tap, which is why the
// continue action can be stored after its subscription is made. An empty share action hides the
// share button's whole node.
void ButtonsRewardsView::Initialize(Action onClickShare, Action onClickContinue) {
  _shareClick.Unsubscribe();
  _continueClick.Unsubscribe();
  _onShareClicked = std::move(onClickShare);
  if (_parts.shareButton) {
    _parts.shareButton->GetNode().SetActive(static_cast<bool>(_onShareClicked));
    if (_onShareClicked) _shareClick = _parts.shareButton->OnClick.Subscribe([this] { OnShareClicked(); });
  }
  if (_parts.continueButton) {
    _parts.continueButton->GetNode().SetActive(true);
    _continueClick = _parts.continueButton->OnClick.Subscribe([this] { OnContinueCLicked(); });
  }
  _onContinueClicked = std::move(onClickContinue);
  SetInteractableButtons(true);
}

// Fills the reward panel, then does the plain setup. The two-argument overload does not touch that
// panel, so views without a share reward rely on Dispose having hidden it.
void ButtonsRewardsView::Initialize(const RewardWindow::ShareReward& reward, Action onClickShare,
                                    Action onClickContinue) {
  _parts.rewardView.Initialize(reward, _shopConfig);
  Initialize(std::move(onClickShare), std::move(onClickContinue));
}

void ButtonsRewardsView::OnShareClicked() {
  // One share at a time: the button waits for the answer.
  if (_parts.shareButton) _parts.shareButton->SetInteractable(false);
  if (_onShareClicked) {
    // Runs a copy, because the call may lead to Dispose, which empties _onShareClicked while the
    // function is still executing.
    const Action share = _onShareClicked;
    share();
  }
}

void ButtonsRewardsView::OnContinueCLicked() {
  // One continue per opening: the bar takes no more taps until it is disposed.
  SetInteractableButtons(false);
  if (_parts.group) _parts.group->SetBlocksRaycasts(false);
  // Dropping the subscription is also the signal that continue is spent: ShareAnswered tests
  // _continueClick, so a share answer that arrives during the ad cannot switch the buttons back
  // on.
  _continueClick.Unsubscribe();
  _shareClick.Unsubscribe();
  // The copy is captured by value, so the action survives a Dispose that clears the member before
  // the ad reports back. Without an ads manager it runs at once.
  Action next = _onContinueClicked;
  if (_adsManager)
    _adsManager->ShowInterstitial(Placement::reward_popup, [next] {
      if (next) next();
    }, false);
  else if (next)
    next();
}

void ButtonsRewardsView::SetInteractableButtons(bool isActive) {
  if (_parts.continueButton) _parts.continueButton->SetInteractable(isActive);
  // The share button needs both conditions, so enabling the bar does not revive a share that
  // HideShareButton has ended.
  if (_parts.shareButton) _parts.shareButton->SetInteractable(isActive && _isShareShown);
}

// The button's node stays active; what ends is its taps. The flag holds for the rest of the
// opening, and Dispose sets it back to true.
void ButtonsRewardsView::HideShareButton() {
  _isShareShown = false;
  if (_parts.shareButton) _parts.shareButton->SetInteractable(false);
}

void ButtonsRewardsView::ShareAnswered() {
  if (_continueClick.IsActive()) SetInteractableButtons(true);
}

// Pops both buttons at the same time: the first one present is appended and the next joins it, so
// a missing button leaves no gap. They grow from the zero scale that Dispose sets. The returned
// sequence is meant to be appended to a view's own.
Tween ButtonsRewardsView::Show(float duration) {
  _show.Kill();
  _show = _tweens.CreateSequence();
  if (_parts.group) _show.SetTarget(_parts.group->GetNode().Handle());
  bool any = false;
  for (Button* b : {_parts.shareButton, _parts.continueButton}) {
    if (!b) continue;
    Tween t = DOScale(_tweens, b->GetNode(), 1.0f, duration).SetEase(Ease::OutBack, 1.4f);
    if (any)
      _show.Join(t);
    else
      _show.Append(t);
    any = true;
  }
  return _show;
}

void ButtonsRewardsView::ActivateRaycasts() {
  if (_parts.group) _parts.group->SetBlocksRaycasts(true);
}

void ButtonsRewardsView::Dispose() {
  _show.Kill();
  if (_parts.group) _parts.group->SetBlocksRaycasts(false);
  _parts.rewardView.Dispose();
  // The bar is reused, so the share button must be allowed again for the next opening.
  _isShareShown = true;
  if (_parts.shareButton) _parts.shareButton->SetInteractable(true);
  _shareClick.Unsubscribe();
  _continueClick.Unsubscribe();
  _onShareClicked = nullptr;
  _onContinueClicked = nullptr;
  for (Button* b : {_parts.shareButton, _parts.continueButton})
    if (b) SetScale(&b->GetNode(), 0);
  if (_cancelRewardWaiting) {
    // The callback is moved out and the member cleared before the call, so a Dispose reached from
    // inside it finds nothing to cancel a second time. The explicit nullptr is needed because a
    // moved-from std::function has no guaranteed state.
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
}

// ---- reward slots ----

void ARewardView::ARewardData::SetView(const Sprite* sprite, int count, CurrencyType currencyType, bool fast) {
  Reset();
  if (_icon) {
    _icon->SetSprite(sprite);
    FitIcon(*_icon, currencyType);
  }
  if (!_counterText) return;
  const std::string text = CountText(count, currencyType);
  // A text change still running is ended before the label is read or written, so two changes do
  // not move the same label.
  _textChange.Kill(true);
  // The label's rest height is recorded once and reused, so a later call cannot take a height from
  // the middle of a slide as the new rest position. The optional is tested rather than the number,
  // so a rest height of 0 counts as recorded.
  if (!_textY) _textY = _counterText->GetNode().AnchoredPosition().y;
  if (fast || !_tweens) {
    _counterText->SetText(text);
    return;
  }
  _textChange = TweenExtensions::DOChangeTextVertical(*_tweens, *_counterText, text, kTextChangeDistance,
                                                      kTextChangeTime, *_textY);
}

// Fades the slot in over 0.25 s while it grows to full size over 0.5 s, so the whole takes 0.5 s.
// Bind must have been called, since _tweens is used here without a test. A slot without a group
// gives an empty sequence.
Tween ARewardView::ARewardData::Play() {
  Sequence seq = _tweens->CreateSequence();
  if (_group) {
    seq.SetTarget(_group->GetNode().Handle());
    seq.Append(FadeGroup(*_tweens, *_group, 1, 0.25f));
    seq.Join(DOScale(*_tweens, _group->GetNode(), 1.0f, 0.5f));
  }
  return seq;
}

void ARewardView::ARewardData::Reset() {
  if (_group) SetScale(&_group->GetNode(), 0);
}

void ARewardView::ARewardData::SetActive(bool active) {
  if (_group) _group->GetNode().SetActive(active);
}

// ---- the base ----

ARewardView::~ARewardView() = default;

void ARewardView::Inject(RewardWindow& window, const ShopConfig* shopConfig, WindowsManager* windowsManager) {
  _rewardWindow = &window;
  _shopConfig = shopConfig;
  _windowsManager = windowsManager;
}

// Relies on the enum's order: the types from Coin to Memo must stay contiguous, and an enumerator
// inserted between them would be treated as a full image too.
bool ARewardView::IsFullImage(CurrencyType type) {
  const int v = static_cast<int>(type);
  return v >= static_cast<int>(CurrencyType::Coin) && v <= static_cast<int>(CurrencyType::Memo);
}

void ARewardView::FitIcon(Image& icon, CurrencyType type) {
  Node& n = icon.GetNode();
  if (IsFullImage(type))
    n.SetAnchors({0, 0}, {1, 1});
  else
    n.SetAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  // Zero offsets pin the icon's edges to its anchors. In a frame 100 units wide, a full image is
  // 100 wide and the others, anchored from 0.2 to 0.8, are 60 wide and centred.
  n.SetOffsetMin({0, 0});
  n.SetOffsetMax({0, 0});
}

std::string ARewardView::CountText(int count, CurrencyType type) {
  if (type == CurrencyType::Coin) return CurrencyExtensions::ToCurrencyString(count, "+{0}");
  return "+" + std::to_string(count);
}

// A currency left out of this list skips the half-amount step and is drawn at its full count from
// the start.
bool ARewardView::IsX2Currency(CurrencyType type) {
  switch (type) {
    case CurrencyType::Back:
    case CurrencyType::Hint:
    case CurrencyType::Shuffle:
    case CurrencyType::Coin:
    case CurrencyType::Switch:
      return true;
    default:
      return false;
  }
}

Sequence ARewardView::NewSequence() {
  Sequence seq = _tweens.CreateSequence();
  if (_base.root) seq.SetTarget(_base.root->Handle());
  return seq;
}

void ARewardView::ShowRoot() {
  if (_base.root) _base.root->SetActive(true);
  if (_base.lightGroup) _base.lightGroup->GetNode().SetAnchoredPosition(_base.lightPos);
}

void ARewardView::SetSkipListener() {
  _skipClick.Unsubscribe();
  if (_base.skipAnimationButton) {
    _base.skipAnimationButton->GetNode().SetActive(true);
    // The call is virtual, so a tap reaches RegularRewardsView's override as well as the base
    // version.
    _skipClick = _base.skipAnimationButton->OnClick.Subscribe([this] { SkipAnimation(); });
  }
}

void ARewardView::ResetSkipButton() {
  _skipClick.Unsubscribe();
  if (_base.skipAnimationButton) _base.skipAnimationButton->GetNode().SetActive(false);
}

// The sequence is completed, not killed, because it carries the callback that lets the button bar
// take taps. _x2Delay is a tween of its own and is not completed here.
void ARewardView::SkipAnimation() {
  ResetSkipButton();
  _sequence.Complete(true);
}

void ARewardView::Dispose() {
  ++_opening;  // a share answer that comes after the popup closed changes nothing
  if (_base.buttons) _base.buttons->Dispose();
  ResetSkipButton();
  if (_base.root) _base.root->SetActive(false);
  if (_base.lightGroup) _base.lightGroup->SetAlpha(0);
  // Both tweens hold callbacks that draw into this view or its buttons, so they are stopped before
  // the popup can be reused.
  _sequence.Kill();
  _x2Delay.Kill();
}

// With a window manager, `after` waits for the close to complete; without one it runs before this
// method returns. Callers therefore capture what `after` needs by value.
void ARewardView::ClosePopup(Action after) {
  if (!_windowsManager) {
    if (after) after();
    return;
  }
  _windowsManager->CloseLast().OnComplete([after] {
    if (after) after();
  });
}

// Both answers capture the opening number and the root's lifetime handle by value. If the share
// starts at opening 3 and Dispose raises the counter to 4, an answer still carrying 3 is dropped.
// Offline, nothing is posted and the share button, disabled by the tap, is enabled again straight
// away.
void ARewardView::ShareForReward(const ShareCall& share, Action onGetReward, const RewardWindow::ShareReward& reward) {
  if (!NetworkConnectionChecker::IsConnected()) {
    if (_windowsManager) NoConnectionWindow::Open(*_windowsManager);
    if (_base.buttons) _base.buttons->ShareAnswered();
    return;
  }
  const int opening = _opening;
  const LifetimeHandle root = _base.root ? _base.root->Handle() : LifetimeHandle();
  share(
      [this, opening, root, onGetReward, reward] {
        // The handle is tested first, so _opening is not read through `this` when the root node no
        // longer exists.
        if (!root || opening != _opening) return;  // the popup has moved on
        GiveShareReward(onGetReward, reward);
      },
      [this, opening, root] {
        if (!root || opening != _opening) return;
        if (_base.buttons) _base.buttons->ShareAnswered();
      });
}

void ARewardView::GiveShareReward(Action onGetReward, const RewardWindow::ShareReward& reward) {
  if (!reward.Gives()) {
    if (_base.buttons) {
      // The order matters: ShareAnswered enables the buttons again, and the flag cleared here
      // keeps the share button out of that.
      _base.buttons->HideShareButton();
      _base.buttons->ShareAnswered();
    }
    return;
  }
  // The reward opens in a popup of its own once this one has closed; continue is spent.
  if (_base.buttons) {
    _base.buttons->SetInteractableButtons(false);
    if (_base.buttons->GetParts().group) _base.buttons->GetParts().group->SetBlocksRaycasts(false);
  }
  // Ends this opening for share answers. Continue is still subscribed at this point, so a later
  // error answer would otherwise reach ShareAnswered and switch the bar back on during the close.
  ++_opening;
  // The window and the record are copied because the callback runs after the close, when this view
  // may already have been disposed. It uses nothing of `this`.
  RewardWindow* window = _rewardWindow;
  const RewardWindow::ShareReward record = reward;
  ClosePopup([window, record, onGetReward] {
    RewardWindow* next = window ? window->OpenAgain() : nullptr;
    // When no new popup can be opened, the caller's action still runs, so the flow behind the
    // popup is not left waiting.
    if (!next) {
      if (onGetReward) onGetReward();
      return;
    }
    next->Initialize(static_cast<CurrencyType>(record.Type), record.ShownCount(), onGetReward, true, "mg_win_title",
                     "", true, false);
  });
}

// Draws the amount through `setRewardsCallback` and gives the bar its continue action. With x2, a
// count of 100 appears as 50 at once and changes to 100 after `delayX2Anim` seconds; otherwise 100
// appears immediately. `endX2Callback` is the continue action in both cases, and continue does not
// wait for the delay. The null share action hides the share button.
void ARewardView::UpdateX2ButtonsView(bool isX2Currency, bool isX2Possible, float delayX2Anim,
                                      SetRewardsDelegate setRewardsCallback, Action endX2Callback) {
  // A delay left from an earlier call would draw the previous reward's count over the new one.
  _x2Delay.Kill();
  if (isX2Possible && isX2Currency) {
    if (setRewardsCallback) setRewardsCallback(0.5f, true);
    if (_base.buttons) _base.buttons->Initialize(nullptr, std::move(endX2Callback));
    _x2Delay = _tweens.DelayedCall(delayX2Anim, [setRewardsCallback] {
      if (setRewardsCallback) setRewardsCallback(1.0f, false);
    });
    if (_base.root) _x2Delay.SetTarget(_base.root->Handle());
    return;
  }
  if (setRewardsCallback) setRewardsCallback(1.0f, true);
  if (_base.buttons) _base.buttons->Initialize(nullptr, std::move(endX2Callback));
}

namespace {
// Truncates toward zero: 7 at 0.5 is 3.5 and shows as 3. The product is taken in double, which
// holds any 32-bit int exactly, so a multiplier of 1 returns the count unchanged even for
// 16,777,217, which a float would round.
int Multiplied(int count, float multiplier) {
  return static_cast<int>(std::trunc(static_cast<double>(count) * multiplier));
}
}  // namespace

// ---- one currency ----

RegularRewardsView::RegularRewardsView(TweenManager& tweens, const BaseParts& base, const Parts& parts)
    : ARewardView(tweens, base), _parts(parts) {
  // This slot exists for its text animation. It has no group, so its Reset and SetActive do
  // nothing and the reward's entrance is left to others.
  _slot._icon = parts.rewardIcon;
  _slot._counterText = parts.rewardCountText;
  _slot.Bind(tweens);
}

// Fills the view without starting the entrance; Show is a separate call here, unlike in the list
// and block views.
void RegularRewardsView::Initialize(CurrencyType type, int count, Action OnGetReward, const std::string& title,
                                    const std::string& description, bool isX2, float delayX2Anim) {
  ShowRoot();
  if (_parts.rewardTitleText) _parts.rewardTitleText->SetText(title);
  if (_parts.descriptionText) {
    _parts.descriptionText->GetNode().SetActive(!description.empty());
    _parts.descriptionText->SetText(description);
  }
  const Sprite* icon = nullptr;
  bool overridden = false;
  // The loop runs to the end, so of several overrides for one type the last with a sprite wins. An
  // override without a sprite is ignored and the shop's icon is used.
  for (const OverrideRewardSprite& o : _parts.overrides)
    if (o.type == type && o.sprite) {
      icon = o.sprite;
      overridden = true;
    }
  if (!overridden && _shopConfig) icon = _shopConfig->GetSprite(type, ShopConfig::SpriteType::WHITE);
  SetSkipListener();
  UpdateX2ButtonsView(
      IsX2Currency(type), isX2, delayX2Anim,
      [this, icon, count, type](float m, bool fast) { SetReward(icon, Multiplied(count, m), type, fast); },
      [this, OnGetReward] { ClosePopup(OnGetReward); });
}

void RegularRewardsView::SetReward(const Sprite* iconSprite, int count, CurrencyType currencyType, bool fast) {
  if (_parts.rewardIcon) {
    _parts.rewardIcon->SetSprite(iconSprite);
    FitIcon(*_parts.rewardIcon, currencyType);
  }
  if (!_parts.rewardCountText) return;
  // This type has no amount to show: a translated description takes the place of the count, and
  // `count` is ignored.
  if (currencyType == CurrencyType::SlotX2) {
    _parts.rewardCountText->SetText(Localization::LocalizationManager::TranslateKey("mg_win_slot_x2_description"));
    return;
  }
  // The icon is not a slot of its own: only the text changes.
  Image* keep = _slot._icon;
  // With _icon null, SetView skips its icon step. Otherwise the null sprite passed below would
  // replace the one just set.
  _slot._icon = nullptr;
  _slot.SetView(nullptr, count, currencyType, fast);
  _slot._icon = keep;
}

Sequence RegularRewardsView::Show() {
  _sequence.Kill();
  _sequence = NewSequence();
  if (_base.lightGroup) _sequence.Append(FadeGroup(_tweens, *_base.lightGroup, 1, 0.3f));
  if (_rewardWindow) _sequence.Append(_rewardWindow->MiniGamesUpdateView());
  ButtonsRewardsView* buttons = _base.buttons;
  // Taps are let in before the buttons start to grow, so the player can press continue during
  // their 0.4 s animation.
  _sequence.AppendCallback([buttons] {
    if (buttons) buttons->ActivateRaycasts();
  });
  if (buttons) _sequence.Append(buttons->Show(0.4f));
  if (_rewardWindow) _sequence.Append(_rewardWindow->MiniGamesTutorialViewShow());
  if (_parts.descriptionGroup) _sequence.Append(FadeGroup(_tweens, *_parts.descriptionGroup, 1, 0.2f));
  return _sequence;
}

void RegularRewardsView::SkipAnimation() {
  if (_rewardWindow && _rewardWindow->GetParts().animation) _rewardWindow->GetParts().animation->SkipAnimation();
  ARewardView::SkipAnimation();
}

void RegularRewardsView::Dispose() {
  ARewardView::Dispose();
  if (_parts.descriptionText) _parts.descriptionText->GetNode().SetActive(false);
  // Show fades this group to 1, so it has to start the next opening at 0.
  if (_parts.descriptionGroup) _parts.descriptionGroup->SetAlpha(0);
}

// ---- a list ----

MultipleRewardsView::MultipleRewardsView(TweenManager& tweens, const BaseParts& base, Parts parts)
    : ARewardView(tweens, base), _parts(std::move(parts)) {
  // Binding happens after the move, on the slots this view keeps; their Play depends on it.
  for (RewardData& slot : _parts.rewards) slot.Bind(tweens);
}

// Slot i shows line i. With 3 slots and 5 lines, the first three are drawn, but all five go on to
// ProcessCardsAndChest after the close. With fewer lines than slots, the spare slots are switched
// off. The entrance starts from here, so callers need not call Show.
void MultipleRewardsView::Initialize(const std::string& title, const std::string& description,
                                     std::vector<RewardWindow::RewardInfo>& rewards, Action onGetReward, bool isX2) {
  ShowRoot();
  if (_parts.title) _parts.title->SetText(title);
  if (_parts.description) {
    _parts.description->GetNode().SetActive(!description.empty());
    _parts.description->SetText(description);
  }
  if (_parts.topPanelGroup) SetScale(&_parts.topPanelGroup->GetNode(), 0);
  SetScale(_parts.rewardsGroup, 0);
  // Lines of x2-able currencies wait for the x2 step; the others are drawn now.
  std::vector<std::pair<size_t, size_t>> kept;  // slot, line
  bool anyX2 = false;
  for (size_t i = 0; i < _parts.rewards.size(); ++i) {
    RewardData& slot = _parts.rewards[i];
    const bool active = i < rewards.size();
    slot.SetActive(active);
    if (!active) continue;
    const RewardWindow::RewardInfo& line = rewards[i];
    const Sprite* icon = _shopConfig ? _shopConfig->GetSprite(line.CurrencyType, ShopConfig::SpriteType::WHITE) : nullptr;
    // These lines are held back even when `isX2` is false; UpdateX2ButtonsView then draws them at
    // once with multiplier 1.
    if (IsX2Currency(line.CurrencyType)) {
      kept.emplace_back(i, i);
      anyX2 = true;
    } else {
      slot.SetView(icon, line.Count, line.CurrencyType, false);
    }
  }
  _sequence.Kill();
  SetSkipListener();
  // The popup keeps its own copy: the caller's list may be gone before the x2 step or the close.
  auto lines = std::make_shared<std::vector<RewardWindow::RewardInfo>>(rewards);
  UpdateX2ButtonsView(
      anyX2, isX2, X2DelaySeconds,
      [this, kept, lines](float m, bool fast) {
        for (auto [slotIndex, lineIndex] : kept) {
          // The list is shared with the continue action, which passes it on as a modifiable
          // vector, so an index noted earlier is checked against the current size.
          if (lineIndex >= lines->size()) continue;
          const RewardWindow::RewardInfo& line = (*lines)[lineIndex];
          const Sprite* icon =
              _shopConfig ? _shopConfig->GetSprite(line.CurrencyType, ShopConfig::SpriteType::WHITE) : nullptr;
          _parts.rewards[slotIndex].SetView(icon, Multiplied(line.Count, m), line.CurrencyType, fast);
        }
      },
      [this, lines, onGetReward] {
        RewardWindow* window = _rewardWindow;
        ClosePopup([window, lines, onGetReward] {
          if (window)
            window->ProcessCardsAndChest(lines, onGetReward);
          else if (onGetReward)
            onGetReward();
        });
      });
  // Comes last because Show picks slots by their active state and grows them from the zero scale
  // set above.
  Show();
}

// After a 0.3 s pause the title panel, the slots' container and the active slots grow together; a
// slot's 0.5 s is the longest, so this part ends at 0.8 s. The window's mini-game update, the
// light, the sound and the buttons follow in turn.
Sequence MultipleRewardsView::Show() {
  _sequence.Kill();
  _sequence = NewSequence();
  _sequence.AppendInterval(0.3f);
  bool joined = false;
  if (_parts.topPanelGroup) {
    _sequence.Append(DOScale(_tweens, _parts.topPanelGroup->GetNode(), 1.0f, 0.3f));
    joined = true;
  }
  if (_parts.rewardsGroup) {
    Tween t = DOScale(_tweens, *_parts.rewardsGroup, 1.0f, 0.3f);
    if (joined)
      _sequence.Join(t);
    else
      _sequence.Append(t);
  }
  for (RewardData& slot : _parts.rewards)
    if (slot._group && slot._group->GetNode().ActiveSelf()) _sequence.Join(slot.Play());
  if (_rewardWindow) _sequence.Append(_rewardWindow->MiniGamesUpdateView());
  if (_base.lightGroup) _sequence.Append(FadeGroup(_tweens, *_base.lightGroup, 1, 0.3f));
  // From here the skip button is gone, so the rest of the entrance plays at its own pace unless it
  // was skipped earlier.
  _sequence.AppendCallback([this] {
    AudioManager::Play(SoundClipMiniGames::Win);
    ResetSkipButton();
  });
  _sequence.AppendInterval(0.3f);
  ButtonsRewardsView* buttons = _base.buttons;
  _sequence.AppendCallback([buttons] {
    if (buttons) buttons->ActivateRaycasts();
  });
  if (buttons) _sequence.Append(buttons->Show(0.4f));
  if (_rewardWindow) _sequence.Append(_rewardWindow->MiniGamesTutorialViewShow());
  return _sequence;
}

// ---- a block of four levels ----

void BlockRewardsView::LevelData::Reset() {
  if (_levelText) _levelText->SetColor(_levelText->GetColor().WithAlpha(1));
  if (_completed) _completed->SetColor(_completed->GetColor().WithAlpha(0));
  if (_transform && _startPos) _transform->SetLocalPosition(*_startPos);
}

BlockRewardsView::BlockRewardsView(TweenManager& tweens, const BaseParts& base, Parts parts)
    : ARewardView(tweens, base), _parts(std::move(parts)) {
  _parts.reward.Bind(tweens);
}

bool BlockRewardsView::Initialize(int chapter, int part, const std::optional<RewardWindow::RewardInfo>& reward,
                                  Action OnGetReward) {
  ++_opening;
  ShowRoot();
  _sequence.Kill();
  for (size_t i = 0; i < _parts.levels.size(); ++i) {
    LevelData& level = _parts.levels[i];
    // Four numbers per part and twenty per chapter, with chapter and part counted from 0: chapter
    // 1, part 2 gives 2 * 4 + 1 * 20 + 0 + 1 = 29 for the first label, and 32 for the fourth.
    if (level._levelText) level._levelText->SetText(std::to_string(LevelNumber(chapter, part, static_cast<int>(i))));
    // Recorded once, before the first entrance, because Show ends with the levels moved to the
    // origin and a later reading could take that as the start.
    if (level._transform && !level._startPos) level._startPos = level._transform->LocalPosition();
    level.Reset();
  }
  if (!reward) return false;
  // The record is read once and copied into the share action, so what the button displays is also
  // what a successful share gives.
  const RewardWindow::ShareReward share = RewardWindow::ShareReward::FromRemote(RemoteKey::share_rewards_block);
  const Sprite* icon = _shopConfig ? _shopConfig->GetSprite(reward->CurrencyType, ShopConfig::SpriteType::DARK) : nullptr;
  _parts.reward.SetView(icon, reward->Count, reward->CurrencyType, false);
  RewardWindow* window = _rewardWindow;
  const std::optional<RewardWindow::RewardInfo> line = reward;
  // Shared by both ways out: continue runs it after the close, and a rewarded share passes it to
  // the next popup as that popup's own action. It captures the window and a copy of the line
  // instead of `this`, since it runs after this popup has closed.
  Action followUps = [window, line, OnGetReward] {
    if (window)
      window->ProcessCardsAndChest(line, OnGetReward);
    else if (OnGetReward)
      OnGetReward();
  };
  if (_base.buttons)
    _base.buttons->Initialize(
        share, [this, followUps, share] { OnShare(followUps, share); },
        [this, followUps] { ClosePopup(followUps); });
  SetSkipListener();
  Show();
  return true;
}

Sequence BlockRewardsView::Show() {
  _sequence.Kill();
  _sequence = NewSequence();
  _sequence.AppendInterval(0.3f);
  if (_parts.levelsPanelGroup) {
    Node& panel = _parts.levelsPanelGroup->GetNode();
    _parts.levelsPanelGroup->SetAlpha(0);
    // The previous run ended with the panel shrunk to 0, so it is put back to full size while its
    // alpha is 0.
    SetScale(&panel, 1);
    _sequence.Append(FadeGroup(_tweens, *_parts.levelsPanelGroup, 1, 0.2f));
    _sequence.Append(DOScale(_tweens, panel, 1.0f, 0.35f));
  }
  // The levels play one after another: up to height 50, number out, completed mark in, down to
  // height 0. That is 0.15 + 0.1 + 0.1 + 0.15 = 0.5 s per level, or 2 s for four. The heights are
  // absolute local positions; x and z come from the recorded start.
  for (LevelData& level : _parts.levels) {
    if (!level._transform) continue;
    Node& n = *level._transform;
    const Vector3 start = level._startPos.value_or(n.LocalPosition());
    _sequence.Append(DOLocalMove(_tweens, n, {start.x, 50, start.z}, 0.15f));
    if (level._levelText) _sequence.Append(DOFade(_tweens, *level._levelText, 0, 0.1f));
    if (level._completed) _sequence.Append(DOFade(_tweens, *level._completed, 1, 0.1f));
    _sequence.Append(DOLocalMove(_tweens, n, {start.x, 0, start.z}, 0.15f));
  }
  _sequence.AppendInterval(0.3f);
  bool first = true;
  // Whichever tween comes first is appended and the rest join it, so the levels gather at the
  // origin while the panel shrinks and the reward grows, whatever parts are missing. Capturing
  // `first` by reference works because the lambda is used within this call and not stored.
  auto together = [this, &first](Tween t) {
    if (first)
      _sequence.Append(t);
    else
      _sequence.Join(t);
    first = false;
  };
  for (LevelData& level : _parts.levels)
    if (level._transform) together(DOLocalMove(_tweens, *level._transform, {0, 0, 0}, 0.4f));
  if (_parts.levelsPanelGroup) together(DOScale(_tweens, _parts.levelsPanelGroup->GetNode(), 0.0f, 0.3f));
  together(_parts.reward.Play());
  _sequence.AppendCallback([this] {
    AudioManager::Play(SoundClipMiniGames::Win);
    ResetSkipButton();
  });
  _sequence.AppendInterval(0.3f);
  if (_base.lightGroup) _sequence.Append(FadeGroup(_tweens, *_base.lightGroup, 1, 0.3f));
  ButtonsRewardsView* buttons = _base.buttons;
  if (buttons) _sequence.Append(buttons->Show(0.4f));
  // Unlike in the list view, taps are let in after the buttons have finished growing.
  _sequence.AppendCallback([buttons] {
    if (buttons) buttons->ActivateRaycasts();
  });
  return _sequence;
}

void BlockRewardsView::OnShare(Action onSuccess, const RewardWindow::ShareReward& reward) {
  ShareForReward([](Action ok, Action fail) { Corvanta::FacebookShareManager::ShareBlock(std::move(ok), std::move(fail)); },
                 std::move(onSuccess), reward);
}

// Goes straight to the reward, without the connection and opening checks of ShareForReward, so it
// must be called while this opening is still up.
void BlockRewardsView::OnShareSuccess(Action onGetReward, const RewardWindow::ShareReward& reward) {
  GiveShareReward(std::move(onGetReward), reward);
}

void BlockRewardsView::Dispose() {
  ARewardView::Dispose();
  // Follows the base Dispose, which kills the sequence; a running tween could otherwise move or
  // fade the levels again after the reset.
  for (LevelData& level : _parts.levels) level.Reset();
  _parts.reward.Reset();
}

// ---- collection and card ----

namespace {

// The container's own record (the tiles keep it for the opening); a record outside the
// container is shown without being owned: its caller keeps it while the popup is up.
std::shared_ptr<Collections::CollectionInfo> Owned(const Collections::CollectionInfo& info,
                                                   Collections::CollectionManager* collections) {
  // Records are matched by address, so a copy with equal contents counts as outside the container.
  if (collections)
    if (const Collections::CollectionsContainer* c = collections->GetCollectionsContainer())
      for (const auto& held : c->Collections)
        if (held.get() == &info) return held;
  // An aliasing shared_ptr with an empty owner: it tests as non-null, but its use count is 0 and
  // it will not delete the record.
  return std::shared_ptr<Collections::CollectionInfo>(std::shared_ptr<void>(),
                                                       const_cast<Collections::CollectionInfo*>(&info));
}

std::shared_ptr<Collections::CardInfo> Owned(const Collections::CardInfo& card) {
  // The key finds the candidate in the card's collection, and the address then confirms it is this
  // very record and not another with the same key.
  if (card.Collection)
    if (const auto* held = card.Collection->FindCardPtr(card.Key); held && held->get() == &card) return *held;
  return std::shared_ptr<Collections::CardInfo>(std::shared_ptr<void>(), const_cast<Collections::CardInfo*>(&card));
}

}  // namespace

CollectionRewardsView::CollectionRewardsView(TweenManager& tweens, const BaseParts& base, const Parts& parts)
    : ARewardView(tweens, base), _parts(parts) {}

CollectionRewardsView::~CollectionRewardsView() = default;

// Has to run before the first Initialize, because the tiles are built once and receive these
// services then. Without a container, the collections and sprites stay as they were.
void CollectionRewardsView::Inject(RewardWindow& window, const ShopConfig* shopConfig, WindowsManager* windowsManager) {
  ARewardView::Inject(window, shopConfig, windowsManager);
  if (const Windows::DiContainer* container = window.Container()) {
    _tiles.collections = container->Resolve<Collections::CollectionManager>();
    _tiles.sprites = container->Resolve<engine::SpriteLibrary>();
  }
  _tiles.actions = nullptr;  // a tile inside the popup opens nothing
  // Points into this view, so the view must stay in place for as long as the tiles use it.
  _tiles.config = &_config;
}

void CollectionRewardsView::MakeTiles() {
  // Both tiles are created together, so the first pointer stands for the pair. Without a holder
  // none are made, and the callers test for null.
  if (_collectionItemView || !_parts.tileHolder) return;
  Node* collection = _parts.tileHolder->CreateChild("CollectionItemView");
  collection->Stretch();
  _collectionItemView =
      collection->AddComponent<Collections::CollectionItemView>(Collections::CollectionItemView::WhereUsing::RewardWindow);
  _collectionItemView->Setup(_tiles);
  collection->SetActive(false);
  Node* card = _parts.tileHolder->CreateChild("CardItemView");
  card->Stretch();
  _cardItemView = card->AddComponent<Collections::CardItemView>(Collections::CardItemView::WhereUsing::RewardWindow);
  _cardItemView->Setup(_tiles);
  card->SetActive(false);
}

// A card takes precedence when both records are given. The tile not in use is switched off, since
// the same two tiles serve later openings. Show is a separate call.
void CollectionRewardsView::Initialize(const Collections::CollectionInfo* collection, const Collections::CardInfo* card,
                                       Action onGetReward, const std::string& title) {
  ShowRoot();
  MakeTiles();
  if (_parts.title) _parts.title->SetText(title);
  // OnShare looks at the card first, so a card left from an earlier opening would be shared in
  // place of the new collection.
  _collection.reset();
  _card.reset();
  if (card) {
    _card = Owned(*card);
    if (_collectionItemView) _collectionItemView->GetNode().SetActive(false);
    if (_cardItemView) {
      _cardItemView->SetView(_card);
      if (_card->Count <= 0) _cardItemView->UpdateIcon();  // an owned card's tile asked already
    }
  } else if (collection) {
    _collection = Owned(*collection, _tiles.collections);
    if (_cardItemView) _cardItemView->GetNode().SetActive(false);
    if (_collectionItemView) {
      _collectionItemView->SetView(_collection, nullptr, nullptr);
      if (_collection->GetProgress() <= 0) _collectionItemView->UpdateIcon();  // else the tile asked already
    }
  }
  const RewardWindow::ShareReward share =
      RewardWindow::ShareReward::FromRemote(card ? RemoteKey::share_rewards_card : RemoteKey::share_rewards_collection);
  SetSkipListener();
  if (_base.buttons)
    _base.buttons->Initialize(
        share, [this, onGetReward, share] { OnShare(onGetReward, share); },
        [this, onGetReward] { ClosePopup(onGetReward); });
}

void CollectionRewardsView::OnShare(Action onGetReward, const RewardWindow::ShareReward& reward) {
  std::shared_ptr<Collections::CollectionInfo> collection = _collection;
  std::shared_ptr<Collections::CardInfo> card = _card;
  ShareForReward(
      [collection, card](Action ok, Action fail) {
        // With neither record there is nothing to post, so the share is answered as an error at
        // once and the bar gets its taps back.
        if (card)
          Corvanta::FacebookShareManager::Share(*card, std::move(ok), std::move(fail));
        else if (collection)
          Corvanta::FacebookShareManager::Share(*collection, std::move(ok), std::move(fail));
        else if (fail)
          fail();
      },
      std::move(onGetReward), reward);
}

Sequence CollectionRewardsView::Show() {
  _sequence.Kill();
  _sequence = NewSequence();
  if (_base.lightGroup) _sequence.Append(FadeGroup(_tweens, *_base.lightGroup, 1, 0.3f));
  _sequence.AppendInterval(0.4f);
  ButtonsRewardsView* buttons = _base.buttons;
  if (buttons) _sequence.Append(buttons->Show(0.4f));
  // The skip button stays until the buttons have finished growing; skipping and tapping the bar
  // change places in one step.
  _sequence.AppendCallback([this, buttons] {
    ResetSkipButton();
    if (buttons) buttons->ActivateRaycasts();
  });
  return _sequence;
}

// Releases the records but keeps the tile pointers, so the next opening reuses the tiles instead
// of building new ones.
void CollectionRewardsView::Dispose() {
  if (_collectionItemView) _collectionItemView->Dispose();
  if (_cardItemView) _cardItemView->Dispose();
  _collection.reset();
  _card.reset();
  ARewardView::Dispose();
}
