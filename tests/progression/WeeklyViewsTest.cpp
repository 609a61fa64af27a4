// The weekly views' rules: the cup fraction of a week's stars, the bar's fill on a frame clock,
// the calendar's days, highlights and marks against the week's records, the home button's
// countdown target and time texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenManager.h"
#include "progression/weekly_views/CalendarView.h"
#include "progression/weekly_views/ProgressView.h"
#include "progression/weekly_views/WeeklyHomeButton.h"
#include "progression/weekly_views/WeeklyLayouts.h"
#include "tests/progression/WeeklyFixture.h"

namespace {

using namespace weekly_test;
using engine::TimeSpan;

// A star count is placed between three comma-separated thresholds: the first half of the cup scale
// runs from the first to the second, the other half from the second to the third. With
// "0,1000,1500", 500 stars give 500/1000/2 = 0.25, and 1001 give 0.5 + 1/500/2 = 0.501. Counts
// below the first threshold give 0 and counts past the last give 1.
TEST(CupFraction, StarsMapOntoTheThresholds) {
  struct Case {
    int stars;
    const char* thresholds;
    float percent;
  };
  // The malformed rows fix the fallbacks. A first entry of "x" or " 7a" counts as 0, since 7 would
  // give about 0.248 instead of 0.25. A list with fewer than three entries gives 0, and so does a
  // last threshold below the middle one. For "200,100,400" the first threshold still gates the
  // result: 150 stars give 0, while 300 lie 200/300 of the way from 100 to 400.
  const Case cases[] = {
      {0, "0,1000,1500", 0},        {1, "0,1000,1500", 0.0005f},    {500, "0,1000,1500", 0.25f},
      {1000, "0,1000,1500", 0.5f},  {1001, "0,1000,1500", 0.501f},  {1250, "0,1000,1500", 0.75f},
      {1500, "0,1000,1500", 1},     {2000, "0,1000,1500", 1},       {-5, "0,1000,1500", 0},
      {10, "10,20,30", 0},          {15, "10,20,30", 0.25f},        {25, "10,20,30", 0.75f},
      {30, "10,20,30", 1},          {40, "10,20,30", 1},            {150, "100,200,50", 0},
      {250, "100,200,50", 0},       {50, "100,200,50", 0},          {500, "x,1000,1500", 0.25f},
      {500, " 7a,1000,1500", 0.25f}, {300, "200,100,400", 0.5f + 200.f / 300.f / 2},
      {150, "200,100,400", 0},      {500, "0,1000", 0},             {9, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stars) + " over " + c.thresholds);
    EXPECT_NEAR(ProgressViewController::GetPercent(c.stars, c.thresholds), c.percent, 1e-6);
  }
  // The remote default is "0,1000,1500".
  EXPECT_FLOAT_EQ(ProgressViewController::GetPercent(1250), 0.75f);
}

// Drives the bar by hand on a manual clock, so a fill moves only when a test calls Frame. The bar
// is constructed while the view is still unbuilt, and SetUp fills that same view afterwards.
// Routines, loop and clock source refer to one another, so their declaration order matters.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WeeklyLayouts::BuildProgressView(view, root, nullptr, 900);
    loop.RunFrame();  // the first frame has no length
  }
  // One frame of `dt` seconds: routines step, tweens move.
  void Frame(double dt) {
    // The source has to advance before the loop runs, because RunFrame takes the frame's length
    // from it. The tweens then get that same length, which keeps routines and tweens on one clock.
    source.Advance(dt);
    loop.RunFrame();
    tweens.Update(loop.Clock().DeltaTime(), loop.Clock().UnscaledDeltaTime());
  }
  // The fill is read from the right anchor of the highlighted line: 0 is an empty segment and 1 a
  // full one. The left segment covers the first half of the percent and the right segment the
  // second half, so 0.75 reads as left 1 and right 0.5.
  float LeftFill() const { return view.LeftLineHigh->AnchorMax().x; }
  float RightFill() const { return view.RightLineHigh->AnchorMax().x; }

  engine::Node root;
  ProgressView view;
  engine::ManualClockSource source;
  engine::FrameLoop loop{source};
  engine::RoutineHost routines{loop};
  engine::TweenManager tweens;
  ProgressViewController bar{view, 0.3f, tweens, routines};
};

TEST_F(ProgressBarTest, TheFillRisesToItsTargetLightingEachReachedCircleOnce) {
  struct Case {
    int stars;
    float left, right;
    int lights[3];
  };
  // With the default thresholds 500 stars are 0.25 of the scale, which is half of the left
  // segment, and 1250 are 0.75, a full left segment and half of the right. A circle lights when
  // the fill reaches it, but zero stars light none, not even the first.
  const Case cases[] = {{0, 0, 0, {0, 0, 0}}, {500, 0.5f, 0, {1, 0, 0}}, {1250, 1, 0.5f, {1, 1, 0}},
                        {1500, 1, 1, {1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stars);
    // A new controller for each case starts its light counts at zero, while the view is shared and
    // still holds the previous case's fill.
    ProgressViewController fill(view, 0.3f, tweens, routines);
    fill.PrepareForAnimation();
    fill.AnimationOfSetAsync(0.3f, c.stars, ProgressViewController::FillEase::OutCubic);
    // Starting at -1 lets the first reading pass whatever it is; from then on the sum of both
    // segments may stay or grow, but not shrink.
    float last = -1;
    // Forty frames of 1/60 s are about 0.67 s, well past the 0.3 s fill, so the checks after the
    // loop see the settled end state and can also demand that the routine has finished.
    for (int i = 0; i < 40; ++i) {
      const float now = LeftFill() + RightFill();
      EXPECT_GE(now, last) << "never goes back";
      last = now;
      Frame(1.0 / 60);
    }
    EXPECT_NEAR(LeftFill(), c.left, 1e-5);
    EXPECT_NEAR(RightFill(), c.right, 1e-5);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fill.LightCount(k), c.lights[k]) << "circle " << k;
    EXPECT_EQ(routines.RunningCount(), 0u);
  }
}

TEST_F(ProgressBarTest, TheFillTakesOneStepAFrameAndAFrameOfNoLengthMovesNothing) {
  // 1000 stars are 0.5 of the scale, so the target is a full left segment and an empty right one.
  // Half of the 0.25 s duration then reaches 0.25 of the scale, which is a left fill of 0.5.
  bar.AnimationOfSetAsync(0.25f, 1000, ProgressViewController::FillEase::Linear);
  EXPECT_EQ(bar.FillSteps(), 1) << "the first step runs at the start";
  Frame(0.125);
  EXPECT_EQ(bar.FillSteps(), 2);
  EXPECT_FLOAT_EQ(LeftFill(), 0.5f) << "half the way, linear, to the middle cup";
  // Frames of zero length still step the routine, so the count goes from 2 to 7, but the fill must
  // depend on elapsed time and not on the number of steps.
  for (int i = 0; i < 5; ++i) Frame(0);
  EXPECT_EQ(bar.FillSteps(), 7) << "one step a frame, however short";
  EXPECT_FLOAT_EQ(LeftFill(), 0.5f);
  EXPECT_EQ(routines.RunningCount(), 1u);
  Frame(0.125);
  EXPECT_EQ(bar.FillSteps(), 8) << "the last step, at the target";
  EXPECT_EQ(routines.RunningCount(), 0u);
  EXPECT_FLOAT_EQ(LeftFill(), 1.0f);
  EXPECT_FLOAT_EQ(RightFill(), 0.0f);
  EXPECT_EQ(bar.LightCount(0), 1);
  EXPECT_EQ(bar.LightCount(1), 1);
  EXPECT_EQ(bar.LightCount(2), 0);
}

TEST_F(ProgressBarTest, TheOutCubicFillFollowsOneMinusTheSquareOfWhatIsLeft) {
  bar.AnimationOfSetAsync(1.0f, 1500, ProgressViewController::FillEase::OutCubic);
  Frame(0.5);  // t = 0.5: 1 - 0.25 = 0.75 of the whole scale
  // 0.75 of the scale fills the left segment, worth 0.5, and leaves 0.25 for the right one, which
  // is half of its length.
  EXPECT_NEAR(LeftFill(), 1.0f, 1e-5);
  EXPECT_NEAR(RightFill(), 0.5f, 1e-5);
}

TEST_F(ProgressBarTest, TheMarkerSitsOnACircleOrRidesTheSegment) {
  // The root needs a real width here, otherwise the circles and the marker could share one
  // position and the comparisons would prove nothing.
  root.SetSizeDelta({1080, 400});
  // The fill is set before the marker is placed, because between circles the marker is compared
  // with LeftValuePosition on the left segment. At exactly 0.5 it belongs to the middle circle
  // instead.
  bar.SetProgressValue(0.3f);
  bar.ResetValuePos(0.3f);
  EXPECT_NEAR(view.Value->Position().x, view.LeftValuePosition->Position().x, 1e-3);
  bar.SetProgressValue(0.5f);
  bar.ResetValuePos(0.5f);
  EXPECT_NEAR(view.Value->Position().x, view.MiddleCircle->GetNode().Position().x, 1e-3);
  bar.ResetValuePos(1.0f);
  EXPECT_NEAR(view.Value->Position().x, view.RightCircle->GetNode().Position().x, 1e-3);
  bar.SetValueCount(0);
  EXPECT_EQ(view.ValueText->Text(), "");
  bar.SetValueCount(12);
  EXPECT_EQ(view.ValueText->Text(), "12");
}

// ---- calendar ------------------------------------------------------------------------------------

class CalendarTest : public WeeklyTest {
 protected:
  // The challenge started at this local time, its week's calendar built.
  void StartAt(int year, int month, int day, int hour = 10) {
    // The local time must be set before the challenge starts, since the week and its calendar are
    // taken from the current date. A second call within one test replaces the controller but keeps
    // the same view.
    SetLocal(year, month, day, hour, 0);
    StartChallenge();
    controller = std::make_unique<CalendarViewConroller>(view, Current(), tweens);
    controller->OnDayClick = [this](CalendarView::Day* d) { clicked.push_back(d); };
  }
  void BuildView() { WeeklyLayouts::BuildCalendarView(view, root, nullptr, 980); }
  WeekData& Week() { return *Current().Week(); }
  // Turns a day pointer into its position from Monday = 0 by pointer distance, so the pointer must
  // come from this view's Week; null becomes -1, the same value the view uses for no highlighted
  // day.
  int Index(const CalendarView::Day* d) const { return d ? static_cast<int>(d - view.Week.data()) : -1; }
  std::vector<bool> Selectable() const {
    std::vector<bool> out;
    for (const auto& d : view.Week) out.push_back(d.Button->Interactable());
    return out;
  }
  // The base fixture is set up first, then the view is built once per test. The controller is left
  // to StartAt, because it needs a started challenge.
  void SetUp() override {
    WeeklyTest::SetUp();
    BuildView();
  }

  engine::Node root;
  CalendarView view;
  engine::TweenManager tweens;
  std::unique_ptr<CalendarViewConroller> controller;
  std::vector<CalendarView::Day*> clicked;
};

TEST_F(CalendarTest, AWeekOverTheTurnOfTheYearSeenOnThursdayTheFirst) {
  StartAt(2026, 1, 1);  // Monday 29 December 2025 begins the week
  CalendarView::Day* high = controller->Initialize(false);
  EXPECT_EQ(Index(high), 3);
  const int numbers[7] = {29, 30, 31, 1, 2, 3, 4};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(view.Week[k].HeaderText->Text(), std::to_string(numbers[k]));
    // DayIndex runs on across the month's edge instead of restarting: 1 January is 1, so 31
    // December is 0 and Monday the 29th is -2. That keeps the days of the week in order even
    // though the printed numbers fall from 31 to 1.
    EXPECT_EQ(view.Week[k].DayIndex, k - 2);
    EXPECT_EQ(view.Week[k].HeaderWeekText->GetColor() == CalendarView::HIGH_COLOR_DAY_OF_WEEK, k == 3);
    EXPECT_EQ(view.Week[k].IsLaterThan(engine::DateTime::Now()), k > 3);
  }
  EXPECT_EQ(view.MonthText->Text(), "month_12_short") << "the month of the Monday";
}

// Today wins while it has an open level; once it is won whole, the search starts again from
// Monday. With today = 2 and days 0 and 2 won, the first open day is 1. A week won whole gives
// null from Initialize and -1 in the view.
TEST_F(CalendarTest, TheHighlightIsTodayOrTheFirstDayLeftOpen) {
  struct Case {
    const char* name;
    int today;                // days after Monday 9 March 2026
    std::vector<int> wonDays;
    int highlighted;
  };
  const Case cases[] = {
      {"Wednesday, nothing won", 2, {}, 2},
      {"today won, Monday open", 2, {2}, 0},
      {"today and Monday won", 2, {0, 2}, 1},
      {"all won", 2, {0, 1, 2, 3, 4, 5, 6}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view outlives the case, so the previous highlight is cleared before the next week is
    // built.
    view.HighlightedDay = -1;
    StartAt(2026, 3, 9 + c.today);
    for (int d : c.wonDays) WinDay(Week(), d);
    EXPECT_EQ(Index(controller->Initialize(false)), c.highlighted);
    EXPECT_EQ(view.HighlightedDay, c.highlighted);
    if (c.highlighted == -1) {
      // Handlers and marks are checked after UpdateView, so the presses below meet a fully updated
      // calendar. The earlier cases stop at Initialize, which reports no day, so clicked has to be
      // empty here.
      controller->UpdateView(false);
      for (const auto& d : view.Week) {
        d.Button->Press();
        for (const auto& l : d.Levels) EXPECT_FLOAT_EQ(l.Completed->LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(d.Check->GetColor().a, 0.0f);
      }
      EXPECT_TRUE(clicked.empty()) << "no day click does anything";
    }
  }
}

TEST_F(CalendarTest, DaysOpenUpToTomorrowThenOneAfterEachDayWonWhole) {
  StartAt(2026, 3, 11);  // Wednesday
  controller->Initialize(false);
  // Wednesday is index 2, so indexes 0 to 3 are open: the past days, today and tomorrow.
  EXPECT_EQ(Selectable(), (std::vector<bool>{true, true, true, true, false, false, false}));
  WinDay(Week(), 3);  // Thursday won whole: Friday opens
  controller->Initialize(false);
  EXPECT_EQ(Selectable(), (std::vector<bool>{true, true, true, true, true, false, false}));
  // Two of Friday's three slots are won; a partly won day must not open the one after it.
  Win(Week(), 4, 0);
  Win(Week(), 4, 1);  // Friday not whole: Saturday stays shut
  controller->Initialize(false);
  EXPECT_EQ(Selectable(), (std::vector<bool>{true, true, true, true, true, false, false}));
  // A tap on Thursday moves the highlight there and reports it.
  controller->UpdateView(false);
  // UpdateView reports the highlighted day through the same callback, so the list is emptied to
  // leave just the tap.
  clicked.clear();
  view.Week[3].Button->Press();
  EXPECT_EQ(view.HighlightedDay, 3);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(Index(clicked[0]), 3);
}

// The four marks are shown by scale, 1 for visible and 0 for hidden, and in each row exactly one
// is visible. The button is active only with the normal mark: an open level on the highlighted day
// that is not itself highlighted. The locked look is separate from the marks and needs a later day
// whose level is not in progress.
TEST_F(CalendarTest, MarksShowTheirStateAndTheLockedLookOnLaterDaysNotStarted) {
  StartAt(2026, 3, 11);  // Wednesday is highlighted
  Week().Slot(2, 1)->Completed = true;      // today: slot 0 open (highlighted), 1 won, 2 open
  Week().Slot(4, 0)->InProgress = true;     // Friday's first level was unlocked and started
  Week().Slot(0, 0)->Completed = true;      // Monday: one won
  controller->Initialize(false);
  controller->UpdateView(false);
  struct Case {
    int day, level;
    float high, normal, empty, completed;
    bool button, lockedLook;
  };
  const Case cases[] = {
      {2, 0, 1, 0, 0, 0, false, false},  // highlighted
      {2, 1, 0, 0, 0, 1, false, false},  // won on the highlighted day
      {2, 2, 0, 1, 0, 0, true, false},   // open, selectable
      {0, 0, 0, 0, 0, 1, false, false},  // won, another day
      {0, 1, 0, 0, 1, 0, false, false},  // open, another day
      {4, 0, 0, 0, 1, 0, false, false},  // a later day, started: the plain look
      {4, 1, 0, 0, 1, 0, false, true},   // a later day, not started: locked
      {3, 0, 0, 0, 1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.day) + "/" + std::to_string(c.level));
    const CalendarView::Level& l = view.Week[c.day].Levels[c.level];
    EXPECT_FLOAT_EQ(l.Highlighted->LocalScale().x, c.high);
    EXPECT_FLOAT_EQ(l.Normal->LocalScale().x, c.normal);
    EXPECT_FLOAT_EQ(l.Empty->LocalScale().x, c.empty);
    EXPECT_FLOAT_EQ(l.Completed->LocalScale().x, c.completed);
    EXPECT_EQ(l.ButtonActive(), c.button);
    EXPECT_EQ(l.LockedLook(), c.lockedLook);
  }
  // The highlighted day's header and the reported day.
  EXPECT_FLOAT_EQ(view.Week[2].HeaderBackground->GetColor().a, 1.0f);
  EXPECT_FLOAT_EQ(view.Week[1].HeaderBackground->GetColor().a, 0.0f);
  // No tap has happened yet: updating the view reports the highlighted day by itself.
  ASSERT_FALSE(clicked.empty());
  EXPECT_EQ(Index(clicked.back()), 2);
  EXPECT_EQ(view.Week[2].HighlightedLevel, Week().Get(2, 0).LevelID);
  // A tap on the open slot 2 moves the day's highlight there.
  view.Week[2].Levels[2].Button->Press();
  EXPECT_EQ(view.Week[2].HighlightedLevel, Week().Get(2, 2).LevelID);
}

TEST_F(CalendarTest, ALockedWeekHasNoHighlightAndNoHandlers) {
  StartAt(2026, 3, 15, 23);  // Sunday after 22:00
  ASSERT_TRUE(Current().Locked());
  // The locked flag is passed to both calls, and together they must leave the days without a
  // highlighted level and the buttons without effect. No level was won, so the empty mark is the
  // one that shows.
  controller->Initialize(true);
  controller->UpdateView(true);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(view.Week[k].HighlightedLevel, -1);
    for (const auto& l : view.Week[k].Levels) {
      EXPECT_FLOAT_EQ(l.Highlighted->LocalScale().x, 0.0f);
      EXPECT_FLOAT_EQ(l.Empty->LocalScale().x, 1.0f);
      EXPECT_FALSE(l.LockedLook()) << "no day of this week lies after Sunday";
    }
    view.Week[k].Button->Press();
    view.Week[k].Levels[0].Button->Press();
  }
  EXPECT_TRUE(clicked.empty());
}

TEST_F(CalendarTest, AfterAWinTheHighlightMovesToTheDaysNextOpenSlot) {
  StartAt(2026, 3, 11);
  controller->Initialize(false);
  controller->UpdateView(false);
  CalendarView::Day& today = view.Week[2];
  today.Levels[1].Button->Press();  // choose slot 1
  // Rebuilding keeps a chosen level as long as its slot is open. After it is won the search goes
  // forward first and then wraps: from slot 1 to 2, and from 2 back to 0.
  controller->Initialize(false);
  controller->UpdateView(false);
  EXPECT_EQ(today.HighlightedLevel, Week().Get(2, 1).LevelID) << "the choice stays";
  Win(Week(), 2, 1);
  controller->Initialize(false);
  EXPECT_EQ(today.HighlightedLevel, Week().Get(2, 2).LevelID) << "the next open slot after it";
  Win(Week(), 2, 2);
  controller->Initialize(false);
  EXPECT_EQ(today.HighlightedLevel, Week().Get(2, 0).LevelID) << "the first open slot before it";
}

TEST_F(CalendarTest, ACalendarLeftOpenOverTheEndOfTheMonthKnowsTodayFromTomorrow) {
  StartAt(2026, 3, 31, 23);  // Tuesday 31 March, late
  controller->Initialize(false);
  controller->UpdateView(false);
  EXPECT_TRUE(view.Week[2].Levels[0].LockedLook()) << "Wednesday 1 April is a later day";
  // Midnight turns the day number from 31 to 1, so comparing bare day numbers would put Tuesday
  // after Wednesday. Only UpdateView runs after the change, so it has to refresh the locked look
  // against the new date without Initialize.
  SetLocal(2026, 4, 1, 0, 30);  // past midnight, the calendar not rebuilt
  controller->UpdateView(false);
  const engine::DateTime now = engine::DateTime::Now();
  EXPECT_FALSE(view.Week[1].IsLaterThan(now)) << "yesterday";
  EXPECT_FALSE(view.Week[2].IsLaterThan(now)) << "today";
  EXPECT_TRUE(view.Week[3].IsLaterThan(now));
  EXPECT_FALSE(view.Week[2].Levels[0].LockedLook());
  EXPECT_TRUE(view.Week[3].Levels[0].LockedLook());
}

// ---- home button ---------------------------------------------------------------------------------

TEST(WeeklyHomeButtonText, TheRemainingTimeNamesHoursMinutesOrDays) {
  using T = WeeklyHomeButton::TimeText;
  // The largest unit present picks the key and the smaller ones are dropped without rounding: 5 h
  // 10 min is 5 hours and 6 days 23 h is 6 days. The key's ending also follows the number, as 1, 2
  // and 5 hours use three different keys. From a day upward the key is empty and just the number
  // of days remains.
  struct Case {
    TimeSpan span;
    T text;
  };
  const Case cases[] = {
      {TimeSpan::FromMinutes(5 * 60 + 10), {"timer_hours", 5}},
      {TimeSpan::FromHours(2), {"timer_hours_24", 2}},
      {TimeSpan::FromHours(1), {"timer_hour", 1}},
      {TimeSpan::FromMinutes(1), {"timer_min", 1}},
      {TimeSpan::FromMinutes(3), {"timer_mins_24", 3}},
      {TimeSpan::FromMinutes(59), {"timer_mins", 59}},
      {TimeSpan::FromSeconds(40), {"timer_less_min", 0}},
      {TimeSpan::FromHours(23) + TimeSpan::FromMinutes(59), {"timer_hours", 23}},
      {TimeSpan::FromDays(2), {"", 2}},
      {TimeSpan::FromDays(6) + TimeSpan::FromHours(23), {"", 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span.TotalMinutes());
    EXPECT_EQ(WeeklyHomeButton::TimeTextOf(c.span), c.text);
  }
  // Two days read as days, not as "less than a minute" (without a table the keys show).
  EXPECT_NE(WeeklyHomeButton::ConvertTimeSpanToText(std::nullopt, TimeSpan::FromDays(2)), "timer_less_min");
}

TEST_F(WeeklyTest, TheCompletedButtonCountsDownToThisOrTheNextWeeksStart) {
  struct Case {
    int hour;
    int targetDay;
  };
  // The week turns at 06:00 on Monday, local time. At 05:00 on the 16th the next turn is an hour
  // away, on the same day; at 07:00 it has passed, so the target is the 23rd.
  for (const Case& c : {Case{5, 16}, Case{7, 23}}) {
    SCOPED_TRACE(c.hour);
    SetLocal(2026, 3, 16, c.hour, 0);  // a Monday
    StartChallenge();
    const engine::DateTime target =
        WeeklyHomeButton::CompletedTarget(Current().StartTime(), engine::DateTime::Now());
    EXPECT_EQ(target, DateTime(2026, 3, c.targetDay, 6, 0, 0, 0, DateTimeKind::Local));
  }
}

}  // namespace
