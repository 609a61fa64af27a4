/*
 * Forwards static helper calls to whichever activity is current, looked up anew each time, and
 * caches only the SDK level. AWrapperAndroidBase instead uses a stored pointer, so
 * InitializeActivity must run before Initialize and again after the activity changes.
 */
#include "sdk/android/AndroidNativeHelper.h"

#include <cstring>

#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidActivity.h"
#include "sdk/android/StatusBarPlugin.h"

AndroidActivity* AndroidTools::Activity() {
  return AndroidActivity::Current();
}

// The activity is not cached as a pointer of our own: the app's activity object may end (tests
// make several), and a kept pointer would then dangle.
AndroidActivity* AndroidNativeHelper::Activity() {
  return AndroidActivity::Current();
}

SDL_Window* AndroidNativeHelper::Window() {
  AndroidActivity* activity = Activity();
  return activity ? activity->Window() : nullptr;
}

int AndroidNativeHelper::AndroidSDKInt() {
  // A level once read outlives its activity: after one with level 25, a new one with 33 still
  // reads as 25 until ResetCache.
  if (_currentSdk < 0) {
    if (AndroidActivity* activity = Activity()) _currentSdk = activity->Profile().SdkLevel;
  }
  return _currentSdk;
}

void AndroidNativeHelper::RunOnAndroidUiThread(std::function<void()> action) {
  AndroidActivity* activity = Activity();
  if (!activity) {
    DDebug::LogWarning("[Android] runOnUiThread without an activity: action dropped");
    return;
  }
  activity->RunOnUiThread(std::move(action));
}

void AndroidNativeHelper::ResetCache() {
  _currentSdk = -1;
}

void AWrapperAndroidBase::InitializeActivity() {
  _Activity = AndroidActivity::Current();
}

bool AWrapperAndroidBase::Initialize() {
  const char* name = ClassName();
  // The null test must precede strcmp. Only the status-bar plugin's name is accepted.
  if (!name || std::strcmp(name, StatusBarPlugin::ClassName) != 0 || !_Activity) return false;
  _class = name;
  StatusBarPlugin::InitializeActivity(_Activity);
  return true;
}
