#pragma once
// The calendar of one challenge week: seven day columns, Monday first, each with a header (day of
// the month, weekday, background, check mark), a day button and three level marks. A mark shows
// one of four pictures (highlighted, normal, empty, completed) by scaling it to 1 and the others
// to 0; the normal and highlighted pictures have a plain look (child 0) and a locked look
// (child 1) for a later day's level not started yet.
//
// CalendarViewConroller fills a CalendarView from a WeekController: which day and level are
// highlighted, which days may be selected, and the chosen day, reported through OnDayClick.
// "Later day" compares the column's date with today's date, so a calendar left open over the end
// of a month still knows today from tomorrow.
#include <array>
#include <functional>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "progression/progress/LevelInfo.h"

class WeekController;

class CalendarView : public engine::Component {
 public:
  static constexpr engine::Color HIGH_COLOR_DAY_OF_WEEK{111 / 255.f, 115 / 255.f, 130 / 255.f, 1};
  static constexpr engine::Color NORMAL_COLOR_DAY_OF_WEEK{177 / 255.f, 182 / 255.f, 197 / 255.f, 1};
  static constexpr engine::Color HIGH_COLOR_DAY{1, 1, 1, 1};
  static constexpr engine::Color NORMAL_COLOR_DAY{111 / 255.f, 115 / 255.f, 130 / 255.f, 1};
  static constexpr float DURABILITY = 0.2f;

  class Level {
   public:
    engine::Button* Button = nullptr;
    engine::Node* Highlighted = nullptr;
    engine::Node* Normal = nullptr;
    engine::Node* Empty = nullptr;
    engine::Node* Completed = nullptr;
    engine::Label* StarCount = nullptr;
    std::function<void(Level&, const Progress::LevelInfo&)> OnClick;

    void Initialize();
    void ClearInteractions() { _click.Unsubscribe(); }
    void SetLevelInfo(const Progress::LevelInfo& levelInfo) { _levelInfo = levelInfo; }
    const Progress::LevelInfo& LevelInfo() const { return _levelInfo; }
    int32_t GetLevelID() const { return _levelInfo.LevelID; }
    bool GetLevelCompleted() const { return _levelInfo.Completed; }

    void SetButtonActive(bool active);
    bool ButtonActive() const;
    void SetActiveHighlight(bool active) { Show(Highlighted, active ? 1.f : 0.f); }
    void SetActiveNormal(bool active) { Show(Normal, active ? 1.f : 0.f); }
    void SetActiveEmpty(bool active) { Show(Empty, active ? 1.f : 0.f); }
    void SetActiveCompleted(bool active, bool big) { Show(Completed, !active ? 0.f : big ? 1.6f : 1.f); }
    void SetActiveLocked(bool active);
    bool LockedLook() const;

    engine::Tween SetActiveEmptyTween(engine::TweenManager& tweens, bool active);
    engine::Tween SetActiveHighlightTween(engine::TweenManager& tweens, bool active, bool fromAnotherDay);
    engine::Tween SetActiveCompletedTween(engine::TweenManager& tweens, bool active, bool big);
    engine::Tween SetActiveNormalTween(engine::TweenManager& tweens, bool active);

    void UpdateView(bool isHigh, int32_t highlightedLevel, bool bigStars, bool locked);
    engine::Tween UpdateViewTween(engine::TweenManager& tweens, bool active, int32_t highlightedIndex, bool bigStars,
                                  bool fromAnotherDay);

   private:
    static void Show(engine::Node* picture, float scale);
    void SetStarText();
    Progress::LevelInfo _levelInfo;
    engine::Subscription _click;
  };

  class Day {
   public:
    engine::Graphic* HeaderBackground = nullptr;
    engine::Label* HeaderText = nullptr;
    engine::Label* HeaderWeekText = nullptr;
    engine::Button* Button = nullptr;
    engine::Graphic* Check = nullptr;
    std::array<Level, 3> Levels;
    int32_t HighlightedLevel = -1;
    // Today's day of the month plus the days from today to this column (kept for what it shows;
    // the later-day checks compare Date).
    int DayIndex = 0;
    // The column's local date.
    engine::DateTime Date;

    void Initialize(int dayNumber, int dayIndex, engine::DateTime date, engine::DateTime today,
                    int32_t highlightedIndex);
    // The column's date lies after today's.
    bool IsLaterThan(engine::DateTime today) const { return Date.Date() > today.Date(); }
    Level* GetLevelByID(int32_t id);
    void ClearInteractions();
    void SetInteractable(bool interactable) {
      if (Button) Button->SetInteractable(interactable);
    }
    bool AllCompleted() const;
    void SetIsActive(bool isHigh, bool locked);
    engine::Tween SetIsActiveTween(engine::TweenManager& tweens, bool active, bool fromAnotherDay);
    void SetActiveDayNumber(bool active, bool checkActive);
    engine::Tween SetActiveDayNumberTween(engine::TweenManager& tweens, bool active, bool checkActive);

    engine::Subscription click;
  };

  std::array<Day, 7> Week;
  engine::Label* MonthText = nullptr;
  int HighlightedDay = -1;
};

class CalendarViewConroller {
 public:
  CalendarViewConroller(CalendarView& calendarView, WeekController& weekController, engine::TweenManager& tweens);
  ~CalendarViewConroller();
  CalendarViewConroller(const CalendarViewConroller&) = delete;
  CalendarViewConroller& operator=(const CalendarViewConroller&) = delete;

  // Rebuilds the days, the highlight and the handlers; the highlighted day, or null.
  CalendarView::Day* Initialize(bool locked);
  // Every mark from the week's records without animation; reports the highlighted day.
  void UpdateView(bool locked);
  static int GetDayIndex(engine::DateTime date, engine::DateTime today);
  void SetInteractions(bool isInteractable);

  std::function<void(CalendarView::Day*)> OnDayClick;

  WeekController& Week() const { return _weekController; }

 private:
  void DayClick(int k);
  void LevelClick(int k, CalendarView::Level& level);

  CalendarView& _view;
  WeekController& _weekController;
  engine::TweenManager& _tweens;
  engine::Lifetime _life;
};
