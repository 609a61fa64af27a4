/*
 * Drives the home screen's chest buttons, the open-chest badge and the flying stars. Both
 * milestone buttons follow the same path: a progress event redraws them against the current need,
 * and a tap checks that need again, opens the chest, grants the rewards to the wallet, reports
 * them and shows the popup. The progress is written last, so that listeners redraw against the
 * milestone that follows. Subscriptions live in each view's bag and end when the view is
 * destroyed.
 */
#include "rewards/chests/ChestViews.h"

#include <algorithm>
#include <random>
#include <string>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "progression/progress/ProgressManager.h"
#include "remote/analytics/AnalyticsController.h"
#include "rewards/chests/ChestLevel.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestStars.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/WindowsManager.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;

namespace {

void ShowButton(const MilestoneButtonParts& parts, bool canOpen) {
  if (parts.clickButton) parts.clickButton->SetInteractable(canOpen);
  if (parts.active) parts.active->SetActive(canOpen);
  if (parts.unactive) parts.unactive->SetActive(!canOpen);
}

// The popup of a milestone chest: the granted lines under no title.
void OpenMilestonePopup(WindowsManager* windows, std::vector<RewardWindow::RewardInfo> lines) {
  RewardWindow* popup = windows ? windows->OpenWindow<RewardWindow>() : nullptr;
  if (!popup) {
    DDebug::LogError("[Chest] no reward popup for the milestone chest");
    return;
  }
  // The lines are moved into storage that belongs to this popup before it is initialized, so they
  // outlive this call even if the popup only refers to them.
  std::vector<RewardWindow::RewardInfo>& kept = ChestScreens::KeptLines(*popup);
  kept = std::move(lines);
  popup->Initialize("", "", kept, nullptr, false, true, true);
}

void LogNeed(int64_t need, int64_t have) {
  DDebug::LogError([need, have] { return engine::Format("need: {0}, have: {1}", need, have); });
}

}  // namespace

// ---- the tab's badge --------------------------------------------------------------------------

void ChestBadge::Inject(const Windows::DiContainer& container) {
  _chestManager = container.Resolve<ChestManager>();
}

void ChestBadge::Start() {
  if (_chestManager) {
    _subscriptions += _chestManager->OnRemoved.Subscribe([this](const std::shared_ptr<ChestInfo>&) { UpdateView(); });
    _subscriptions += _chestManager->OnOpenChest.Subscribe([this](int) { UpdateView(); });
    _subscriptions += _chestManager->OnFullUpdateChest.Subscribe([this](int) { UpdateView(); });
  }
  UI::ABadge::Start();
}

int ChestBadge::GetCount() {
  if (!_chestManager) return 0;
  int opened = 0;
  // The number of slots is not known here: the walk goes up from 0 and ends at the first slot
  // without an entry. Entries that are present but not opened are passed over, not treated as the
  // end.
  for (int slot = 0;; ++slot) {
    const ChestManager::ChestViewInfo* entry = _chestManager->GetChestView(slot);
    if (!entry) break;
    if (entry->Opened) ++opened;
  }
  return opened;
}

// ---- the level chest --------------------------------------------------------------------------

void ChestLevelView::Inject(const Windows::DiContainer& container) {
  _windowsManager = container.Resolve<WindowsManager>();
  _chestLevel = container.Resolve<Chests::ChestLevel>();
  _analytics = container.Resolve<AnalyticsController>();
  _wallet = container.Resolve<ShopContainer>();
  // A second Inject finds the bag filled and does not subscribe again, which would make one tap
  // open two chests. SetParts has to come before Inject, or there is no button to subscribe to.
  if (_parts.clickButton && _subscriptions.Size() == 0)
    _subscriptions += _parts.clickButton->OnClick.Subscribe([this] { OnClick(); });
}

void ChestLevelView::Start() {
  // The parent lookup is only a fallback for a container that had no windows manager.
  if (!_windowsManager) _windowsManager = GetNode().GetComponentInParent<WindowsManager>();
  UpdateView();
  _subscriptions += ProgressManager::OnUpdateLastLevel.Subscribe([this](int last) { UpdateView(last); });
}

void ChestLevelView::UpdateView() {
  if (_chestLevel) UpdateView(_chestLevel->LastFinishedLevel());
}

void ChestLevelView::UpdateView(int lastFinishedLevelIndex) {
  if (!_chestLevel) return;
  const int need = _chestLevel->GetNeedLevel();
  UpdateTextView(need);
  // The index counts from 0 and the need from 1: index 9 means ten finished levels, which unlocks
  // a need of 10, while index 8 leaves it locked. The sum is made in 64 bits so that the largest
  // index cannot overflow.
  const bool locked = static_cast<int64_t>(lastFinishedLevelIndex) + 1 < need;
  // This runs on each redraw, so the flag keeps the unlock event from being sent again. It is set
  // even when there is no analytics to send to.
  if (!locked && !_chestLevel->IsChestFirstOpened().Value()) {
    if (_analytics) _analytics->SendCoolBoxUnlocked();
    _chestLevel->IsChestFirstOpened().Set(true);
  }
  ShowButton(_parts, !locked);
}

void ChestLevelView::UpdateTextView(int level) {
  if (_parts.levelText)
    _parts.levelText->SetText(
        engine::Format(Localization::LocalizationManager::TranslateKey(LevelTextKey), level));
}

void ChestLevelView::OnClick() {
  if (!_chestLevel || !_wallet) return;
  // Read before OpenChest, which moves on to the next milestone; the value is needed again below
  // as the level reached.
  const int need = _chestLevel->GetNeedLevel();
  const int64_t have = static_cast<int64_t>(_chestLevel->LastFinishedLevel()) + 1;
  if (have < need) {
    LogNeed(need, have);
    return;
  }
  const std::vector<Chests::Reward> rewards = _chestLevel->OpenChest();
  // The rewards are in the wallet from here on. If the popup cannot open, only the display is
  // lost.
  std::vector<RewardWindow::RewardInfo> lines = Chests::GrantRewards(rewards, *_wallet);
  if (_analytics) _analytics->SendCoolBoxOpened(Chests::ToRewardList(lines));
  // A timed chest that found no slot travels in its line; the popup follows it up.
  OpenMilestonePopup(_windowsManager, std::move(lines));
  // The level reached is stored before the announcement, so that listeners already see the new
  // state.
  _chestLevel->ReachedLevel().Set(need);
  _chestLevel->AnnounceLastLevel();
}

// ---- the star chest ---------------------------------------------------------------------------

void ChestStarsView::Inject(const Windows::DiContainer& container) {
  _windowsManager = container.Resolve<WindowsManager>();
  _chestStars = container.Resolve<Chests::ChestStars>();
  _analytics = container.Resolve<AnalyticsController>();
  _wallet = container.Resolve<ShopContainer>();
  if (_parts.clickButton && _subscriptions.Size() == 0)
    _subscriptions += _parts.clickButton->OnClick.Subscribe([this] { OnClick(); });
}

void ChestStarsView::Start() {
  if (!_windowsManager) _windowsManager = GetNode().GetComponentInParent<WindowsManager>();
  if (_chestStars) _subscriptions += _chestStars->Stars().OnUpdate([this](const int32_t& stars) { UpdateView(stars); });
  _started = true;
}

void ChestStarsView::OnEnable() {
  _skipRed = true;
  if (_parts.fadeBlinkingAnimation) _parts.fadeBlinkingAnimation->StopAnimation();
}

void ChestStarsView::UpdateView() {
  if (_chestStars) UpdateView(_chestStars->Stars().Value());
}

void ChestStarsView::UpdateView(int allStarCount) {
  if (!_chestStars) return;
  const int need = _chestStars->GetStarsForChest();
  const bool full = allStarCount >= need;
  if (!full) {
    _skipRed = true;
    UpdateTextView(allStarCount, need);
    if (_parts.progressBar) {
      // The count is below the need here, so with a count of 0 or more the need cannot be 0 in
      // this division. 12 of 20 stars put the right anchor at 0.6; the vertical anchor is kept.
      const float share = std::clamp(static_cast<float>(allStarCount) / static_cast<float>(need), 0.0f, 1.0f);
      _parts.progressBar->SetAnchorMax({share, _parts.progressBar->AnchorMax().y});
    }
  } else {
    // A surplus is hidden: 27 stars against a need of 20 read 20/20.
    UpdateTextView(need, need);
    if (_parts.progressBar) _parts.progressBar->SetAnchorMax({1, _parts.progressBar->AnchorMax().y});
    if (FadeBlinkingAnimation* blink = _parts.fadeBlinkingAnimation) {
      // The first full redraw after becoming visible, or after a redraw that was not full, only
      // uses up the skip. The next full one blinks, unless a blink is still running.
      if (_skipRed) {
        _skipRed = false;
      } else if (!blink->IsAnimated()) {
        blink->StartAnimation(3, 0.2f, 0.1f, 0, false, 0);
      }
    }
    if (!_chestStars->IsChestFirstOpened().Value()) {
      if (_analytics) _analytics->SendPiggyBankUnlocked();
      _chestStars->IsChestFirstOpened().Set(true);
    }
  }
  ShowButton(_parts, full);
}

void ChestStarsView::UpdateTextView(int count, int needCount) {
  if (_parts.starCountText) _parts.starCountText->SetText(engine::Format("{0}/{1}", count, needCount));
}

int ChestStarsView::StarsNeed() {
  return _chestStars ? _chestStars->GetStarsForChest() : 0;
}

void ChestStarsView::OnClick() {
  if (!_chestStars || !_wallet) return;
  const int need = _chestStars->GetStarsForChest();
  const int stars = _chestStars->Stars().Value();
  if (stars < need) {
    LogNeed(need, stars);
    return;
  }
  // Opening comes before the reset of the stars below: that write triggers a redraw, which must
  // find the next milestone's need and not the one just paid out.
  const std::vector<Chests::Reward> rewards = _chestStars->OpenChest();
  std::vector<RewardWindow::RewardInfo> lines = Chests::GrantRewards(rewards, *_wallet);
  // The report is built while the lines are still here; the next call moves them away.
  if (_analytics) _analytics->SendPiggyBankOpened(Chests::ToRewardList(lines));
  OpenMilestonePopup(_windowsManager, std::move(lines));
  // Stars beyond the need are not carried over; the loud write redraws the views.
  _chestStars->Stars().Set(0);
}

// ---- stars flying in --------------------------------------------------------------------------

void ChestStarsWinScreen::Initialize(int starCount) {
  _starCount = starCount;
  if (_parts.text) _parts.text->SetText(std::to_string(starCount));
}

Sequence ChestStarsWinScreen::MoveStarsTo(std::function<void(int)> onStarMoved, int needStarCount) {
  Sequence all = _tweens.CreateSequence();
  all.SetTarget(GetNode().Handle());
  const int count = std::min(needStarCount, _starCount);
  // Without both end points and a parent, the sequence comes back empty and onStarMoved is not
  // called for any star.
  if (!_parts.startPoint || !_parts.endPoint || !GetNode().Parent()) return all;
  // Made on the first flight unless SetRandom supplied a source. The engine sits behind a shared
  // pointer, so copies of the function draw from one series.
  if (!_unitRandom) {
    auto engineRandom = std::make_shared<std::minstd_rand>(std::random_device{}());
    _unitRandom = [engineRandom] { return std::uniform_real_distribution<float>(0, 1)(*engineRandom); };
  }
  for (int i = 0; i < count; ++i) {
    Node* star = GetNode().Parent()->CreateChild("FlyingStar");
    auto* image = star->AddComponent<Image>(_parts.starTemplate ? _parts.starTemplate->GetSprite() : nullptr);
    if (_parts.starTemplate) {
      image->SetColor(_parts.starTemplate->GetColor());
      image->SetPreserveAspect(true);
      star->SetSizeDelta(_parts.starTemplate->GetNode().RectSize());
    }
    star->SetPosition(_parts.startPoint->Position());
    // All stars are created at once but leave one after another; a scale of 0 hides those still
    // waiting at the start point.
    star->SetLocalScale({0, 0, 1});
    // A draw of 0.5 gives a flight of 0.5 s. The clamp keeps a supplied source from leaving the
    // range.
    const float d = 0.4f + 0.2f * std::clamp(_unitRandom(), 0.0f, 1.0f);
    Sequence flight = _tweens.CreateSequence();
    flight.Append(DOMove(_tweens, *star, _parts.endPoint->Position(), d).SetEase(Ease::InQuart));
    flight.Join(DOScale(_tweens, *star, 1.0f, d).SetEase(Ease::OutQuart));
    // The fade takes the last 0.1 s and ends on arrival: for a flight of 0.5 s it runs from 0.4 to
    // 0.5.
    flight.Insert(d - 0.1f, DOFade(_tweens, *image, 0, 0.1f).SetEase(Ease::InQuart));
    // The star's node is destroyed before the listener is told, so the listener must not expect to
    // find it.
    flight.AppendCallback([star, onStarMoved] {
      star->Destroy();
      if (onStarMoved) onStarMoved(1);
    });
    // Flights overlap: the fifth star starts at 0.2 s, so five stars are done after 0.8 s at the
    // latest.
    all.Insert(static_cast<float>(i) * 0.05f, flight);
  }
  return all;
}
