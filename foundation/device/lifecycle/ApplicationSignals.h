#pragma once
// The application's life-cycle signals on the signal bus. Declared down here because services of
// every layer (status bar, analytics, the rules of a level) react to them.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SignalBus.h"

struct ApplicationPause {};
struct ApplicationUnpause {};
struct ApplicationFocus {
  bool hasFocus = true;
};
// Once per process, when start-up has finished and the menu-and-game scene is up: the launch
// screen is chosen then.
struct AppLaunchedSignal {};

// A level's touches wait while a window is open: the window manager fires TouchManagerPause when
// the first window opens over an empty stack and TouchManagerUnpause when the last one closes; the
// level controller counts them and pauses its touch tracker.
namespace Signals {
struct TouchManagerPause {};
struct TouchManagerUnpause {};
}  // namespace Signals

// Fires the signals above from the backend's life-cycle notifications (SDL's background and
// foreground events, window minimise and restore, focus changes), on the main thread.
class ApplicationPauseExecute {
 public:
  ApplicationPauseExecute(engine::AppLifecycle& lifecycle, engine::SignalBus& signalBus);

 private:
  engine::SignalBus& _signalBus;
  engine::SubscriptionBag _subscriptions;
};

// The other signals of the composition root, declared on its bus at start-up.
// The backend suite has become ready.
struct FirebaseInitializeSignal {};
// The push registration token of this device.
struct FirebaseOnTokenReceivedSignal {
  std::string Token;
};
// Invited friends have joined: the level end shows the invite reward popup.
struct ShowInviteRewardPopupSignal {
  int NewUsersCount = 0;
};
