#pragma once
// One thread that runs posted jobs one after another, in order: for outside-service layers whose
// completions arrive "on a worker thread" and whose requests may block (HTTP with long
// time-outs), so they never hold a thread of the game's pool.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class SerialWorker {
 public:
  SerialWorker();
  // Drops the jobs not yet started and waits for the running one.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Any thread. False once the worker is stopping (the job is dropped).
  bool Post(std::function<void()> job);
  // Jobs queued or running.
  size_t PendingCount() const;
  // Blocks until no job is queued or running, or the time has passed (tests and tools).
  bool WaitIdle(double seconds) const;

 private:
  void Run();

  mutable std::mutex _mutex;
  mutable std::condition_variable _changed;
  std::deque<std::function<void()>> _jobs;
  bool _busy = false;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace engine
