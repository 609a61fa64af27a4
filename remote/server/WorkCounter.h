#pragma once
// Counts work handed to worker threads, so that a test or a tool can wait until it has ended.
// Shared by the work itself, so a job that outlives its owner still counts down safely.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Server {

class WorkCounter {
 public:
  void Begin() {
    std::lock_guard lock(_mutex);
    ++_inFlight;
  }
  void End() {
    {
      std::lock_guard lock(_mutex);
      --_inFlight;
    }
    _idle.notify_all();
  }
  // False when work was still running after the timeout.
  bool WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return _inFlight == 0; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _idle;
  int _inFlight = 0;
};

}  // namespace Server
