/*
 * Keeps the tutorial step in memory and in PlayerPrefs, and on reaching the end stores the
 * completion time and sends the analytics event. Initialize has to run before the step is read, or
 * the step is 0 whatever was stored.
 */
#include "level/tutorial/TutorialManager.h"

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "remote/analytics/AnalyticsController.h"

void TutorialManager::Initialize() {
  _tutorialLevel = GetTutorialLevel();
}

void TutorialManager::TutorialLevel(int value) {
  _tutorialLevel = value;
  SetTutorialLevel(value);
  // Tests the value assigned above: with an end of 10, a step of 9 stops here and a step of 10
  // goes on.
  if (!TutorialCompleted()) return;
  DateTimeCompleted(engine::DateTime::Now());
  SendEventCompleted();
}

void TutorialManager::SetTutorialLevel(int value) {
  engine::PlayerPrefs::SetInt(TutorialLevelKey, value);
}

int TutorialManager::GetTutorialLevel() {
  return engine::PlayerPrefs::GetInt(TutorialLevelKey, 0);
}

engine::DateTime TutorialManager::DateTimeCompleted() const {
  return Tools::PlayerPrefsExtensions::GetDate(CompletedTimeKey);
}

void TutorialManager::DateTimeCompleted(engine::DateTime value) {
  Tools::PlayerPrefsExtensions::SetDate(CompletedTimeKey, value);
}

void TutorialManager::SendEventCompleted() {
  if (_analyticsController)
    _analyticsController->SendOnce(CompletedEvent, CompletedEvent,
                                   {sdk::AnalyticsValue(std::string("type")), sdk::AnalyticsValue(std::string("finished"))});
}
