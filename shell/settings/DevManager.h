#pragma once
// The developer flags. IsDev (stored under "is_dev_activated" as 1 or 0) points server data at
// the test database and shows the settings window's developer panel; the chapter-unlock and
// random-level flags live until the process ends. Developer mode exists only in builds with
// developer switches: in the shipped build the stored value is ignored and SetDev does nothing,
// so no hidden gesture can reach the test database, the crash triggers or the custom level.
#include "engine/core/Event.h"

class DevManager {
 public:
  static constexpr const char* IS_DEV_PREFS_KEY = "is_dev_activated";

  static bool IsDev() { return _isDev; }
  static bool IsChapterUnlocked() { return _isChapterUnlocked; }
  static bool IsRandomLevelOnly() { return _isRandomLevelOnly; }
  static inline engine::Event<bool> OnDevChanged;
  static inline engine::Event<bool> OnChapterUnlockedChanged;

  // Whether this build has developer switches (the release and test presets do, the ship preset
  // does not); tests may change it.
  static bool SwitchesAllowed() { return _switchesAllowed; }
  static void SetSwitchesAllowed(bool allowed) { _switchesAllowed = allowed; }

  // IsDev from the stored value (false without developer switches).
  void Initialize();
  // A change is stored and raises OnDevChanged; the same value does nothing, and so does any
  // value without developer switches.
  static void SetDev(bool isActive);
  // A change raises OnChapterUnlockedChanged; not stored.
  static void SetChaptersUnlock(bool isActive);
  static void SetRandomOnlyLevel(bool isActive) { _isRandomLevelOnly = isActive; }

  // The flags back to their start values and no listeners (tests).
  static void ResetStatics();

 private:
#if defined(ZENDALO_DEV_BUILD)
  static inline bool _switchesAllowed = true;
#else
  static inline bool _switchesAllowed = false;
#endif
  static inline bool _isDev = false;
  static inline bool _isChapterUnlocked = false;
  static inline bool _isRandomLevelOnly = false;
};
