/*
 * Keeps one watchdog for the process and carries its reports across threads. The frame loop beats
 * through Heartbeat; when beats stop, the listener enters OnAppNotResponding on the watchdog's
 * thread, which calls the crash sink, logs, and adds to an atomic count that the main thread later
 * turns into analytics calls. The watchdog and the sink share one mutex, while the analytics
 * callback has no lock and relies on staying on the main thread.
 */
#include "foundation/device/anr/AnrCatcher.h"

#include <stdexcept>
#include <thread>

#include "engine/core/MainThreadDispatcher.h"
#include "foundation/logging/DDebug.h"
#include "sdk/android/AndroidNativeHelper.h"
#include "sdk/crash/CrashReporter.h"

namespace {

class NotRespondingError : public std::runtime_error {
 public:
  NotRespondingError() : std::runtime_error(AnrCatcher::Message) {}
};

// Everything the watchdog's thread reads is behind this lock.
std::mutex g_mutex;
std::unique_ptr<AnrWatchDog> g_anrPlugin;
AnrCatcher::CrashSink g_crashSink;
std::function<void()> g_analytics;  // main thread only

}  // namespace

void AnrCatcher::Activate(bool isEnable) {
  DDebug::LogFormat("ANR-WatchDog| IS_ENABLE {0}", isEnable);
  _isEnable = isEnable;
  // False only changes the flag: a watchdog already running goes on until Shutdown.
  if (!isEnable) return;
  ActivateWith(TimeoutMilliseconds);
}

// The lock covers the check, the set-up and the start, so two callers cannot both create a
// watchdog. When one exists, the new timeout and waiter are ignored.
void AnrCatcher::ActivateWith(int timeoutMilliseconds, AnrWatchDog::Waiter waiter) {
  {
    std::lock_guard lock(g_mutex);
    if (g_anrPlugin) return;  // one watchdog per process
    g_anrPlugin = std::make_unique<AnrWatchDog>(timeoutMilliseconds);
    std::string text = "Application Not Responding for at least ";
    text.append(std::to_string(timeoutMilliseconds)).append(" ms.");
    // The listener and the waiter are set before Start because the new thread reads them without a
    // lock.
    g_anrPlugin->SetAnrListener(
        [callback = AndroidPluginCallback{}, text]() mutable { callback.onAppNotResponding(text); });
    if (waiter) g_anrPlugin->SetWaiter(std::move(waiter));
    g_anrPlugin->Start();
  }
  DDebug::Log("ANR-WatchDog| StartWatch");
}

// The pointer is null before activation and dangles after Shutdown, which destroys the watchdog.
AnrWatchDog* AnrCatcher::Watchdog() {
  std::lock_guard lock(g_mutex);
  return g_anrPlugin.get();
}

engine::Subscription AnrCatcher::AttachToFrameLoop(engine::FrameLoop& loop) {
  return loop.AddPhaseHandler(
      engine::FramePhase::Input, [](const engine::FrameClock&) { Heartbeat(); }, -1000);
}

void AnrCatcher::Heartbeat() {
  std::lock_guard lock(g_mutex);
  if (g_anrPlugin) g_anrPlugin->Heartbeat();
}

void AnrCatcher::SetCrashSink(CrashSink sink) {
  std::lock_guard lock(g_mutex);
  g_crashSink = std::move(sink);
}

void AnrCatcher::SetCrashReporter(sdk::ICrashReporter* reporter) {
  if (!reporter) {
    SetCrashSink(nullptr);
    return;
  }
  // The sink keeps the raw pointer, so the reporter must stay alive while it is set.
  SetCrashSink([reporter](const std::exception& handled) {
    reporter->RecordException("ApplicationNotResponding", handled.what());
  });
}

void AnrCatcher::SetAnalyticsReporter(std::function<void()> logAnr) {
  g_analytics = std::move(logAnr);
  DeliverPendingAnalytics();
}

void AnrCatcher::DeliverPendingAnalytics() {
  if (!g_analytics) return;  // kept until analytics exists
  // The exchange takes the whole count at once, so a hang reported during the loop is not lost.
  // With 3 waiting, the callback runs three times; one added meanwhile leaves the count at 1 for
  // the next delivery.
  for (int n = _pendingAnalytics.exchange(0); n > 0; --n) g_analytics();
}

void AnrCatcher::OnAppNotResponding() {
  const NotRespondingError error;
  CrashSink sink;
  {
    std::lock_guard lock(g_mutex);
    // The sink is copied and then called outside the lock: Heartbeat takes the same lock, so a
    // slow reporter would otherwise stall the main thread.
    sink = g_crashSink;
  }
  if (sink) {
    try {
      sink(error);
    } catch (...) {
      // The reporter failing must not end the watchdog.
    }
  }
  DDebug::LogException(error);
  // Analytics belongs to the main thread; a hung main thread picks this up when it recovers.
  _pendingAnalytics.fetch_add(1);
  // Queued after the count goes up, so the delivery finds this report. If an earlier delivery has
  // already taken it, this one finds 0 and does nothing.
  engine::MainThreadDispatcher::InvokeOnInstance([] { DeliverPendingAnalytics(); });
}

#ifdef ZENDALO_DEV_BUILD
void AnrCatcher::TestAnr() {
  // Twice the default 5000 ms timeout, so a whole interval without a beat fits in wherever the
  // block begins.
  static constexpr int kBlockMilliseconds = 10000;
  DDebug::LogFormat("ANR-WatchDog| Start Test ANR timeout {0} ms", kBlockMilliseconds);
  AndroidNativeHelper::RunOnAndroidUiThread(
      [] { std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMilliseconds)); });
}
#endif

void AnrCatcher::Shutdown() {
  std::unique_ptr<AnrWatchDog> watchdog;
  {
    std::lock_guard lock(g_mutex);
    // Moving it out leaves the slot empty, so heartbeats during the join find no watchdog and
    // return.
    watchdog = std::move(g_anrPlugin);
    g_crashSink = nullptr;
  }
  watchdog.reset();  // joins outside the lock: the listener may be waiting for it
  g_analytics = nullptr;
  _pendingAnalytics = 0;
  _isEnable = false;
}

void AndroidPluginCallback::onAppNotResponding(const std::string&) {
  AnrCatcher::OnAppNotResponding();
}
