#pragma once
// Starts the not-responding watchdog once per process and reports every detected hang: to the
// crash reporter and the log from the watchdog's own thread, and to analytics ("app_anr") through
// the main thread. Reports that arrive before analytics exists wait for it.
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "foundation/device/anr/AnrWatchDog.h"

namespace sdk {
class ICrashReporter;
}

class AnrCatcher {
 public:
  static constexpr const char* Catcher = "zendalo.device.AnrWatchDog";
  static constexpr int TimeoutMilliseconds = 5000;
  static constexpr const char* Message = "Detected Application Not Responding!";

  // Logs the flag and keeps it; with true, starts the watchdog unless one already runs.
  static void Activate(bool isEnable);
  static bool IsEnable() { return _isEnable.load(); }

  // The main frame loop's heartbeat: every frame, first thing in the Input phase.
  [[nodiscard]] static engine::Subscription AttachToFrameLoop(engine::FrameLoop& loop);
  static void Heartbeat();

  // Where a hang is reported. The crash sink is called on the watchdog's thread and must be
  // thread-safe; the analytics reporter runs on the main thread (set it there, once analytics exists).
  using CrashSink = std::function<void(const std::exception& handled)>;
  static void SetCrashSink(CrashSink sink);
  // The same over the crash reporter service (null: none), as a handled "ApplicationNotResponding".
  static void SetCrashReporter(sdk::ICrashReporter* reporter);
  static void SetAnalyticsReporter(std::function<void()> logAnr);
  // Main thread: hands the waiting analytics reports over (also run through the main-thread queue).
  static void DeliverPendingAnalytics();
  static int PendingAnalytics() { return _pendingAnalytics.load(); }

#ifdef ZENDALO_DEV_BUILD
  // Developer test: blocks the UI thread (on the desktop: the main thread) for 10 s.
  static void TestAnr();
#endif

  // The watchdog's report, as its listener (AndroidPluginCallback) runs it; public for tests.
  static void OnAppNotResponding();

  // Stops the watchdog and forgets every setting (tests, shut-down).
  static void Shutdown();
  // Tests: a watchdog of a short interval and a chosen waiter in place of the 5 s one.
  static void ActivateWith(int timeoutMilliseconds, AnrWatchDog::Waiter waiter = {});
  static AnrWatchDog* Watchdog();

 private:
  static inline std::atomic<bool> _isEnable{false};
  static inline std::atomic<int> _pendingAnalytics{0};
};

// The listener handed to the watchdog; the watchdog's own error text is not used.
class AndroidPluginCallback {
 public:
  void onAppNotResponding(const std::string& error);
};
