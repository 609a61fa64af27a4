#include "level/tutorial/TutorialManager.h"

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"

int TutorialManager::TutorialLevel() const {
  return engine::PlayerPrefs::GetInt(TutorialLevelKey, 0);
}

engine::DateTime TutorialManager::DateTimeCompleted() const {
  return Tools::PlayerPrefsExtensions::GetDate(CompletedTimeKey);
}
