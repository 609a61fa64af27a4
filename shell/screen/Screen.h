#pragma once
// The app-wide interaction lock and the screen metrics. The lock is a nesting counter: the first
// holder switches the UI's event system and the back key off, the last release switches them on
// again; a forced release frees it from any count. The metrics (screen height, the bottom of the
// safe area, the status bar's height, all in pixels) are measured once, when the service starts,
// and kept for the process. Main thread only.
#include "engine/core/Lifetime.h"

class BackButton;
namespace engine {
class EventSystem;
}
namespace Touches {
class SdlTouchSource;
}

namespace GlobalSettings {

class Screen {
 public:
  explicit Screen(BackButton& backButton) : _backButton(backButton) {}
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // Multi-touch off, then the screen height, the safe area's bottom and the status bar's height.
  void Initialize();
  // Sets the multi-touch switch of the event system and of the board's touch source, and logs it.
  void SetActiveMultitouch(bool active);

  // Takes the lock.
  void DisableInteractions();
  // Releases one hold; `force` frees the lock whatever the count. A release while the lock is
  // already free still switches input on.
  void EnableInteractions(bool force = false);
  bool IsInteractable() const { return _count <= 0; }
  int LockCount() const { return _count; }

  // The event system the lock switches (the scene's, until the scene start-up exposes its own).
  // A system handed over while the lock is held is switched off at once; it takes the
  // multi-touch setting too.
  void SetEventSystem(engine::EventSystem* events);
  // The board's touch source: it follows the multi-touch switch.
  void SetTouchSource(Touches::SdlTouchSource* touches);

  // Holders that may outlive the service (a sequence's kill) check this first.
  engine::LifetimeHandle Handle() const { return _lifetime.Handle(); }

  static float ScreenHeight() { return _screenHeight; }
  static void SetScreenHeight(float value) { _screenHeight = value; }
  // The status bar's height in pixels (not the safe area's top).
  static float TopOffset() { return _topOffset; }
  static void SetTopOffset(float value) { _topOffset = value; }
  // The bottom edge of the safe area in pixels from the screen's bottom.
  static float BottomOffset() { return _bottomOffset; }
  static void SetBottomOffset(float value) { _bottomOffset = value; }
  // Nothing sets it: the game never runs on an iPad.
  static bool IsIpad() { return _isIpad; }

 private:
  void SwitchInput(bool enabled);

  BackButton& _backButton;
  engine::EventSystem* _events = nullptr;
  Touches::SdlTouchSource* _touches = nullptr;
  bool _multiTouch = true;
  int _count = 0;
  engine::Lifetime _lifetime;

  static inline float _screenHeight = 0;
  static inline float _topOffset = 0;
  static inline float _bottomOffset = 0;
  static inline bool _isIpad = false;
};

}  // namespace GlobalSettings
