#pragma once
// Small static helpers over the current activity, as the game calls them on Android. Values are
// read on first use and kept for the process.
#include <functional>

struct SDL_Window;
class AndroidActivity;

class AndroidTools {
 public:
  // The current activity; null before the app made one.
  static AndroidActivity* Activity();
};

class AndroidNativeHelper {
 public:
  static constexpr const char* RUN_ON_UI_THREAD = "runOnUiThread";

  static AndroidActivity* Activity();
  static SDL_Window* Window();
  // android.os.Build.VERSION.SDK_INT from the device profile; -1 until read, and while there is no
  // activity to read it from (the next call tries again).
  static int AndroidSDKInt();
  // Runs the action on the activity's UI thread (on the desktop: the game's main thread, queued).
  // Without an activity the action is dropped with a warning.
  static void RunOnAndroidUiThread(std::function<void()> action);

  // Forgets the values read so far (tests, and a new activity).
  static void ResetCache();

 private:
  static inline int _currentSdk = -1;
};

// Common base of a wrapper over one plugin class of the maker: the class is found by its name
// and told the activity. Nothing in the game derives from it yet.
class AWrapperAndroidBase {
 public:
  virtual ~AWrapperAndroidBase() = default;
  static void InitializeActivity();
  virtual const char* ClassName() const = 0;
  // Binds the class and calls its InitializeActivity with the cached activity; false when the
  // class is not one the desktop bridge provides or there is no activity.
  virtual bool Initialize();

 protected:
  static inline AndroidActivity* _Activity = nullptr;
  const char* _class = nullptr;
};
