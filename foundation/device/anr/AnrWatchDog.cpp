/*
 * Detects a hang by comparing a beat counter at the end of each interval with its value at the
 * previous check. Heartbeat only adds to the counter; the thread in Run does the waiting,
 * comparing and reporting, and Stop wakes it and joins it.
 */
#include "foundation/device/anr/AnrWatchDog.h"

// Zero or a negative timeout becomes 1 ms, so the interval is always positive.
AnrWatchDog::AnrWatchDog(int timeoutMilliseconds)
    : _timeout(timeoutMilliseconds > 0 ? timeoutMilliseconds : 1) {}

AnrWatchDog::~AnrWatchDog() {
  Stop();
}

void AnrWatchDog::SetAnrListener(Listener listener) {
  _listener = std::move(listener);
}

void AnrWatchDog::SetWaiter(Waiter waiter) {
  _waiter = std::move(waiter);
}

void AnrWatchDog::Start() {
  if (_thread.joinable()) return;
  {
    std::lock_guard lock(_mutex);
    // Cleared before the thread exists, so a watchdog can be started again after Stop.
    _stop = false;
  }
  // Counted here, not on the new thread: a beat right after Start must count as alive.
  const uint64_t startBeats = _beats.load(std::memory_order_relaxed);
  _thread = std::thread([this, startBeats] { Run(startBeats); });
}

void AnrWatchDog::Stop() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _stopSignal.notify_all();
  // Must not be reached from the listener, since a thread cannot join itself.
  if (_thread.joinable()) _thread.join();
}

bool AnrWatchDog::WaitRealTime(std::chrono::milliseconds interval) {
  std::unique_lock lock(_mutex);
  // The predicate ignores spurious wake-ups and also catches a stop set before the wait began.
  return !_stopSignal.wait_for(lock, interval, [this] { return _stop; });
}

void AnrWatchDog::Run(uint64_t lastBeats) {
  const std::chrono::milliseconds interval(_timeout);
  bool reported = false;
  for (;;) {
    const bool goOn = _waiter ? _waiter(interval) : WaitRealTime(interval);
    if (!goOn) return;
    {
      // A custom waiter may return true after Stop was called, so the flag is checked again.
      std::lock_guard lock(_mutex);
      if (_stop) return;
    }
    const uint64_t beats = _beats.load(std::memory_order_relaxed);
    // With counts 7, 7, 7, 8, 8 at successive checks, the second 7 reports, the third stays quiet,
    // 8 re-arms, and the second 8 reports again.
    if (beats != lastBeats) {
      lastBeats = beats;
      reported = false;  // the watched thread is alive again
    } else if (!reported) {
      reported = true;
      _reports.fetch_add(1);
      if (_listener) _listener();
    }
    // Counted last, so a check shows in ChecksDone only after its listener call has returned.
    _checks.fetch_add(1);
  }
}
