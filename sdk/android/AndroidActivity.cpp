/*
 * Registers the first activity as the current one and answers bridge calls for it. Another
 * activity made meanwhile is not registered, even after the first ends.
 */
#include "sdk/android/AndroidActivity.h"

namespace {
AndroidActivity* g_current = nullptr;
}

AndroidActivity::AndroidActivity(engine::DeviceProfile profile) : _profile(std::move(profile)) {
  if (!g_current) g_current = this;
}

AndroidActivity::~AndroidActivity() {
  // Ending an unregistered activity must leave Current() unchanged.
  if (g_current == this) g_current = nullptr;
}

AndroidActivity* AndroidActivity::Current() {
  return g_current;
}

bool AndroidActivity::HasVibrationEffectClass() const {
  return _profile.SdkLevel >= 26 && !_effectClassMissing;
}

void AndroidActivity::RunOnUiThread(Action action) {
  if (!action) return;
  if (_uiThread) {
    _uiThread(std::move(action));
  } else {
    action();
  }
}
