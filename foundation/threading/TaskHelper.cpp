/*
 * Turns delays into real-time waits on the routine's host, with a cancellation test attached.
 */
#include "foundation/threading/TaskHelper.h"

#include <cmath>

void TaskHelper::DelayAwaiter::await_suspend(engine::Routine::Handle h) {
  _suspended = true;
  engine::RoutineWait wait;
  wait.kind = engine::RoutineWait::Kind::RealTime;
  wait.seconds = static_cast<double>(_milliseconds) / 1000.0;
  wait.test = &DelayAwaiter::Cancelled;
  wait.context = this;
  h.promise().host->Suspend(h.promise().slot, wait);
}

bool TaskHelper::DelayAwaiter::Cancelled(void* self) {
  auto* awaiter = static_cast<DelayAwaiter*>(self);
  // Remembered so that await_resume can tell a cancel during the wait from one that came after the
  // time ran out.
  awaiter->_cancelled = awaiter->_token.IsCancellationRequested();
  return awaiter->_cancelled;
}

TaskHelper::DelayAwaiter TaskHelper::WaitTick() {
  // Rates above 1000 divide to 0 ms, which does not suspend at all.
  const int rate = s_targetFrameRate > 0 ? s_targetFrameRate : 60;
  return DelayAwaiter(1000 / rate, CancellationToken());
}

TaskHelper::DelayAwaiter TaskHelper::WaitTime(double seconds) {
  return WaitTime(seconds, CancellationToken());
}

TaskHelper::DelayAwaiter TaskHelper::WaitTime(double seconds, CancellationToken cancellationToken) {
  // Written as a negation so that NaN also ends at once.
  if (!(seconds > 0)) return DelayAwaiter(0, std::move(cancellationToken));
  const double ms = std::trunc(seconds * 1000.0);
  // The cap keeps huge or infinite values within int64_t, where the cast would otherwise be
  // undefined.
  const int64_t whole = ms > 9.0e15 ? static_cast<int64_t>(9.0e15) : static_cast<int64_t>(ms);
  return DelayAwaiter(whole, std::move(cancellationToken));
}
