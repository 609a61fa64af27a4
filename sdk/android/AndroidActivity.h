#pragma once
// The desktop stand-in for the game's Android activity: what the game reaches on Android through
// the platform bridge (system services, the UI thread, the maker's status-bar plugin) answered
// from the device profile and the desktop window. The app makes one at start-up, before the
// services start; it is the "current activity" while it lives. Main thread only.
#include <functional>
#include <string>

#include "engine/device/DeviceProfile.h"

struct SDL_Window;

class IAndroidVibrator;

class AndroidActivity {
 public:
  using Action = std::function<void()>;
  using UiThreadExecutor = std::function<void(Action)>;

  explicit AndroidActivity(engine::DeviceProfile profile);
  ~AndroidActivity();
  AndroidActivity(const AndroidActivity&) = delete;
  AndroidActivity& operator=(const AndroidActivity&) = delete;

  // The activity alive now (the first one made); null before start-up and after shut-down.
  static AndroidActivity* Current();

  const engine::DeviceProfile& Profile() const { return _profile; }

  // getWindow(): the desktop window, when there is one.
  SDL_Window* Window() const { return _window; }
  void SetWindow(SDL_Window* window) { _window = window; }

  // getSystemService("vibrator"): null when the device has none.
  IAndroidVibrator* Vibrator() const { return _vibrator; }
  void SetVibrator(IAndroidVibrator* vibrator) { _vibrator = vibrator; }
  // Whether android.os.VibrationEffect can be bound: from SDK level 26 unless told otherwise.
  bool HasVibrationEffectClass() const;
  void SetVibrationEffectClassMissing(bool missing) { _effectClassMissing = missing; }

  // runOnUiThread. On the desktop the thread that handles the window is the game's main thread,
  // so the app hands over its main-thread queue here; without one the action runs at once.
  void RunOnUiThread(Action action);
  void SetUiThreadExecutor(UiThreadExecutor executor) { _uiThread = std::move(executor); }

  // State of the status-bar plugin (com.corvanta.quillon.StatusBar) for this activity; the desktop
  // window may draw a bar of the profile's height from it.
  struct StatusBarState {
    bool Initialized = false;
    bool Visible = false;
    int Theme = 0;
    int LogCount = 0;
  };
  const StatusBarState& StatusBar() const { return _statusBar; }
  StatusBarState& MutableStatusBar() { return _statusBar; }

 private:
  engine::DeviceProfile _profile;
  SDL_Window* _window = nullptr;
  IAndroidVibrator* _vibrator = nullptr;
  bool _effectClassMissing = false;
  UiThreadExecutor _uiThread;
  StatusBarState _statusBar;
};
