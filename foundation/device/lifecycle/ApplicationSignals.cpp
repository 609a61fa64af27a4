/*
 * Turns the backend's pause and focus notifications into signals on the bus.
 */
#include "foundation/device/lifecycle/ApplicationSignals.h"

ApplicationPauseExecute::ApplicationPauseExecute(engine::AppLifecycle& lifecycle,
                                                 engine::SignalBus& signalBus)
    : _signalBus(signalBus) {
  // Declared before the subscriptions below, so that no notification can fire a signal the bus
  // does not know yet.
  _signalBus.Declare<ApplicationPause>();
  _signalBus.Declare<ApplicationUnpause>();
  _signalBus.Declare<ApplicationFocus>();
  _subscriptions += lifecycle.PauseChanged.Subscribe([this](bool paused) {
    if (paused) {
      _signalBus.Fire<ApplicationPause>();
    } else {
      _signalBus.Fire<ApplicationUnpause>();
    }
  });
  _subscriptions += lifecycle.FocusChanged.Subscribe(
      [this](bool hasFocus) { _signalBus.Fire(ApplicationFocus{hasFocus}); });
}
