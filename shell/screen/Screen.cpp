/*
 * Turns multi-touch off and measures the screen at start, then keeps input in step with a count of
 * holds. The step from 0 to 1 adds one stopper to the back button and disables the event system;
 * the return to 0 undoes both. The event system and the touch source may be handed over late or
 * not at all, so each takes the remembered settings on arrival.
 */
#include "shell/screen/Screen.h"

#include "engine/device/DeviceProfile.h"
#include "engine/ui/EventSystem.h"
#include "foundation/device/statusbar/StatusBar.h"
#include "foundation/logging/DDebug.h"
#include "puzzle/input/TouchSource.h"
#include "shell/screen/BackButton.h"

namespace GlobalSettings {

void Screen::Initialize() {
  SetActiveMultitouch(false);
  // The device stands in for the platform's screen: its resolution and its safe area.
  const engine::DeviceProfile& device = engine::DeviceProfile::Current();
  _screenHeight = static_cast<float>(device.HeightPixels);
  _bottomOffset = static_cast<float>(device.SafeArea.Bottom);
  _topOffset = static_cast<float>(StatusBarWrapper::BarHeight());
}

void Screen::SetActiveMultitouch(bool active) {
  _multiTouch = active;
  if (_events) _events->SetMultiTouch(active);
  if (_touches) _touches->SetMultiTouch(active);
  DDebug::Log(std::string("[Screen] MultiTouch Enabled = ") + (active ? "True" : "False"));
}

void Screen::DisableInteractions() {
  if (_count == 0) {
    _backButton.Disable();
    SwitchInput(false);
  }
  ++_count;
}

void Screen::EnableInteractions(bool force) {
  // Two holds need two releases (2, 1, 0) before input returns. An unforced release at 0 leaves
  // the count alone, so it never goes negative.
  if (_count > 0 || force) _count = force ? 0 : _count - 1;
  if (_count == 0) {
    _backButton.Enable();
    SwitchInput(true);
  }
}

void Screen::SetEventSystem(engine::EventSystem* events) {
  _events = events;
  if (!_events) return;
  _events->SetMultiTouch(_multiTouch);
  _events->SetEnabled(_count <= 0);
}

void Screen::SetTouchSource(Touches::SdlTouchSource* touches) {
  _touches = touches;
  if (_touches) _touches->SetMultiTouch(_multiTouch);
}

void Screen::SwitchInput(bool enabled) {
  if (_events) _events->SetEnabled(enabled);
}

}  // namespace GlobalSettings
