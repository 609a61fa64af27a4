#pragma once
// An ordered queue of steps: each step is either one main-thread action or a group of actions run
// together on pool threads. Groups run strictly one after another in the order queued, each after
// its own pause of at least 10 ms (on the frame clock), so an owner can queue a step and join more
// actions to it in the same frame. Used for level saves (worker, main, worker, main), the hint
// search and the writing of downloaded files. Main thread only, except the worker actions.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/ThreadPool.h"

class AsyncCaller {
 public:
  struct Call {
    bool MainThread = false;
    uint64_t Owner = 0;  // 0: nobody in particular
    std::vector<std::function<void()>> actions;
  };

  static constexpr double PauseSeconds = 0.010;

  // Runs its steps on the application's runtime (its routine host and thread pool).
  explicit AsyncCaller(bool autoCall);
  AsyncCaller(bool autoCall, engine::RoutineHost& host, engine::ThreadPool& pool);
  ~AsyncCaller();
  AsyncCaller(const AsyncCaller&) = delete;
  AsyncCaller& operator=(const AsyncCaller&) = delete;

  // Queues a new group holding only this action. A null action changes nothing.
  AsyncCaller& Append(std::function<void()> asyncAction, bool mainThread);
  // The same for a group that belongs to `owner` (a tag from NewOwnerTag), so that the owner can
  // drop its own waiting groups without touching those of others sharing the queue.
  AsyncCaller& Append(std::function<void()> asyncAction, bool mainThread, uint64_t owner);
  static uint64_t NewOwnerTag();
  // Adds a worker action to the waiting worker group queued last, else does what Append does.
  AsyncCaller& Join(std::function<void()> asyncAction, bool mainThread);
  // Drops every waiting group; a group already taken by the runner finishes. Destroying the caller
  // drops the waiting groups too and blocks until a worker group already taken has ended.
  void ClearQueue();
  // Drops the waiting groups of one owner only.
  void ClearQueue(uint64_t owner);
  // Starts a runner unless one is active or nothing waits.
  void StartCall();

  const bool AutoCall;
  bool IsActive() const { return _active; }
  size_t QueuedGroupCount() const { return QueueCalls.size(); }

 private:
  engine::Routine Runner();
  void RunMainThreadGroup(Call& call);

  std::deque<std::unique_ptr<Call>> QueueCalls;
  Call* _lastCall = nullptr;  // the group queued last by Append, while it still waits
  bool _active = false;
  engine::RoutineHost& _host;
  engine::ThreadPool& _pool;
  engine::RoutineHandle _runner;
  // The worker group in flight. The caller waits for it when it goes: its actions reference the
  // owner's services (a level's last save writes through the progress store).
  std::vector<engine::Task> _running;
};
