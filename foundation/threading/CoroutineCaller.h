#pragma once
// The frame-driven twin of AsyncCaller: an ordered queue of groups of routines run on a host.
// Each group waits one frame, then starts all its routines in the same frame (side by side) and
// ends when the last of them has ended; then the next group's one-frame pause begins. Used by the
// server data cache, the remote file loader, icon loads and the screen capture. Main thread only.
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"

class CoroutineCaller {
 public:
  struct Call {
    std::vector<engine::Routine> Actions;
    int CountActive = 0;
  };

  CoroutineCaller(engine::RoutineHost& coroutineInvoker, bool autoCall);
  ~CoroutineCaller();
  CoroutineCaller(const CoroutineCaller&) = delete;
  CoroutineCaller& operator=(const CoroutineCaller&) = delete;

  // Queues a new group holding only this routine. A null routine changes nothing.
  CoroutineCaller& Append(engine::Routine asyncAction);
  // Adds the routine to the waiting group, else does what Append does.
  CoroutineCaller& Join(engine::Routine asyncAction);
  void ClearQueue();
  // The runner routine; with AutoCall off the owner starts it on the host itself.
  engine::Routine StartCall();

  const bool AutoCall;
  bool IsActive() const { return _active; }
  size_t QueuedGroupCount() const { return _queueCalls.size(); }

 private:
  // The wrapper of one group member: runs it, then counts the group down. A member that ends
  // with an error (reported by the host) or is stopped still counts down, so the queue never
  // stalls behind it.
  static engine::Routine DoParallel(engine::Routine coroutine, std::shared_ptr<Call> call);
  void StartRunner();

  engine::RoutineHost& _coroutineInvoker;
  std::deque<std::shared_ptr<Call>> _queueCalls;
  Call* _lastCall = nullptr;
  bool _active = false;
  std::vector<engine::RoutineHandle> _runners;
};
