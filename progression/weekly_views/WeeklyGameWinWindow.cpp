/*
 * Runs the win window from two inputs that may arrive in either order: the timed show and the
 * win's data from SetView. Show ends in AddRewards, which goes on to ShowOther once the data is
 * there and otherwise leaves a pending mark for SetView to pick up. ShowOther brings in the
 * description and then unlocks the buttons, after which OnNewGameClick chooses between the menu, a
 * free start, a video and coins. The ad callbacks test a handle of _life, which the destructor
 * ends, before they touch the window.
 */
#include "progression/weekly_views/WeeklyGameWinWindow.h"

#include <algorithm>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "level/game/GameAds.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "puzzle/stars/StarBurst.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/kit/LoadingAnimation.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;
using Localization::LocalizationManager;
using Localization::LocalizationText;
using Localization::Rule;

namespace {

void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

void GroupAlpha(CanvasGroup* group, float alpha) {
  if (group) group->SetAlpha(alpha);
}

}  // namespace

WeeklyGameWinWindow::WeeklyGameWinWindow(TweenManager& tweens) : BaseWindowAnimatedAlpha(tweens) {
  // The price starts at 1, so the product is the remote value itself: 50 gives a price of 50. It
  // is read once per window, at construction.
  _price *= RemoteConfigManager::GetInt(RemoteKey::price_delta);
}

// From here on, ad callbacks still held elsewhere find their handle dead and return without using
// the window.
WeeklyGameWinWindow::~WeeklyGameWinWindow() { _life.End(); }

void WeeklyGameWinWindow::Start() {
  // The IsActive test keeps a repeated Start from subscribing twice, which would run the handler
  // twice per click.
  if (_parts.newGameButton && !_click.IsActive())
    _click = _parts.newGameButton->OnClick.Subscribe([this] { OnNewGameClick(); });
}

void WeeklyGameWinWindow::OnDestroy() {
  if (_parts.buttonTitle) LocalizationText::Remove(_parts.buttonTitle);
  if (_parts.description) LocalizationText::Remove(_parts.description);
  _newSession.Unsubscribe();
  _click.Unsubscribe();
}

// Opens a new win. The star count, completed count and next level still hold the previous win's
// values until SetView runs; the cleared _viewSet is what keeps them from being used.
void WeeklyGameWinWindow::Initialize(bool isNeedInter) {
  _isNeedInter = isNeedInter;
  _viewSet = false;
  _rewardsPending = false;
  _newSession.Unsubscribe();
  if (_deps.newSession) _newSession = _deps.newSession->Subscribe([this] { OnNewSession(); });
  SetButtonsInteractable(false);
}

void WeeklyGameWinWindow::SetButtonsInteractable(bool interactable) {
  // OnNewGameClick tests this flag itself, so the main button stays locked even when no buttons
  // group is set.
  _buttonsUnlocked = interactable;
  if (_parts.buttonsGroup) _parts.buttonsGroup->SetInteractable(interactable);
  if (_parts.homeButton) _parts.homeButton->SetInteractable(interactable);
  if (_parts.settingsButton) _parts.settingsButton->SetInteractable(interactable);
}

int WeeklyGameWinWindow::ShownStars() const {
  int n = 0;
  // A star counts once it is active and more than half opaque, so one still fading in at alpha 0.4
  // is left out.
  for (int i = 0; i < 3; ++i)
    if (Star(i) && Star(i)->GetNode().ActiveSelf() && Star(i)->GetColor().a > 0.5f) ++n;
  return n;
}

void WeeklyGameWinWindow::SetView(int starCount, int completed, int32_t nextLevel) {
  _starCount = starCount;
  _todayCompleted = completed;
  _nextLevel = nextLevel;
  _viewSet = true;
  // One completed level fills a third of the bar; the clamp holds the fill at 1 for counts above
  // three.
  if (_parts.levelsLeftAmount) _parts.levelsLeftAmount->SetFillAmount(std::clamp(completed / 3.0f, 0.0f, 1.0f));
  // The choice between video and coins is kept for the click, so the icon shown here and the way
  // OnNewGameClick unlocks the level agree even if ad availability changes in between.
  _isRewardButtonsCached = _deps.ads && _deps.ads->IsRewardEnabled() &&
                           RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons);
  SetActive(_parts.adIcon, _isRewardButtonsCached);
  SetActive(_parts.ticketIcon, !_isRewardButtonsCached);
  if (completed < 3) {
    if (_parts.description)
      LocalizationText::Add(_parts.description, Rule::Create("challenge_win_screen_subtitle", completed, 3));
    if (_parts.levelsLeftCheck) _parts.levelsLeftCheck->SetColor(_parts.simpleColor);
    // NextLevelLocked reads _nextLevel, so this has to come after the assignment above.
    const bool locked = NextLevelLocked();
    if (_parts.buttonTitle)
      LocalizationText::Add(_parts.buttonTitle,
                            Rule::Create(locked ? "challenge_win_button_unlock" : "challenge_win_button_continue"));
    if (_parts.buttonIcon) _parts.buttonIcon->SetSprite(locked ? _parts.buttonAdsSprite : _parts.buttonPlaySprite);
  } else {
    if (_parts.description) LocalizationText::Add(_parts.description, Rule::Create("challenge_win_finish_daily"));
    if (_parts.levelsLeftCheck) _parts.levelsLeftCheck->SetColor(_parts.highColor);
    if (_parts.buttonTitle) LocalizationText::Add(_parts.buttonTitle, Rule::Create("challenge_win_button_continue"));
    if (_parts.buttonIcon) _parts.buttonIcon->SetSprite(_parts.buttonPlaySprite);
    // Replaces the icon choice made above: with the day complete, the button leads to the menu and
    // there is no unlock to pay for.
    SetActive(_parts.ticketIcon, false);
    SetActive(_parts.adIcon, true);
  }
  // The show began before this win's view: its stars now, and the rest of the show if it waited.
  if (_showRunning) PlaceStars(false);
  // The show has already reached AddRewards and stopped there. The mark is cleared first, so the
  // rest of the show is resumed once.
  if (_rewardsPending) {
    _rewardsPending = false;
    AddRewards();
  }
}

bool WeeklyGameWinWindow::UnlockedLevel(int32_t levelId) const {
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  return week && week->GetLevelInfoByFullKey(levelId).InProgress;
}

bool WeeklyGameWinWindow::NextLevelLocked() const {
  // A level already in progress is never locked. Without a challenge controller the result is
  // false, and the main button starts the level directly.
  return !UnlockedLevel(_nextLevel) && _deps.challenge && _deps.challenge->LockedDay();
}

void WeeklyGameWinWindow::PlaceStars(bool animated) {
  for (int i = 0; i < 3; ++i) {
    Image* star = Star(i);
    if (!star) continue;
    // With two stars won, indexes 0 and 1 are shown and 2 is not; before SetView none are.
    const bool shown = _viewSet && _starCount > i;
    star->GetNode().SetActive(shown);
    // The animated form sets the starting pose that the tweens in Show turn and fade from. The
    // other form sets the final pose, and kills the star's tweens first because they would go on
    // changing it.
    if (animated) {
      star->GetNode().SetRotation(-90);
      star->SetColor(star->GetColor().WithAlpha(0));
    } else {
      _tweens.KillTarget(star->GetNode().Handle());
      star->GetNode().SetRotation(0);
      star->SetColor(star->GetColor().WithAlpha(shown ? 1.0f : 0.0f));
    }
  }
}

Tween WeeklyGameWinWindow::Show() {
  // A repeated Show before OnClose clears the flag skips the animation and returns an empty
  // sequence.
  if (_showedAnimation) {
    ShowFast();
    return _tweens.CreateSequence();
  }
  _showedAnimation = true;
  const bool inter = RemoteConfigManager::GetInt(RemoteKey::ads_inter_show_placement) == 1;
  Sequence s = NewSequence();
  s.AppendCallback([this] {
    // Set as the show starts playing, not while it is being built. A SetView before this point
    // needs no extra step, because PlaceStars below reads its data; a later one places the stars
    // itself.
    _showRunning = true;
    GroupAlpha(_canvasGroup, 0);
    for (CanvasGroup* g : {_parts.buttonsGroup, _parts.starsGroup, _parts.descriptionGroup, _parts.ticketsGroup,
                           _parts.topPanelGroup})
      GroupAlpha(g, 0);
    if (_parts.dynamicLayoutGroup) _parts.dynamicLayoutGroup->SetEnabled(false);
    if (_parts.title) {
      Node& t = _parts.title->GetNode();
      // The title drops by 50 here and the relative tween below lifts it by 50 again, for example
      // from 120 to 70 and back to 120.
      t.SetAnchoredPosition({t.AnchoredPosition().x, t.AnchoredPosition().y - 50});
      _parts.title->SetColor(_parts.title->GetColor().WithAlpha(0));
    }
    PlaceStars(true);
    SetCanvasEnabled(true);
  });
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 1, 0.5f));
  if (_parts.starsGroup) s.Append(DOFade(_tweens, *_parts.starsGroup, 1, 0.2f));
  s.AppendCallback([this] {
    if (_parts.fireworks) {
      _parts.fireworks->GetNode().SetActive(true);
      _parts.fireworks->Play();
    }
  });
  // Each star present takes its 0.25 s turn, won or not, so three always take 0.75 s. Those not
  // won are inactive and their turns pass unseen.
  for (int i = 0; i < 3; ++i) {
    Image* star = Star(i);
    if (!star) continue;
    s.Append(DORotate(_tweens, star->GetNode(), 0, 0.25f).SetEase(Ease::OutBack));
    s.Join(DOFade(_tweens, *star, 1, 0.2f));
  }
  s.AppendInterval(0.2f);
  if (_parts.title) {
    Node& t = _parts.title->GetNode();
    s.Append(DOAnchorPosY(_tweens, t, 50, 0.2f).SetRelative(true));
    s.Join(DOFade(_tweens, *_parts.title, 1, 0.2f));
  }
  const LifetimeHandle life = _life.Handle();
  s.AppendCallback([this, life, inter] {
    if (!life) return;
    // The first interstitial needs all three: a win that asks for it, the placement setting at 1,
    // and an ads service. Otherwise the show goes straight on.
    if (!_isNeedInter || !inter || !_deps.ads) {
      AddRewards();
      return;
    }
    _deps.ads->ShowInterstitial(
        Placement::game_end_2,
        [this, life] {
          if (life) AddRewards();
        },
        false);
  });
  return s;
}

// Grants nothing itself: it is the gate between the opening show and ShowOther, and it waits for
// SetView if the data is late.
void WeeklyGameWinWindow::AddRewards() {
  if (!_viewSet) {
    _rewardsPending = true;
    return;
  }
  ShowOther();
}

Sequence WeeklyGameWinWindow::ShowOther() {
  Sequence s = NewSequence();
  s.AppendInterval(0.2f);
  if (_parts.descriptionGroup) s.Append(DOFade(_tweens, *_parts.descriptionGroup, 1, 0.2f));
  s.AppendInterval(0.2f);
  const LifetimeHandle life = _life.Handle();
  s.AppendCallback([this, life] {
    // Runs as the interstitial's continuation, or directly when there is no ads service. It builds
    // a sequence of its own, because the outer one does not wait for the ad.
    auto panel = [this, life] {
      if (!life) return;
      Sequence p = NewSequence();
      // The buttons unlock as their fade begins, so they already respond while becoming visible.
      p.AppendCallback([this] { SetButtonsInteractable(true); });
      if (_parts.buttonsGroup) p.Append(DOFade(_tweens, *_parts.buttonsGroup, 1, 0.2f));
      if (_parts.topPanelGroup) p.Join(DOFade(_tweens, *_parts.topPanelGroup, 1, 0.2f));
      // The coin price went transparent with the others as the show began: it comes back with
      // its button, or a coin unlock would show no price.
      if (_parts.ticketsGroup) p.Join(DOFade(_tweens, *_parts.ticketsGroup, 1, 0.2f));
    };
    if (_deps.ads)
      _deps.ads->ShowInterstitial(Placement::game_end_3, panel, false);
    else
      panel();
  });
  return s;
}

Tween WeeklyGameWinWindow::Hide() {
  _showRunning = false;
  // With the flag still set the window vanishes at once. OnBack clears it through OnClose, so a
  // Hide that follows takes the fade instead.
  if (_showedAnimation) {
    HideFast();
    return _tweens.CreateSequence();
  }
  Sequence s = NewSequence();
  if (_canvasGroup) s.Append(DOFade(_tweens, *_canvasGroup, 0, 0.2f));
  // The alpha returns to 1 only after the canvas is off, so the window does not flash back into
  // view.
  s.OnComplete([this] {
    SetCanvasEnabled(false);
    GroupAlpha(_canvasGroup, 1);
  });
  return s;
}

void WeeklyGameWinWindow::ShowFast() {
  SetCanvasEnabled(true);
  GroupAlpha(_canvasGroup, 1);
  GroupAlpha(_parts.buttonsGroup, 1);
  GroupAlpha(_parts.starsGroup, 1);
  // A show cut short left these transparent; shown at once, the window shows all of itself.
  GroupAlpha(_parts.descriptionGroup, 1);
  GroupAlpha(_parts.ticketsGroup, 1);
  // Without this win's data the buttons keep their lock, as the next level may still be the
  // previous win's.
  if (_viewSet) SetButtonsInteractable(true);
}

void WeeklyGameWinWindow::SetAnimationLoading(bool active) {
  if (_parts.rewardWaitAnimation) ShowRewardWait(*_parts.rewardWaitAnimation, _parts.adIcon, _parts.ticketIcon, active, _isRewardButtonsCached);
}

void WeeklyGameWinWindow::OnBack() {
  if (_parts.fireworks) _parts.fireworks->GetNode().SetActive(false);
  if (_cancelRewardWaiting) {
    // The callback is moved out and cleared before it runs, so a nested call cannot cancel the
    // same wait twice.
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
  _waitingVideo = false;
  SetAnimationLoading(false);
  OnClose();
  if (_deps.disposeEndGame) _deps.disposeEndGame();
  if (_deps.toMenu) {
    // The reset function is copied into the callback, so the end of the transition does not depend
    // on this window still existing.
    auto reset = _deps.resetAfterWin;
    _deps.toMenu(true, [reset] {
      if (reset) reset();
    });
  }
}

// Reached from both OnBack and OnHided, and harmless to repeat. Clearing _showedAnimation lets the
// next Show play in full.
void WeeklyGameWinWindow::OnClose() {
  _newSession.Unsubscribe();
  _showedAnimation = false;
  _showRunning = false;
  if (_parts.dynamicLayoutGroup) _parts.dynamicLayoutGroup->SetEnabled(true);
}

void WeeklyGameWinWindow::OnHided() {
  OnClose();
  BaseWindowAnimatedAlpha::OnHided();
}

void WeeklyGameWinWindow::OnNewSession() {
  if (_deps.requestHome) _deps.requestHome();
}

void WeeklyGameWinWindow::OnMgClose() {
  if (_deps.interactionLock) _deps.interactionLock(true);
  auto unlock = _deps.interactionLock;
  // The lock is released when ShowOther's own sequence ends, which does not include the separate
  // fade of the buttons.
  ShowOther().OnComplete([unlock] {
    if (unlock) unlock(false);
  });
}

void WeeklyGameWinWindow::StartNext(bool showInter) {
  if (_deps.startNewGame) _deps.startNewGame(_nextLevel, showInter);
  if (_deps.playGameMusic) _deps.playGameMusic();
}

void WeeklyGameWinWindow::OnNewGameClick() {
  // Not before this win's view (else it would act on the last win's next level), and no second
  // video while one is awaited.
  if (!_viewSet || !_buttonsUnlocked || _waitingVideo) return;
  // A complete day or a next level of -1 leaves nothing to start. The tab is changed before the
  // menu opens, so the Challenge page is the one in front.
  if (_todayCompleted >= 3 || _nextLevel < 0) {
    if (_deps.silentChangeTab) _deps.silentChangeTab(TabBar::Challenge);
    // The after-win flag stays: the Challenge page plays its after-win show.
    if (_deps.toMenu) _deps.toMenu(false, nullptr);
    return;
  }
  if (!NextLevelLocked()) {
    StartNext(true);
    return;
  }
  if (_isRewardButtonsCached) {
    if (!_deps.ads) return;
    SetAnimationLoading(true);
    // Further clicks are ignored until the result callback or OnBack clears this.
    _waitingVideo = true;
    const LifetimeHandle life = _life.Handle();
    _deps.ads->WatchVideo(
        [this, life](AdsManager::RewardResult result) {
          if (!life) return;
          _waitingVideo = false;
          _cancelRewardWaiting = nullptr;
          SetAnimationLoading(false);
          // Only a missing connection or disabled video brings up the toast; other results end the
          // wait silently.
          if ((result == AdsManager::RewardResult::NoInternet || result == AdsManager::RewardResult::DisabledVideo) &&
              _deps.openToast)
            _deps.openToast(LocalizationManager::TranslateKey("error_ads_video_title"),
                            LocalizationManager::TranslateKey("error_ads_video_subscription"),
                            LocalizationManager::TranslateKey("error_ads_video_button"));
        },
        [this, life] {
          if (life) StartNext(false);
        },
        Placement::unlock_challenge, this);
    return;
  }
  // Too few coins opens the shop and charges nothing. Below, the level starts only after the
  // spending call has succeeded.
  if (!_deps.wallet || !_deps.wallet->CanUseCurrencyCount(CurrencyType::Coin, _price)) {
    if (_deps.openShop) _deps.openShop("challenge_win");
    return;
  }
  if (!_deps.wallet->UseCurrencyCount(CurrencyType::Coin, _price)) return;
  StartNext(false);
}
