#pragma once
// Whether the device is online, read live at every call, and one notice when it comes online
// after the game started offline. The first use of the checker looks once: offline then starts a
// watch on the main thread that checks again every 5 s and, once online, raises
// OnInternetConnected and ends. The watch runs at most once per run; going offline later starts
// nothing (features read IsConnected when they act).
//
// Configure before the first use (the composition root); without a connectivity source the
// checker answers online. Main thread only.
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "sdk/connectivity/IConnectivity.h"

namespace CorvantaPurchasing {

class NetworkConnectionChecker {
 public:
  static constexpr double WatchIntervalSeconds = 5.0;

  static void Configure(sdk::IConnectivity* connectivity, engine::RoutineHost* host);
  static bool IsConnected();
  // Raised once, on the main thread, when the device comes online after an offline first use.
  static engine::Event<>& OnInternetConnected();
  // Whether the watch is running (tests and the developer log).
  static bool IsWatching();
  // Forgets the first use, the watch, the listeners and the sources (shutdown; tests).
  static void Reset();

 private:
  static void EnsureStarted();
  static engine::Routine Watch();

  static inline sdk::IConnectivity* _connectivity = nullptr;
  static inline engine::RoutineHost* _host = nullptr;
  static inline bool _started = false;
  static inline engine::RoutineHandle _watch;
};

}  // namespace CorvantaPurchasing

using CorvantaPurchasing::NetworkConnectionChecker;
