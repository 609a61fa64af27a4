/*
 * Keeps the flags in static state, so a value set by one caller is seen by the others at once;
 * only the developer flag is written to the prefs. The setters change the flag before they raise
 * its event, so a listener that reads it gets the new value.
 */
#include "shell/settings/DevManager.h"

#include "engine/prefs/PrefsStore.h"

void DevManager::Initialize() {
  _isDev = _switchesAllowed && engine::PlayerPrefs::GetInt(IS_DEV_PREFS_KEY, 0) == 1;
}

void DevManager::SetDev(bool isActive) {
  if (!_switchesAllowed || isActive == _isDev) return;
  _isDev = isActive;
  engine::PlayerPrefs::SetInt(IS_DEV_PREFS_KEY, isActive ? 1 : 0);
  OnDevChanged.Invoke(_isDev);
}

void DevManager::SetChaptersUnlock(bool isActive) {
  if (isActive == _isChapterUnlocked) return;
  _isChapterUnlocked = isActive;
  OnChapterUnlockedChanged.Invoke(_isChapterUnlocked);
}

void DevManager::ResetStatics() {
  _isDev = false;
  _isChapterUnlocked = false;
  _isRandomLevelOnly = false;
  OnDevChanged.Clear();
  OnChapterUnlockedChanged.Clear();
#if defined(ZENDALO_DEV_BUILD)
  _switchesAllowed = true;
#else
  _switchesAllowed = false;
#endif
}
