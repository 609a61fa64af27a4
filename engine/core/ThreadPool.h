#pragma once
// One pool of worker threads for the whole game. Work that must not stall a frame (file writes,
// the hint search) runs here as tasks; results come back to the main thread through a
// continuation (ContinueOnMainThread) or the dispatcher. Worker code never touches engine objects.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

class MainThreadDispatcher;
class Task;

namespace detail {
struct TaskState {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::exception_ptr error;
  std::vector<Action> continuations;  // queued on their dispatcher when the task ends
};
}  // namespace detail

// A handle to one piece of work on the pool (cheap to copy).
class Task {
 public:
  Task() = default;
  bool IsValid() const { return static_cast<bool>(_state); }
  bool IsDone() const;
  // The exception the work ended with, if any (null while running).
  std::exception_ptr Error() const;
  bool IsFaulted() const { return static_cast<bool>(Error()); }

  void Wait() const;
  // False when the task did not end within the timeout.
  bool WaitFor(double seconds) const;

  // Runs `then(task)` on the main thread once the task has ended (at the dispatcher's next drain;
  // at once-queued when it has already ended). Nothing runs when the dispatcher is disposed first.
  void ContinueOnMainThread(MainThreadDispatcher& dispatcher, std::function<void(const Task&)> then) const;

  // Waits for every task of the set; false when the timeout (negative: none) ran out first.
  static bool WaitAll(std::span<const Task> tasks, double timeoutSeconds = -1.0);

  // A task that has already ended (with an error when one is given).
  static Task Completed(std::exception_ptr error = nullptr);

 private:
  friend class ThreadPool;
  explicit Task(std::shared_ptr<detail::TaskState> state) : _state(std::move(state)) {}
  void Finish(std::exception_ptr error) const;
  std::shared_ptr<detail::TaskState> _state;
};

class ThreadPool {
 public:
  // 0 threads: one fewer than the hardware threads, at least 2 and at most 8.
  explicit ThreadPool(size_t threadCount = 0);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Any thread. After Shutdown the work does not run and the task ends with an error.
  Task Run(Action work);

  // Lets the queued work finish, then joins the threads. Called at shutdown after the services
  // are disposed (a level save in flight still completes). Idempotent.
  void Shutdown();

  size_t ThreadCount() const { return _threads.size(); }

  // The first pool made, until it is destroyed.
  static ThreadPool* Instance() { return s_instance.load(std::memory_order_acquire); }

 private:
  struct Job {
    Action work;
    Task task;
  };
  void WorkerLoop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::vector<std::thread> _threads;

  static std::atomic<ThreadPool*> s_instance;
};

}  // namespace engine
