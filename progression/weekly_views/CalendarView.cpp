/*
 * Draws one week's calendar and moves its highlight. The controller's Initialize picks the
 * highlighted day and level, dates the columns and hooks up the clicks, but leaves the mark
 * pictures alone; UpdateView then copies the records into the marks and sets them without
 * animation, so it has to follow Initialize. A click leads to DayClick or LevelClick, which
 * changes the highlight, animates the marks concerned and reports the day through OnDayClick. The
 * highlight is kept in the view and its columns, so a second Initialize finds the earlier choice.
 */
#include "progression/weekly_views/CalendarView.h"

#include <cmath>
#include <string>

#include "engine/core/CompositeFormat.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"

using namespace engine;

// ---- level marks ---------------------------------------------------------------------------------

void CalendarView::Level::Show(Node* picture, float scale) {
  if (picture) picture->SetLocalScale({scale, scale, 1});
}

void CalendarView::Level::Initialize() {
  // Dropping the old subscription first keeps a repeated Initialize from answering one click
  // twice.
  _click.Unsubscribe();
  if (Button)
    _click = Button->OnClick.Subscribe([this] {
      if (OnClick) {
        // The record is copied before the call, so the handler keeps the one that was clicked even
        // if it gives this mark a new one.
        const Progress::LevelInfo info = _levelInfo;
        OnClick(*this, info);
      }
    });
  if (StarCount) StarCount->GetNode().SetActive(false);
}

// Switches the raycast target of the button's graphic, not the button's interactable state. The
// node's own graphic stands in when the button names no target, and ButtonActive looks in the same
// order.
void CalendarView::Level::SetButtonActive(bool active) {
  if (!Button) return;
  if (Graphic* g = Button->TargetGraphic())
    g->SetRaycastTarget(active);
  else if (auto* own = Button->GetNode().GetComponent<Graphic>())
    own->SetRaycastTarget(active);
}

bool CalendarView::Level::ButtonActive() const {
  if (!Button) return false;
  const Graphic* g = Button->TargetGraphic();
  if (!g) g = Button->GetNode().GetComponent<Graphic>();
  return g && g->RaycastTarget();
}

void CalendarView::Level::SetActiveLocked(bool active) {
  for (Node* picture : {Normal, Highlighted}) {
    if (!picture) continue;
    if (Node* plain = picture->Child(0)) plain->SetActive(!active);
    if (Node* locked = picture->Child(1)) locked->SetActive(active);
  }
}

bool CalendarView::Level::LockedLook() const {
  return Normal && Normal->Child(1) && Normal->Child(1)->ActiveSelf();
}

namespace {
// A missing picture gives an empty sequence, so callers can append or join the result without a
// test. With stopFirst, tweens already running on the picture are killed, or two of them would
// pull its scale in different directions.
Tween ScaleTo(TweenManager& tweens, Node* picture, float scale, bool stopFirst) {
  if (!picture) return tweens.CreateSequence();
  if (stopFirst) tweens.KillTarget(picture->Handle());
  return DOScale(tweens, *picture, Vector3{scale, scale, 1}, CalendarView::DURABILITY);
}
}  // namespace

Tween CalendarView::Level::SetActiveEmptyTween(TweenManager& tweens, bool active) {
  return ScaleTo(tweens, Empty, active ? 1.f : 0.f, true);
}

Tween CalendarView::Level::SetActiveHighlightTween(TweenManager& tweens, bool active, bool fromAnotherDay) {
  Tween t = ScaleTo(tweens, Highlighted, active ? 1.f : 0.f, true);
  // The overshoot is kept for a level chosen within the day; when the whole day changes, the mark
  // grows plainly.
  if (active && !fromAnotherDay) t.SetEase(Ease::OutBack);
  return t;
}

Tween CalendarView::Level::SetActiveCompletedTween(TweenManager& tweens, bool active, bool big) {
  return ScaleTo(tweens, Completed, !active ? 0.f : big ? 1.6f : 1.f, true);
}

Tween CalendarView::Level::SetActiveNormalTween(TweenManager& tweens, bool active) {
  return ScaleTo(tweens, Normal, active ? 1.f : 0.f, false);
}

void CalendarView::Level::SetStarText() {
  if (StarCount) StarCount->SetText(std::to_string(_levelInfo.StarCount));
}

void CalendarView::Level::UpdateView(bool isHigh, int32_t highlightedLevel, bool bigStars, bool locked) {
  // The flags leave one picture visible: completed wins over the rest, an open level outside the
  // highlighted day is empty, and inside it the level is either highlighted or normal. With level
  // 12 highlighted and 11 won, 11 shows completed, 12 highlighted and 13 normal.
  const bool h = GetLevelID() == highlightedLevel;
  const bool c = GetLevelCompleted();
  SetButtonActive(isHigh && !c && !h);
  SetActiveHighlight(isHigh && !c && h);
  SetActiveNormal(isHigh && !c && !h);
  SetActiveEmpty(!isHigh && !c);
  SetActiveCompleted(c, isHigh && bigStars);
  // A level already started keeps the plain look even on a later day.
  SetActiveLocked(!_levelInfo.InProgress && locked);
  SetStarText();
}

Tween CalendarView::Level::UpdateViewTween(TweenManager& tweens, bool active, int32_t highlightedIndex, bool bigStars,
                                           bool fromAnotherDay) {
  // The animated twin of UpdateView. It leaves the plain or locked look as UpdateView last set it,
  // and the button changes at once while the pictures are still moving.
  SetStarText();
  const bool c = GetLevelCompleted();
  const bool h = GetLevelID() == highlightedIndex;
  Sequence s = tweens.CreateSequence();
  if (active) {
    // The first tween is appended and the others joined to it, so the four pictures change
    // together and not one after another.
    s.Append(SetActiveEmptyTween(tweens, false));
    SetButtonActive(!c && !h);
    s.Join(SetActiveHighlightTween(tweens, !c && h, fromAnotherDay));
    s.Join(SetActiveCompletedTween(tweens, c, bigStars));
    s.Join(SetActiveNormalTween(tweens, !c && !h));
  } else {
    SetButtonActive(false);
    s.Append(SetActiveHighlightTween(tweens, false, fromAnotherDay));
    s.Join(SetActiveNormalTween(tweens, false));
    s.Join(SetActiveEmptyTween(tweens, !c));
    s.Join(SetActiveCompletedTween(tweens, c, false));
  }
  return s;
}

// ---- day columns ---------------------------------------------------------------------------------

void CalendarView::Day::Initialize(int dayNumber, int dayIndex, DateTime date, DateTime today,
                                   int32_t highlightedIndex) {
  if (HeaderText) HeaderText->SetText(std::to_string(dayNumber));
  // The weekday colour marks today, whichever day is highlighted.
  if (HeaderWeekText)
    HeaderWeekText->SetColor(date.Date() == today.Date() ? HIGH_COLOR_DAY_OF_WEEK : NORMAL_COLOR_DAY_OF_WEEK);
  HighlightedLevel = highlightedIndex;
  DayIndex = dayIndex;
  Date = date.Date();
}

CalendarView::Level* CalendarView::Day::GetLevelByID(int32_t id) {
  for (Level& level : Levels)
    if (level.GetLevelID() == id) return &level;
  return nullptr;
}

void CalendarView::Day::ClearInteractions() {
  click.Unsubscribe();
  for (Level& level : Levels) level.ClearInteractions();
}

// Reads the records held by the marks, so SetLevelInfo must have run for the column before the
// header is drawn.
bool CalendarView::Day::AllCompleted() const {
  for (const Level& level : Levels)
    if (!level.GetLevelCompleted()) return false;
  return true;
}

void CalendarView::Day::SetIsActive(bool isHigh, bool locked) {
  // A highlighted level of -1 means the day has nothing left to play, and its stars are drawn
  // large. A locked calendar has -1 as well, but isHigh is false there, which keeps them at normal
  // size.
  for (Level& level : Levels) level.UpdateView(isHigh, HighlightedLevel, HighlightedLevel == -1, locked);
  SetActiveDayNumber(isHigh, AllCompleted());
}

Tween CalendarView::Day::SetIsActiveTween(TweenManager& tweens, bool active, bool fromAnotherDay) {
  Sequence s = tweens.CreateSequence();
  for (Level& level : Levels)
    s.Join(level.UpdateViewTween(tweens, active, HighlightedLevel, HighlightedLevel == -1, fromAnotherDay));
  s.Join(SetActiveDayNumberTween(tweens, active, AllCompleted()));
  return s;
}

void CalendarView::Day::SetActiveDayNumber(bool active, bool checkActive) {
  auto alpha = [](Graphic* g, float a) {
    if (g) g->SetColor(g->GetColor().WithAlpha(a));
  };
  alpha(HeaderBackground, active ? 1.f : 0.f);
  // On a highlighted day that is won whole, the check mark takes the place of the number. The
  // other branch sets a full colour and not just an alpha: both day colours have alpha 1, which
  // brings back a number hidden earlier.
  if (active && checkActive) {
    alpha(HeaderText, 0);
    alpha(Check, 1);
  } else {
    if (HeaderText) HeaderText->SetColor(active ? HIGH_COLOR_DAY : NORMAL_COLOR_DAY);
    alpha(Check, 0);
  }
}

Tween CalendarView::Day::SetActiveDayNumberTween(TweenManager& tweens, bool active, bool checkActive) {
  Sequence s = tweens.CreateSequence();
  if (HeaderBackground) s.Append(DOFade(tweens, *HeaderBackground, active ? 1.f : 0.f, DURABILITY));
  if (active && checkActive) {
    if (HeaderText) s.Join(DOFade(tweens, *HeaderText, 0, DURABILITY));
    if (Check) s.Join(DOFade(tweens, *Check, 1, DURABILITY));
  } else {
    if (HeaderText) s.Join(DOColor(tweens, *HeaderText, active ? HIGH_COLOR_DAY : NORMAL_COLOR_DAY, DURABILITY));
    if (Check) s.Join(DOFade(tweens, *Check, 0, DURABILITY));
  }
  return s;
}

// ---- controller ----------------------------------------------------------------------------------

CalendarViewConroller::CalendarViewConroller(CalendarView& calendarView, WeekController& weekController,
                                             TweenManager& tweens)
    : _view(calendarView), _weekController(weekController), _tweens(tweens) {}

// The view may already be gone (it dies with its node): its handlers check this controller's life.
CalendarViewConroller::~CalendarViewConroller() { _life.End(); }

int CalendarViewConroller::GetDayIndex(DateTime date, DateTime today) {
  // The sum does not wrap at the end of a month: with today the 30th, the column two days on gets
  // 32, and one two days back gets 28.
  return today.Day() + static_cast<int>(std::lround((date.Date() - today.Date()).TotalDays()));
}

CalendarView::Day* CalendarViewConroller::Initialize(bool locked) {
  const DateTime firstDay = _weekController.WeekFrom().Date();
  const DateTime today = DateTime::Now().Date();
  const WeekData* week = _weekController.Week().get();
  auto dayCompleted = [week](int d) { return week && week->DayCompleted(d); };

  // A highlighted day that is still open is kept over a refresh. Otherwise today is taken, or
  // Monday when today lies outside the week. If today is won, the first day not yet won is taken:
  // with Monday and Thursday won on a Thursday, that is Tuesday (1). With the whole week won it
  // stays -1.
  if (_view.HighlightedDay == -1 || dayCompleted(_view.HighlightedDay)) {
    const int t = static_cast<int>(std::lround((today - firstDay).TotalDays()));
    if (t >= 0 && t <= 6 && dayCompleted(t)) {
      _view.HighlightedDay = -1;
      for (int d = 0; d < 7; ++d)
        if (!dayCompleted(d)) {
          _view.HighlightedDay = d;
          break;
        }
    } else {
      _view.HighlightedDay = t >= 0 && t <= 6 ? t : 0;
    }
  }

  if (_view.MonthText)
    Localization::LocalizationText::Add(_view.MonthText,
                                        Localization::Rule::Create(Format("month_{0}_short", firstDay.Month())));

  // The page can put a new controller on the same view, so the handlers left behind must find this
  // one ended.
  const LifetimeHandle life = _life.Handle();
  for (int k = 0; k < 7; ++k) {
    CalendarView::Day& column = _view.Week[k];
    const DateTime date = firstDay.AddDays(k);
    const int dayIndex = GetDayIndex(date, today);
    auto slot = [&](int l) { return _weekController.Get(k, l); };
    int32_t highlightedIndex = -1;
    // In the highlighted day the search starts at the level highlighted before and wraps round:
    // with levels 11, 12 and 13 and 12 just won, 13 is next, then 11. Other days start at their
    // first slot. The result is -1 when all three are won or the calendar is locked.
    if (!locked) {
      int from = -1;
      if (k == _view.HighlightedDay)
        for (int l = 0; l < 3; ++l)
          if (slot(l).LevelID == column.HighlightedLevel) from = l;
      if (from >= 0)
        for (int l = from; l < 3 && highlightedIndex == -1; ++l)
          if (!slot(l).Completed) highlightedIndex = slot(l).LevelID;
      if (highlightedIndex == -1)
        for (int l = 0; l < 3 && highlightedIndex == -1; ++l)
          if (!slot(l).Completed) highlightedIndex = slot(l).LevelID;
    }
    // This overwrites the column's HighlightedLevel, so it has to come after the search above has
    // read it.
    column.Initialize(date.Day(), dayIndex, date, today, highlightedIndex);
    // Handlers from an earlier call go first. A locked calendar gets no new ones and so does not
    // answer clicks.
    column.ClearInteractions();
    // Every day up to tomorrow, and a later day once the day before it is won whole.
    const bool open = k == 0 || today >= firstDay.AddDays(k - 1) || dayCompleted(k - 1);
    // On a Wednesday, Thursday (k = 3) is open because Wednesday has come, while Friday opens only
    // once Thursday is won.
    column.SetInteractable(open);
    if (!locked) {
      if (column.Button)
        column.click = column.Button->OnClick.Subscribe([this, life, k] {
          if (life) DayClick(k);
        });
      for (CalendarView::Level& level : column.Levels) {
        level.Initialize();
        level.OnClick = [this, life, k](CalendarView::Level& clicked, const Progress::LevelInfo&) {
          if (life) LevelClick(k, clicked);
        };
      }
    }
  }
  // Points into the view's own array, so it holds as long as the view does.
  return _view.HighlightedDay >= 0 ? &_view.Week[_view.HighlightedDay] : nullptr;
}

void CalendarViewConroller::UpdateView(bool locked) {
  const DateTime today = DateTime::Now().Date();
  for (int i = 0; i < 7; ++i) {
    CalendarView::Day& column = _view.Week[i];
    // The records go in before SetIsActive, which decides the check mark from them.
    for (int l = 0; l < 3; ++l) column.Levels[l].SetLevelInfo(_weekController.Get(i, l));
    const bool isHigh = i == _view.HighlightedDay && !locked;
    column.SetIsActive(isHigh, column.IsLaterThan(today));
    // Reported without a click too, so that the listener can bring its own controls in line with
    // the refreshed day.
    if (isHigh && OnDayClick) OnDayClick(&column);
  }
}

void CalendarViewConroller::SetInteractions(bool isInteractable) {
  for (CalendarView::Day& day : _view.Week) day.SetInteractable(isInteractable);
}

void CalendarViewConroller::DayClick(int k) {
  // A highlight of -1 must stop here, as it would index the array below.
  if (k == _view.HighlightedDay || _view.HighlightedDay == -1) return;
  // The old column is closed while HighlightedDay still names it.
  _view.Week[_view.HighlightedDay].SetIsActiveTween(_tweens, false, true);
  _view.HighlightedDay = k;
  _view.Week[k].SetIsActiveTween(_tweens, true, true);
  if (OnDayClick) OnDayClick(&_view.Week[k]);
}

void CalendarViewConroller::LevelClick(int k, CalendarView::Level& level) {
  CalendarView::Day& column = _view.Week[k];
  // The old mark is looked up before the highlight moves; null when the former id is not in this
  // column.
  CalendarView::Level* old = column.GetLevelByID(column.HighlightedLevel);
  column.HighlightedLevel = level.GetLevelID();
  // Both marks compare their own id with the new highlight, so HighlightedLevel is set before
  // either is redrawn: the old one turns normal, the clicked one highlighted.
  if (old) old->UpdateViewTween(_tweens, true, column.HighlightedLevel, true, false);
  level.UpdateViewTween(_tweens, true, column.HighlightedLevel, true, false);
  if (OnDayClick) OnDayClick(&column);
}
