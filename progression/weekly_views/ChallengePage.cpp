/*
 * Runs the weekly challenge page: slides it in and out, refreshes it from the week's record and
 * starts the highlighted level. The first show builds the calendar through InitializeOnce; after
 * that UpdateView picks the open or the closed layout and asks the timer for a call when the other
 * is due. The calendar reports a day to OnDayClick, which dresses the play button and keeps the
 * day in _choosedDay. StartLevel reads it there and asks for a video or coins first when the level
 * is an unstarted one of a later day.
 */
#include "progression/weekly_views/ChallengePage.h"

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "level/game/GameAds.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"
#include "progression/weekly_views/WeeklyLayouts.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/kit/LoadingAnimation.h"
#include "shell/launch/ScreenManager.h"
#include "shell/tabs/TabBar.h"
#include "shop/wallet/ShopContainer.h"

using namespace engine;
using Localization::LocalizationManager;
using Localization::LocalizationText;
using Localization::Rule;

namespace {

void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

// Alpha is set along with the active state, so a group that was hidden at 0 comes back visible.
void SetGroup(CanvasGroup* group, bool active, float alpha) {
  if (!group) return;
  group->GetNode().SetActive(active);
  group->SetAlpha(alpha);
}

// The two results for which StartLevel shows a toast; after other results the wait ends without a
// message.
bool NoVideoAtAll(AdsManager::RewardResult result) {
  return result == AdsManager::RewardResult::NoInternet || result == AdsManager::RewardResult::DisabledVideo;
}

}  // namespace

ChallengePage::ChallengePage(TweenManager& tweens) : ASlidingPage(tweens) {
  _view.duration = DefaultDuration;
  // The price is scaled once, when the page is made; a remote value that changes later does not
  // reach it.
  _price *= RemoteConfigManager::GetInt(RemoteKey::price_delta);
}

// Ends the life that timer, video and menu callbacks check, so one that comes late does nothing.
ChallengePage::~ChallengePage() { _life.End(); }

std::string ChallengePage::GetCupCode(float percent) {
  // The value is a fraction, not a number out of 100: 0.49 is bronze, 0.5 and 0.99 are silver, 1
  // is gold. Only 0 or less gives no cup.
  if (percent <= 0) return "nothing";
  if (percent < 0.5f) return "bronze";
  if (percent < 1.0f) return "silver";
  return "gold";
}

ChallengePage::CupLook ChallengePage::CupLookOf(const std::string& code) const {
  auto name = [](const char* key) { return LocalizationManager::TranslateKey(key) + "!"; };
  using WeeklyLayouts::Rgb;
  if (code == "gold") return {_parts.cupGold, name("cup_gold"), Rgb(255, 169, 0), "cup_subscription_gold"};
  if (code == "silver")
    return {_parts.cupSilver, name("cup_silver"), Rgb(172, 176, 189), "cup_subscription", Rgb(205, 212, 226)};
  if (code == "bronze")
    return {_parts.cupBronze, name("cup_bronze"), Rgb(248, 132, 92), "cup_subscription", Rgb(240, 150, 105)};
  // Any other code, "nothing" included, gets the empty cup with no name and no subtitle.
  return {_parts.cupEmpty, "", Color::Clear(), ""};
}

void ChallengePage::SetCup(const std::string& code, Image* cupIcon, Label* cupName, Label* subtitle) const {
  const CupLook look = CupLookOf(code);
  if (cupIcon) {
    cupIcon->SetSprite(look.picture);
    // The tint keeps the icon's present alpha, so a refresh during a fade does not make the cup
    // jump into view.
    cupIcon->SetColor(look.tint.WithAlpha(cupIcon->GetColor().a));
  }
  if (cupName) {
    // A localization rule attached earlier is taken off, as the label now holds text that was
    // translated here.
    LocalizationText::Remove(cupName);
    cupName->SetText(look.name);
    cupName->SetColor(look.color);
  }
  if (subtitle) {
    LocalizationText::Remove(subtitle);
    subtitle->SetText(look.subtitle.empty() ? std::string() : LocalizationManager::TranslateKey(look.subtitle));
  }
}

void ChallengePage::SetLocalized(Label* label, const std::string& key) {
  if (label) LocalizationText::Add(label, Rule::Create(key));
}

// ---- start and the scene ------------------------------------------------------------------------

void ChallengePage::Start() {
  if (_parts.playButton) _subscriptions += _parts.playButton->OnClick.Subscribe([this] { StartLevel(); });
  if (_parts.backButton) _subscriptions += _parts.backButton->OnClick.Subscribe([this] { Back(); });
  if (_parts.doneButton) _subscriptions += _parts.doneButton->OnClick.Subscribe([this] { Back(); });
}

void ChallengePage::OnDestroy() {
  // The page lets go of the timer, the buttons and the label rules before the controllers are
  // destroyed, as a timer call would still reach for the calendar.
  Unsubscribe();
  _subscriptions.Clear();
  _menuLoaded.Unsubscribe();
  for (Label* label : {_parts.subtitle, _parts.title, _parts.playLabel, _parts.completedTitle, _parts.completedMessage})
    if (label) LocalizationText::Remove(label);
  if (_deps.timer) {
    _deps.timer->Unsubscribe(MainTimer::CHALLENGE_KEY);
    _deps.timer->Unsubscribe(MainTimer::NEXT_CHALLENGE_KEY);
  }
  _calendarController.reset();
  _progressController.reset();
}

void ChallengePage::OnMenuViewShow() {
  // The first show builds what a refresh needs.
  if (_inited) UpdateView(false);
}

void ChallengePage::OnGameViewShow() {
  if (!_deps.timer) return;
  // While a level is played neither layout change may fire. UpdateView subscribes again when the
  // menu is shown.
  _deps.timer->Unsubscribe(MainTimer::CHALLENGE_KEY);
  _deps.timer->Unsubscribe(MainTimer::NEXT_CHALLENGE_KEY);
}

void ChallengePage::InitializeOnce() {
  // The flag is set only once the week and the calendar are both there, so a show that comes too
  // early leaves the work to the next one.
  if (_inited) return;
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  if (!week || !_parts.calendar) return;
  _inited = true;
  // The controller holds a reference to this very week, which is why a new week needs a new
  // controller.
  _calendarController = std::make_unique<CalendarViewConroller>(*_parts.calendar, *week, _tweens);
  // Set before the first UpdateView, which already reports the highlighted day through it.
  _calendarController->OnDayClick = [this](CalendarView::Day* day) { OnDayClick(day); };
  SetLocalized(_parts.completedTitle, "next_weekly_challenge_text");
  SetLocalized(_parts.completedMessage, "next_weekly_challenge_phrase");
  // The raw translation is kept as a template, to be filled with the time left each second.
  _completedTitleTextTemplate = LocalizationManager::TranslateKey("next_weekly_challenge_text");
  UpdateView(false);
}

void ChallengePage::Subscribe() {
  // Each way of showing the page calls this; the flag keeps the clock from being subscribed twice.
  if (_subscribed || !_deps.timer) return;
  _subscribed = true;
  _everySecond = _deps.timer->EverySecondTime.Subscribe([this] {
    UpdateLastTime();
    UpdateNextChallengeTime();
  });
  // Both texts are written at once, or they would stay stale until the next tick.
  UpdateLastTime();
  UpdateNextChallengeTime();
}

void ChallengePage::Unsubscribe() {
  _subscribed = false;
  _everySecond.Unsubscribe();
}

// ---- refresh ------------------------------------------------------------------------------------

DateTime ChallengePage::NextChallengeTime() const {
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  if (!week) return DateTime::Now();
  // On a Wednesday, this week's start has passed and the answer is next Monday 06:00. On Monday at
  // 05:00 the start is still ahead, so it is 06:00 the same day.
  return DateTime::Now() >= week->StartTime() ? week->StartTime().AddDays(7) : week->StartTime();
}

// The card's height, and the calendar that far below the card's top.
void ChallengePage::PlaceBottom(float height, float calendarY) {
  if (_parts.bottomLayout) _parts.bottomLayout->SetSizeDelta({_parts.bottomLayout->SizeDelta().x, height});
  if (_parts.calendarRect)
    _parts.calendarRect->SetAnchoredPosition({_parts.calendarRect->AnchoredPosition().x, height - calendarY});
}

void ChallengePage::UpdateView(bool hardLocked) {
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  // Does nothing before InitializeOnce has made the calendar controller.
  if (!week || !_calendarController) return;
  const int stars = week->Week() ? week->Week()->GetStarCount() : 0;
  const bool locked = week->Locked();
  const float percent = ProgressViewController::GetPercent(stars);
  const std::string code = GetCupCode(percent);
  SetCup(code, _parts.cupIcon, _parts.cupText, nullptr);

  // Initialize settles the highlight and the columns' dates, and UpdateView below draws from them.
  // When a day is highlighted in an open week, that second call also reaches OnDayClick, which
  // sets the play button again, more exactly.
  _choosedDay = _calendarController->Initialize(locked);
  if (_parts.playButton) _parts.playButton->SetInteractable(_choosedDay != nullptr);
  _calendarController->UpdateView(locked);

  WeekController* lastWeek = _deps.challenge->GetLastWeek();
  const int lastStars = lastWeek && lastWeek->Week() ? lastWeek->Week()->GetStarCount() : 0;
  const LifetimeHandle life = _life.Handle();

  // The timer call at the week's end passes hardLocked, so the closed layout comes even if the
  // clock read here is still a moment short of EndTime.
  _closedLayout = hardLocked || locked;
  if (_closedLayout) {
    SetGroup(_parts.resizableGroup, false, 0);
    SetGroup(_parts.bottomGroup, false, 0);
    if (_parts.gradient) {
      _parts.gradient->SetOffsetMin(_parts.gradientOffsetMinLocked);
      _parts.gradient->SetOffsetMax({0, 0});
    }
    SetActive(_parts.completedObject, true);
    SetActive(_parts.cupTextObject, true);
    SetActive(_parts.progressObjects, false);
    SetActive(_parts.buttonObject, false);
    SetActive(_parts.lastWeekObject, false);
    SetLocalized(_parts.title, "challenge_title_completed");
    PlaceBottom(_parts.bottomTransformHeightLocked, _parts.calendarPosYLocked);
    // The closed layout waits for the next start and the open one for this week's end, each under
    // its own timer key.
    if (_deps.timer)
      _deps.timer->Subscribe(
          MainTimer::NEXT_CHALLENGE_KEY,
          [this, life] {
            if (life) UpdateViewThereAreNextChallenge();
          },
          NextChallengeTime());
    SetCup(code, _parts.completedCupIcon, _parts.completedCupText, nullptr);
    // Works only because _closedLayout is set above; otherwise it returns without writing.
    UpdateNextChallengeTime();
  } else {
    SetGroup(_parts.resizableGroup, true, 1);
    SetGroup(_parts.bottomGroup, true, 1);
    if (_parts.gradient) {
      _parts.gradient->SetOffsetMin(_parts.gradientOffsetMin);
      _parts.gradient->SetOffsetMax({0, 0});
    }
    SetActive(_parts.completedObject, false);
    SetActive(_parts.cupTextObject, false);
    SetActive(_parts.progressObjects, true);
    SetActive(_parts.buttonObject, true);
    if (_parts.progressView && _deps.routines) {
      // Made anew at each refresh and set straight to the present value, so an ordinary refresh
      // shows no animation.
      _progressController =
          std::make_unique<ProgressViewController>(*_parts.progressView, 0.3f, _tweens, *_deps.routines);
      _progressController->SetProgressValue(percent);
      _progressController->ResetValuePos(percent);
      _progressController->SetValueCount(stars);
      _progressController->SaveStarCount(stars);
    }
    SetLocalized(_parts.title, "challenge_title");
    // The line about last week appears only when stars were won in it.
    if (lastStars > 0) {
      SetActive(_parts.lastWeekObject, true);
      SetLocalized(_parts.subtitle, "challenge_last_week_count");
      if (_parts.lastWeekStars) _parts.lastWeekStars->SetText(std::to_string(lastStars));
    } else {
      SetActive(_parts.lastWeekObject, false);
    }
    PlaceBottom(_parts.bottomTransformHeight, _parts.calendarPosY);
    if (_deps.timer)
      _deps.timer->Subscribe(
          MainTimer::CHALLENGE_KEY,
          [this, life] {
            if (life) UpdateView(true);
          },
          week->EndTime());
    UpdateLastTime();
  }

  // Last week's cup, once.
  if (lastWeek && lastWeek->Week() && !lastWeek->Week()->RewardTaked) {
    const std::string lastCode = GetCupCode(ProgressViewController::GetPercent(lastStars));
    // A week without stars is not marked, so it is looked at again on each refresh and passed over
    // here.
    if (lastCode != "nothing") {
      const int32_t key = lastWeek->Key();
      // The code and the key are captured by value, as the call may run long after this method has
      // returned.
      auto open = [this, life, lastCode, key] {
        if (life && _deps.openCongratulations) _deps.openCongratulations(lastCode, key);
      };
      // With no way to ask about the menu, it counts as loaded and the window opens now.
      if (!_deps.menuLoaded || _deps.menuLoaded())
        open();
      else if (_deps.onMenuLoaded)
        _deps.onMenuLoaded(open);
      // Marked as soon as the window is asked for, not when it opens: a refresh that comes while
      // the menu is still loading would otherwise queue it a second time. The mark is saved with
      // the week, so it holds after a restart.
      lastWeek->Week()->RewardTaked = true;
      _deps.challenge->SaveWeekInformation(key, *lastWeek->Week());
    }
  }
}

void ChallengePage::UpdateViewThereAreNextChallenge() {
  if (!_deps.challenge || !_parts.calendar) return;
  // The challenge is initialized first, so that the week fetched next is the one now starting.
  _deps.challenge->Initialize();
  WeekController* week = _deps.challenge->GetWeekController();
  if (!week) return;
  // The old calendar controller is tied to the old week and has to be replaced before the calendar
  // is drawn.
  _calendarController = std::make_unique<CalendarViewConroller>(*_parts.calendar, *week, _tweens);
  // Without this, a day highlighted last week and not won in the new one would be kept in place of
  // today.
  _parts.calendar->HighlightedDay = -1;
  _choosedDay = _calendarController->Initialize(false);
  // Called directly because the new controller has no OnDayClick handler until the next line.
  if (_choosedDay) OnDayClick(_choosedDay);
  _calendarController->OnDayClick = [this](CalendarView::Day* day) { OnDayClick(day); };
  _calendarController->UpdateView(false);
  // Reads the clock again and settles the layout, the texts and the next timer call.
  UpdateView(false);
}

void ChallengePage::UpdateLastTime() {
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  if (!week || !_parts.lastTime) return;
  _parts.lastTime->SetText(Localization::TimeSpanExtensions::ConvertToText(week->EndTime() - DateTime::Now(),
                                                                           std::string("daily_time_left")));
}

void ChallengePage::UpdateNextChallengeTime() {
  // In the open layout the label keeps its localization rule; only the closed one shows a
  // countdown.
  if (!_parts.completedTitle || !_closedLayout) return;
  // The rule set by InitializeOnce or an earlier show has to go, since this text changes every
  // second.
  LocalizationText::Remove(_parts.completedTitle);
  const std::string left = Localization::TimeSpanExtensions::ConvertToText(NextChallengeTime() - DateTime::Now());
  // The time left is wrapped in a colour tag and put into the template's placeholder.
  _parts.completedTitle->SetText(Format(_completedTitleTextTemplate, "<color=#FFA900>" + left + "</color>"));
}

// ---- days and play ------------------------------------------------------------------------------

bool ChallengePage::LaterDay(const CalendarView::Day& day) const { return day.IsLaterThan(DateTime::Now()); }

void ChallengePage::OnDayClick(CalendarView::Day* day) {
  if (!day || !_deps.challenge || !_deps.challenge->GetWeekController()) return;
  const int32_t levelID = day->HighlightedLevel;
  // For a highlight of -1 no slot is found and the record is all zero, so InProgress is false.
  const Progress::LevelInfo rec = _deps.challenge->GetWeekController()->GetByLevelId(levelID);
  if (_parts.playButton) _parts.playButton->SetInteractable(levelID != -1);
  // No payment is asked for a level already started or for a day that has come. On a Wednesday,
  // Thursday's unstarted level shows "unlock"; once started, it shows "continue". With -1 the
  // button has the plain look but was disabled above.
  if (rec.InProgress || levelID == -1 || !LaterDay(*day)) {
    if (_parts.playIcon) _parts.playIcon->SetSprite(_parts.iconFlag);
    SetActive(_parts.mainIcon, true);
    SetActive(_parts.ticketIcon, false);
    SetLocalized(_parts.playLabel, rec.InProgress ? "challenge_button_continue" : "challenge_button_play");
  } else {
    if (_parts.playIcon) _parts.playIcon->SetSprite(_parts.iconAds);
    // The choice between video and coins is stored so that a tap does what the icon promised, even
    // if the ads change their state in between.
    _isRewardButtonsCached = _deps.ads && _deps.ads->IsRewardEnabled() &&
                             RemoteConfigManager::GetBool(RemoteKey::ads_on_rewarded_buttons);
    SetActive(_parts.mainIcon, _isRewardButtonsCached);
    SetActive(_parts.ticketIcon, !_isRewardButtonsCached);
    SetLocalized(_parts.playLabel, "challenge_button_unlock");
  }
  // StartLevel works on this day, so it follows each report, including those that come from a
  // refresh.
  _choosedDay = day;
}

void ChallengePage::SetAnimationLoading(bool active) {
  if (_parts.spinner) ShowRewardWait(*_parts.spinner, _parts.mainIcon, _parts.ticketIcon, active, _isRewardButtonsCached);
}

void ChallengePage::StartLevel() {
  if (!_choosedDay || !_deps.challenge || !_deps.challenge->GetWeekController()) return;
  // A second tap while the first one's video is awaited would ask for a second video.
  if (_waitingVideo) return;
  // The record is read again at the tap and put to the same test as in OnDayClick, so the action
  // matches the button's label.
  const Progress::LevelInfo rec = _deps.challenge->GetWeekController()->GetByLevelId(_choosedDay->HighlightedLevel);
  if (rec.InProgress || !LaterDay(*_choosedDay)) {
    // Starts without payment pass true for showInter; those paid with a video or coins pass false.
    StartLevelNative(true);
    return;
  }
  if (!_deps.ads || !_deps.wallet) return;
  if (_isRewardButtonsCached) {
    SetAnimationLoading(true);
    // The level is read from _choosedDay only when it starts, so the day buttons are held while
    // the video is awaited.
    if (_calendarController) _calendarController->SetInteractions(false);
    _waitingVideo = true;
    const LifetimeHandle life = _life.Handle();
    // The first callback ends the wait and may show the toast; the second starts the level. Both
    // can come after the page is gone and so check its life.
    _deps.ads->WatchVideo(
        [this, life](AdsManager::RewardResult result) {
          if (!life) return;
          _waitingVideo = false;
          _cancelRewardWaiting = nullptr;
          if (_calendarController) _calendarController->SetInteractions(true);
          SetAnimationLoading(false);
          if (NoVideoAtAll(result) && _deps.openToast)
            _deps.openToast(LocalizationManager::TranslateKey("error_ads_video_title"),
                            LocalizationManager::TranslateKey("error_ads_video_subscription"),
                            LocalizationManager::TranslateKey("error_ads_video_button"));
        },
        [this, life] {
          if (life) StartLevelNative(false);
        },
        Placement::unlock_challenge, this);
    return;
  }
  // Too few coins open the shop and take nothing.
  if (!_deps.wallet->CanUseCurrencyCount(CurrencyType::Coin, _price)) {
    if (_deps.openShop) _deps.openShop("challenge_page");
    return;
  }
  // The level starts only when the coins were really taken; passing the check above is not enough.
  if (!_deps.wallet->UseCurrencyCount(CurrencyType::Coin, _price)) return;
  StartLevelNative(false);
}

void ChallengePage::StartLevelNative(bool showInter) {
  if (!_choosedDay || !_deps.challenge || !_deps.challenge->GetWeekController()) return;
  WeekController& week = *_deps.challenge->GetWeekController();
  const int32_t levelID = _choosedDay->HighlightedLevel;
  // The level is loaded under the combined key, while the week's slots are searched by the plain
  // level id.
  const int32_t key = week.CombineID(levelID);
  _deps.challenge->InitPlay(key);
  // Valid is false when no slot of the week plays the id, -1 for instance; then nothing is loaded
  // and the id is logged.
  if (week.GetByLevelId(levelID).Valid) {
    if (_deps.loadLevel) _deps.loadLevel(key, showInter);
  } else {
    DDebug::LogError("Invalid Level Key " + std::to_string(levelID));
  }
}

void ChallengePage::Back() {
  if (_cancelRewardWaiting) {
    // The member is emptied before the call, so a cancel that leads back here finds nothing left
    // to cancel.
    auto cancel = std::move(_cancelRewardWaiting);
    _cancelRewardWaiting = nullptr;
    cancel();
  }
  _waitingVideo = false;
  if (_parts.spinner) _parts.spinner->Stop();
  if (_deps.changeTab) _deps.changeTab(static_cast<int>(TabBar::Home));
}

// ---- show and hide ------------------------------------------------------------------------------

void ChallengePage::SettingsButton(bool out, bool animated, Sequence* s) {
  Node* button = _parts.settingsButton;
  if (!button) return;
  // With a width of 100 and a margin of 20, the button rests at -20 and goes out to 120. It is
  // placed there at once when there is no animation or no sequence to join.
  const float x = out ? button->RectSize().x + _parts.topButtonPosX : -_parts.topButtonPosX;
  if (animated && s)
    s->Join(DOAnchorPosX(_tweens, *button, x, _view.duration).SetEase(Ease::InCubic));
  else
    button->SetAnchoredPosition({x, button->AnchoredPosition().y});
}

Tween ChallengePage::Show() {
  WeekController* week = _deps.challenge ? _deps.challenge->GetWeekController() : nullptr;
  // The win animation needs a week that is still open; if it closed during the level, the page
  // slides in as usual.
  const bool afterWin = _deps.afterWin && _deps.afterWin();
  if (!afterWin || !week || week->Locked()) return Show(Side::Left);
  return AfterWinShow();
}

Tween ChallengePage::Show(Side side) {
  // A slide still running is brought to its end first, or two would move the page at once.
  _sequence.Complete(true);
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  // The preparation is a step of the sequence, so it happens when the slide begins and not when it
  // is built.
  s.AppendCallback([this, side] {
    Sequence out = _tweens.CreateSequence();
    SettingsButton(true, true, &out);
    if (_deps.tabPanel) _deps.tabPanel(false);
    SetCanvas(true);
    GetNode().SetActive(true);
    // Put off screen on the entry side before the tween below brings it to 0.
    if (_view.fullView) _view.fullView->SetAnchoredPosition({OffScreenX(side), 0});
    // InitializeOnce goes before Subscribe, whose first texts need the template and the layout
    // flag.
    InitializeOnce();
    Subscribe();
    ScreenManager::CurrentScreen = ScreenManager::ScreenType::Weekly;
    // The play button is dressed again, as a level may have been started or the ads may have
    // changed since the last show.
    if (_choosedDay) OnDayClick(_choosedDay);
  });
  if (_view.fullView) s.Append(DOAnchorPosX(_tweens, *_view.fullView, 0, _view.duration));
  _sequence = s;
  return s;
}

Tween ChallengePage::Hide(Side side) {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  if (_view.fullView) s.Append(DOAnchorPosX(_tweens, *_view.fullView, OffScreenX(side), _view.duration));
  // The canvas goes off only after the page has slid out. Unsubscribe stops the countdown each
  // second, but the timer's layout calls stay, so a hidden page still changes over at the week's
  // end.
  s.AppendCallback([this] {
    Sequence in = _tweens.CreateSequence();
    SettingsButton(false, true, &in);
    if (_deps.tabPanel) _deps.tabPanel(true);
    SetCanvas(false);
    Unsubscribe();
  });
  _sequence = s;
  return s;
}

void ChallengePage::ShowFast() {
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Weekly;
  // Completed before anything is placed, so that no earlier tween moves the page afterwards.
  _sequence.Complete(true);
  SetCanvas(true);
  GetNode().SetActive(true);
  if (_view.fullView) _view.fullView->SetAnchoredPosition({0, 0});
  if (_deps.tabPanelFast) _deps.tabPanelFast(false);
  if (_progressController) {
    _progressController->SetProgressValue(_progressController->SavedStarCount());
    if (_parts.progressView && _parts.progressView->ProgressCanvasGroup)
      _parts.progressView->ProgressCanvasGroup->SetAlpha(1);
  }
  // AfterWinShow fades these two groups in from 0; here they are shown whole at once.
  if (_parts.titleGroup) _parts.titleGroup->SetAlpha(1);
  if (_parts.calendarGroup) _parts.calendarGroup->SetAlpha(1);
  SettingsButton(true, false, nullptr);
  InitializeOnce();
  Subscribe();
  if (_choosedDay) OnDayClick(_choosedDay);
}

void ChallengePage::HideFast() {
  _sequence.Complete(true);
  SetCanvas(false);
  Unsubscribe();
  // Parked one page width to the side, out of view.
  if (_view.fullView) _view.fullView->SetAnchoredPosition({Width(), 0});
  if (_deps.tabPanelFast) _deps.tabPanelFast(true);
  // As the animated hide leaves it: the next page shows the settings button in place.
  if (_inited) SettingsButton(false, false, nullptr);
}

Sequence ChallengePage::AfterWinShow() {
  // Show has already found the challenge and an open week before it comes here.
  WeekController* week = _deps.challenge->GetWeekController();
  const int stars = week && week->Week() ? week->Week()->GetStarCount() : 0;
  const float percent = ProgressViewController::GetPercent(stars);
  // The node that grows in first: the real frame when no cup is earned, otherwise the empty copy
  // made below.
  Node* grow = _parts.cupFrame;
  Node* clone = nullptr;
  Image* cloneIcon = nullptr;
  if (_parts.cupFrame) {
    _parts.cupFrame->SetLocalScale({0, 0, 1});
    if (percent > 0 && _parts.cupFrame->Parent() && _parts.cupIcon) {
      // The empty cup grows in, then the earned one takes its place.
      clone = _parts.cupFrame->Parent()->CreateChild("CupFrameClone");
      // Anchors, pivot, position and size are all copied, so the copy lies exactly where the real
      // frame does.
      clone->SetAnchors(_parts.cupFrame->AnchorMin(), _parts.cupFrame->AnchorMax());
      clone->SetPivot(_parts.cupFrame->Pivot());
      clone->SetAnchoredPosition(_parts.cupFrame->AnchoredPosition());
      clone->SetSizeDelta(_parts.cupFrame->SizeDelta());
      clone->SetAsFirstSibling();
      // Needed for the fade that takes the copy away later.
      clone->AddComponent<CanvasGroup>();
      Node* iconNode = clone->CreateChild("CupIcon");
      iconNode->SetAnchors(_parts.cupIcon->GetNode().AnchorMin(), _parts.cupIcon->GetNode().AnchorMax());
      iconNode->SetAnchoredPosition(_parts.cupIcon->GetNode().AnchoredPosition());
      iconNode->SetSizeDelta(_parts.cupIcon->GetNode().SizeDelta());
      cloneIcon = iconNode->AddComponent<Image>();
      cloneIcon->SetPreserveAspect(true);
      // The copy gets the empty cup whatever was won; the null labels are skipped.
      SetCup("nothing", cloneIcon, nullptr, nullptr);
      clone->SetLocalScale({0, 0, 1});
      grow = clone;
    }
  }
  _sequence.Complete(true);
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.AppendCallback([this] {
    Sequence out = _tweens.CreateSequence();
    SettingsButton(true, true, &out);
    if (_deps.tabPanel) _deps.tabPanel(false);
    SetCanvas(true);
    GetNode().SetActive(true);
    // This show does not slide: the page is in place from the start and its parts appear one after
    // another.
    if (_view.fullView) _view.fullView->SetAnchoredPosition({0, 0});
    if (_progressController) _progressController->PrepareForAnimation();
    // Calendar and title are hidden first, as their fades below run up to 1.
    if (_parts.calendarGroup) _parts.calendarGroup->SetAlpha(0);
    if (_parts.titleGroup) _parts.titleGroup->SetAlpha(0);
    InitializeOnce();
    Subscribe();
  });
  if (_parts.titleGroup) s.Append(DOFade(_tweens, *_parts.titleGroup, 1, _view.duration));
  if (grow) s.Append(DOScale(_tweens, *grow, 1.0f, _view.duration).SetEase(Ease::OutBack));
  if (_progressController) s.Append(_progressController->SetProgressValueTween());
  if (clone && _parts.cupFrame) {
    Node* frame = _parts.cupFrame;
    CanvasGroup* cloneGroup = clone->GetComponent<CanvasGroup>();
    // The real cup starts at three times its size and invisible, then shrinks into place over the
    // copy.
    s.AppendCallback([this, frame] {
      frame->SetLocalScale({3, 3, 1});
      if (_parts.cupFrameGroup) _parts.cupFrameGroup->SetAlpha(0);
      if (_parts.cupIcon) _parts.cupIcon->SetColor(_parts.cupIcon->GetColor().WithAlpha(0));
    });
    // The joined tweens start together, but the copy is gone in a third of the time: with a
    // duration of 0.4 s, the real cup takes 0.6 s and the copy fades in 0.2 s.
    const float d = 1.5f * _view.duration;
    s.Append(DOScale(_tweens, *frame, 1.0f, d).SetEase(Ease::OutBack));
    if (_parts.cupFrameGroup) s.Join(DOFade(_tweens, *_parts.cupFrameGroup, 1, d));
    if (_parts.cupIcon) s.Join(DOFade(_tweens, *_parts.cupIcon, 1, d));
    s.Join(DOFade(_tweens, *cloneGroup, 0, 0.5f * _view.duration).SetEase(Ease::InQuint));
    s.Join(DOFade(_tweens, *cloneIcon, 0, 0.5f * _view.duration).SetEase(Ease::InQuint));
    // The page may have been destroyed with the copy by then, so the handle is checked before the
    // pointer is used.
    s.AppendCallback([clone, alive = clone->Handle()] {
      if (alive) clone->Destroy();
    });
  }
  if (_parts.calendarGroup) {
    Node& calendar = _parts.calendarGroup->GetNode();
    // The resting place is read while the sequence is built. From y = 700 the calendar drops to
    // 600, then rises back to 700 as it fades in.
    const Vector2 kept = calendar.AnchoredPosition();
    s.AppendCallback([&calendar, kept] { calendar.SetAnchoredPosition({kept.x, kept.y - 100}); });
    s.Append(DOFade(_tweens, *_parts.calendarGroup, 1, _view.duration));
    s.Join(DOAnchorPosY(_tweens, calendar, kept.y, _view.duration));
    // Puts the calendar exactly back at the end, provided its node still lives.
    s.OnComplete([&calendar, kept, alive = calendar.Handle()] {
      if (alive) calendar.SetAnchoredPosition(kept);
    });
  }
  // Kept so that the next show can complete it.
  _sequence = s;
  return s;
}
