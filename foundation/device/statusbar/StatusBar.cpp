/*
 * Remembers the wanted state of the status bar in static fields and passes calls on to the current
 * adapter. Pausing hides the bar without touching that state, so returning can restore it.
 * StatusBarAndroid registers itself here, forwards to StatusBarPlugin and takes itself out when
 * destroyed.
 */
#include "foundation/device/statusbar/StatusBar.h"

#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/android/StatusBarPlugin.h"

void StatusBarWrapper::Initialize(Wrappers::IStatusBar* statusBar, engine::SignalBus& signalBus) {
  _statusBar = statusBar;
  _subscriptions.Clear();  // a second start must not hide and show the bar twice per pause
  _subscriptions += signalBus.Subscribe<ApplicationPause>([] { OnAppPause(); });
  _subscriptions += signalBus.Subscribe<ApplicationUnpause>([] { OnAppUnpause(); });
}

// The state is stored even without an adapter, so a later unpause can apply it.
void StatusBarWrapper::SetActive(bool active, StatusBarTheme theme) {
  _active = active;
  _theme = theme;
  if (_statusBar) _statusBar->SetActive(active, theme);
}

void StatusBarWrapper::SetTheme(StatusBarTheme theme) {
  if (_statusBar) _statusBar->SetTheme(theme);
}

int StatusBarWrapper::BarHeight() {
  return _statusBar ? _statusBar->BarHeight() : 0;
}

void StatusBarWrapper::OnAppPause() {
  // Calls the adapter directly: going through the wrapper's SetActive would store false, and the
  // bar would stay hidden on return.
  if (_statusBar) _statusBar->SetActive(false, _theme);
}

void StatusBarWrapper::OnAppUnpause() {
  if (_statusBar) _statusBar->SetActive(_active, _theme);
}

void StatusBarWrapper::Release(const Wrappers::IStatusBar* statusBar) {
  // The comparison keeps an old adapter that ends late from removing a newer one.
  if (_statusBar == statusBar) _statusBar = nullptr;
}

void StatusBarWrapper::Reset() {
  _statusBar = nullptr;
  _active = true;
  _theme = StatusBarTheme::Light;
  _subscriptions.Clear();
}

namespace Wrappers {

StatusBarAndroid::~StatusBarAndroid() {
  StatusBarWrapper::Release(this);
}

void StatusBarAndroid::Initialize() {
  _class = StatusBarPlugin::ClassName;
  StatusBarPlugin::InitializeActivity(AndroidTools::Activity());
  StatusBarWrapper::Initialize(this, _signalBus);
}

void StatusBarAndroid::SetActive(bool active, StatusBarTheme theme) {
  StatusBarPlugin::SetActive(active, static_cast<int>(theme));
}

void StatusBarAndroid::SetTheme(StatusBarTheme theme) {
  StatusBarPlugin::SetThemeStatusBar(static_cast<int>(theme));
}

int StatusBarAndroid::BarHeight() {
  return StatusBarPlugin::GetHeight();
}

void StatusBarAndroid::Log() {
  StatusBarPlugin::LogNow();
}

}  // namespace Wrappers
