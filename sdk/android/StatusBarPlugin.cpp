/*
 * Writes status-bar state into the activity given to InitializeActivity and reads the bar height
 * from that activity's device profile. The other methods reach the one static pointer through
 * Activity(), so before that call, or once another activity is current, the setters and LogNow do
 * nothing and GetHeight gives 0.
 */
#include "sdk/android/StatusBarPlugin.h"

#include <string>

#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidActivity.h"

void StatusBarPlugin::InitializeActivity(AndroidActivity* activity) {
  _activity = activity;
  if (activity) activity->MutableStatusBar().Initialized = true;
}

// Only the addresses are compared here, so nothing is read through a kept pointer whose activity
// is no longer current.
AndroidActivity* StatusBarPlugin::Activity() {
  // Only while that activity is still the current one.
  return _activity && _activity == AndroidActivity::Current() ? _activity : nullptr;
}

void StatusBarPlugin::SetActive(bool active, int theme) {
  if (AndroidActivity* activity = Activity()) {
    activity->MutableStatusBar().Visible = active;
    activity->MutableStatusBar().Theme = theme;
  }
}

void StatusBarPlugin::SetThemeStatusBar(int theme) {
  if (AndroidActivity* activity = Activity()) activity->MutableStatusBar().Theme = theme;
}

int StatusBarPlugin::GetHeight() {
  AndroidActivity* activity = Activity();
  return activity ? activity->Profile().StatusBarHeight : 0;
}

void StatusBarPlugin::LogNow() {
  AndroidActivity* activity = Activity();
  if (!activity) return;
  AndroidActivity::StatusBarState& state = activity->MutableStatusBar();
  ++state.LogCount;
  DDebug::Log([&] {
    return std::string("[StatusBar] visible=") + (state.Visible ? "true" : "false") +
           " theme=" + std::to_string(state.Theme) +
           " height=" + std::to_string(activity->Profile().StatusBarHeight);
  });
}
