/*
 * Fills the home screen's weekly button in one of two looks, chosen by Refresh. SetLevels shows
 * today's progress out of three, while SetCompleted shows a countdown for a week that is locked or
 * fully won. The countdown runs from CompletedTarget through ConvertTimeSpanToText to the label.
 * Both looks set the shared parts to absolute values, so Refresh can be repeated and can switch
 * between them.
 */
#include "progression/weekly_views/WeeklyHomeButton.h"

#include "engine/core/CompositeFormat.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly/WeekData.h"

using namespace engine;
using Localization::LocalizationManager;
using Localization::LocalizationText;
using Localization::Rule;

namespace {

// Picks the plural form of a translation key: 1 gives no suffix, 2 to 4 give "s_24", and the rest,
// 0 included, give "s".
std::string Suffix(int n) { return n == 1 ? "" : (n >= 2 && n <= 4) ? "s_24" : "s"; }

void MoveY(Graphic* g, float y) {
  if (!g) return;
  Vector3 p = g->GetNode().LocalPosition();
  p.y = y;
  g->GetNode().SetLocalPosition(p);
}

void SetActive(Node* node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

WeeklyHomeButton::TimeText WeeklyHomeButton::TimeTextOf(TimeSpan timeSpan) {
  // The next week can be up to seven days away: whole days must show.
  if (timeSpan.Days() >= 1) return {"", timeSpan.Days()};
  const int h = timeSpan.Hours();
  const int m = timeSpan.Minutes();
  // Only the largest unit is kept: 3 h 40 min gives "timer_hours_24" with 3, and the minutes are
  // dropped.
  if (h > 0) return {"timer_hour" + Suffix(h), h};
  // Zero and negative spans end up here too, so the countdown never shows a negative number.
  if (m <= 0) return {"timer_less_min", 0};
  return {"timer_min" + Suffix(m), m};
}

std::string WeeklyHomeButton::ConvertTimeSpanToText(const std::optional<std::string>& prefix, TimeSpan timeSpan) {
  const TimeText t = TimeTextOf(timeSpan);
  // An empty key marks a span of a day or more, which is handed whole to the general converter.
  const std::string text = t.key.empty() ? Localization::TimeSpanExtensions::ConvertToText(timeSpan)
                                         : Format(LocalizationManager::TranslateKey(t.key), t.count);
  if (prefix) return Format(LocalizationManager::TranslateKey(*prefix), text);
  return text;
}

DateTime WeeklyHomeButton::CompletedTarget(DateTime weekStart, DateTime now) {
  // Before its start a week counts down to that start, afterwards to the start of the next. Two
  // days in, five days remain; at the exact start, the full seven.
  return now >= weekStart ? weekStart.AddDays(7) : weekStart;
}

void WeeklyHomeButton::SetLeftIcon(Image* image, const Sprite* sprite) {
  if (!image) return;
  // The pictures are emoji at the atlas's cell size: the layout's size is kept (aspect kept).
  image->SetSprite(sprite);
  image->SetPreserveAspect(true);
}

// With one level won the bar fills to a third, the count reads "1/3" and the text announces two
// left. From three on, the done look replaces it.
void WeeklyHomeButton::SetLevels(int levels) {
  if (_parts.progress) _parts.progress->SetFillAmount(static_cast<float>(levels) / 3.0f);
  if (_parts.levels) _parts.levels->SetText(std::to_string(levels) + "/3");
  MoveY(_parts.check, 40);
  const bool done = levels >= 3;
  if (_parts.check) _parts.check->SetColor(done ? _parts.high : _parts.simple);
  SetActive(_parts.icon, !done);
  SetActive(_parts.transactionIcon, done);
  if (_parts.left) {
    LocalizationText::Remove(_parts.left);
    _parts.left->SetUpperCase(true);
    _parts.left->SetText(done ? LocalizationManager::TranslateKey("timer_done")
                              : Format(LocalizationManager::TranslateKey("levels_left_today"), 3 - levels));
  }
  SetLeftIcon(_parts.leftIcon, done ? _parts.leftSpriteDone : _parts.leftSprite);
  if (_parts.date) {
    const DateTime today = DateTime::Now();
    _parts.date->SetText(LocalizationManager::TranslateKey(Format("month_{0}", today.Month())) +
                         Format(" {0}", today.Day()));
  }
}

void WeeklyHomeButton::SetCompleted() {
  SetActive(_parts.transactionIcon, true);
  SetActive(_parts.icon, false);
  if (_parts.progress) _parts.progress->SetFillAmount(1);
  if (_parts.levels) _parts.levels->SetText("");
  if (_parts.check) _parts.check->SetColor(_parts.high);
  // The check mark sits at 20 here and at 40 in SetLevels.
  MoveY(_parts.check, 20);
  SetLeftIcon(_parts.leftIcon, _parts.leftSprite);
  if (_parts.date) _parts.date->SetText(LocalizationManager::TranslateKey("challenge_button_completed") + "!");
  WeekController* week = _challengeController ? _challengeController->GetWeekController() : nullptr;
  // Without a week controller there is no start time to count from, and the label keeps its
  // earlier text.
  if (_parts.left && week) {
    const DateTime now = DateTime::Now();
    const DateTime target = CompletedTarget(week->StartTime(), now);
    _parts.left->SetUpperCase(false);
    _parts.left->SetText(ConvertTimeSpanToText(std::string("hours_challenge_left"), target - now));
  }
}

void WeeklyHomeButton::Refresh() {
  WeekController* week = _challengeController ? _challengeController->GetWeekController() : nullptr;
  // With no week loaded the button keeps its present look.
  if (!week) return;
  const bool wonWhole = week->Week() && week->Week()->FullCompleted();
  if (week->Locked() || wonWhole)
    SetCompleted();
  else
    SetLevels(week->TodayCompletedLevelsCount());
}

void WeeklyHomeButton::Start() {
  if (_parts.button && !_click.IsActive())
    _click = _parts.button->OnClick.Subscribe([this] {
      // The handler is looked up at click time, so it may be set or replaced after Start.
      if (_onClick) _onClick();
    });
}

void WeeklyHomeButton::OnDestroy() {
  // The subscription's callback captures this object, so it has to go before the button view does.
  _click.Unsubscribe();
  if (_parts.left) LocalizationText::Remove(_parts.left);
  if (_parts.date) LocalizationText::Remove(_parts.date);
}
