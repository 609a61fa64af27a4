/*
 * Runs posted jobs one at a time on a single thread, in posting order. Post fills the queue and
 * Run empties it, releasing the mutex while a job executes so that posting never waits for the
 * job. One condition variable wakes both the worker and WaitIdle callers, hence notify_all.
 */
#include "engine/core/SerialWorker.h"

#include <chrono>

#include "engine/core/ExceptionReport.h"

namespace engine {

SerialWorker::SerialWorker() : _thread([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    _jobs.clear();
  }
  _changed.notify_all();
  _thread.join();
}

bool SerialWorker::Post(std::function<void()> job) {
  if (!job) return false;
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return false;
    _jobs.push_back(std::move(job));
  }
  _changed.notify_all();
  return true;
}

size_t SerialWorker::PendingCount() const {
  std::lock_guard lock(_mutex);
  // The running job has already left the queue, so _busy counts it: two queued and one running
  // give 3.
  return _jobs.size() + (_busy ? 1 : 0);
}

bool SerialWorker::WaitIdle(double seconds) const {
  std::unique_lock lock(_mutex);
  return _changed.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return _jobs.empty() && !_busy; });
}

void SerialWorker::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _changed.wait(lock, [&] { return _stopping || !_jobs.empty(); });
    if (_stopping) return;
    std::function<void()> job = std::move(_jobs.front());
    _jobs.pop_front();
    _busy = true;
    lock.unlock();
    try {
      job();
    } catch (...) {
      // An exception escaping the thread would terminate the process; caught here, it costs only
      // its own job.
      ReportException(std::current_exception());
    }
    job = nullptr;  // captures die before the worker reports idle
    lock.lock();
    _busy = false;
    _changed.notify_all();
  }
}

}  // namespace engine
