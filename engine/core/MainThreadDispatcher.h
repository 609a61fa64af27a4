#pragma once
// A locked queue of actions that the main thread drains once per frame (at the start of the
// Services phase). Invoke may be called from any thread; actions run on the main thread in the
// order they were queued. Draining swaps two buffers, so a steady flow of actions reuses the same
// storage frame after frame; actions queued while a drain runs wait for the next drain.
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class MainThreadDispatcher {
 public:
  // The first dispatcher made becomes Instance() until it is destroyed.
  MainThreadDispatcher();
  ~MainThreadDispatcher();
  MainThreadDispatcher(const MainThreadDispatcher&) = delete;
  MainThreadDispatcher& operator=(const MainThreadDispatcher&) = delete;

  // Any thread. A null action is ignored. Returns false when the action was not queued (null, or
  // the dispatcher was disposed).
  bool Invoke(Action action);

  // Main thread: runs every action queued before the drain began. An action that throws is
  // reported (ReportException) and the rest still run. Returns how many actions ran.
  size_t Drain();
  void Tick() { Drain(); }

  // Refuses further actions and drops the waiting ones (at shutdown, after the services).
  void Dispose();

  size_t PendingCount() const;

  // Called on the invoking thread when an action lands in an empty queue, so that an idle window
  // wakes up for it. Set it before other threads start invoking.
  void SetWakeHandler(std::function<void()> handler);

  // The process-wide dispatcher that InvokeInMainThread uses; null when there is none.
  static MainThreadDispatcher* Instance() { return s_instance.load(std::memory_order_acquire); }
  // Queues on Instance() from any thread, safely against its destruction. False when none exists.
  static bool InvokeOnInstance(Action action);

 private:
  mutable std::mutex _mutex;
  std::vector<Action> _pending;  // guarded by _mutex
  std::vector<Action> _running;  // main thread only
  std::function<void()> _wake;   // guarded by _mutex
  bool _disposed = false;        // guarded by _mutex
  bool _draining = false;

  static std::atomic<MainThreadDispatcher*> s_instance;
  static std::atomic<int> s_instanceUsers;
};

}  // namespace engine
