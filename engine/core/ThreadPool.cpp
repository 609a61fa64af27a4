/*
 * Runs queued work on a set of threads and reports each result through a state block shared by all
 * copies of a Task. Run queues the work with its task, a worker executes it, and Finish publishes
 * the outcome, wakes waiters and hands the continuations to their dispatchers. Each state has its
 * own mutex, separate from the one guarding the job queue. A Task without a state counts as
 * already ended.
 */
#include "engine/core/ThreadPool.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "engine/core/MainThreadDispatcher.h"

namespace engine {

bool Task::IsDone() const {
  if (!_state) return true;
  std::lock_guard lock(_state->mutex);
  return _state->finished;
}

std::exception_ptr Task::Error() const {
  if (!_state) return nullptr;
  std::lock_guard lock(_state->mutex);
  return _state->error;
}

void Task::Wait() const {
  if (!_state) return;
  std::unique_lock lock(_state->mutex);
  _state->done.wait(lock, [&] { return _state->finished; });
}

bool Task::WaitFor(double seconds) const {
  if (!_state) return true;
  std::unique_lock lock(_state->mutex);
  const auto timeout = std::chrono::duration<double>(std::max(0.0, seconds));
  return _state->done.wait_for(lock, timeout, [&] { return _state->finished; });
}

void Task::ContinueOnMainThread(MainThreadDispatcher& dispatcher,
                                std::function<void(const Task&)> then) const {
  if (!then) return;
  // The copy keeps the shared state alive until the callback has run, even if the caller drops its
  // handle.
  Task self = *this;
  Action queued = [&dispatcher, self, then = std::move(then)]() mutable {
    dispatcher.Invoke([self, then = std::move(then)] { then(self); });
  };
  if (_state) {
    std::unique_lock lock(_state->mutex);
    // Checked under the same mutex that Finish takes, so a continuation is either stored before
    // Finish collects the list or queued right here, never lost or queued twice.
    if (!_state->finished) {
      _state->continuations.push_back(std::move(queued));
      return;
    }
  }
  queued();
}

bool Task::WaitAll(std::span<const Task> tasks, double timeoutSeconds) {
  if (timeoutSeconds < 0) {
    for (const Task& t : tasks) t.Wait();
    return true;
  }
  // One deadline covers the whole set: with 2 seconds given, a first task that takes 1.5 leaves
  // 0.5 for the rest.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (const Task& t : tasks) {
    if (!t._state) continue;
    std::unique_lock lock(t._state->mutex);
    if (!t._state->done.wait_until(lock, deadline, [&] { return t._state->finished; })) return false;
  }
  return true;
}

Task Task::Completed(std::exception_ptr error) {
  Task task(std::make_shared<detail::TaskState>());
  task.Finish(std::move(error));
  return task;
}

void Task::Finish(std::exception_ptr error) const {
  std::vector<Action> continuations;
  {
    std::lock_guard lock(_state->mutex);
    _state->finished = true;
    _state->error = std::move(error);
    // Taken out under the lock but called after it is released, so the dispatcher is never entered
    // with the task's mutex held.
    continuations.swap(_state->continuations);
  }
  _state->done.notify_all();
  for (Action& c : continuations) c();
}

std::atomic<ThreadPool*> ThreadPool::s_instance{nullptr};

ThreadPool::ThreadPool(size_t threadCount) {
  if (threadCount == 0) {
    const size_t hw = std::thread::hardware_concurrency();
    // The hardware count may be reported as 0. Examples: 0 or 1 gives 2 threads, 4 gives 3, 16
    // gives 8.
    threadCount = std::clamp<size_t>(hw > 1 ? hw - 1 : 1, 2, 8);
  }
  _threads.reserve(threadCount);
  for (size_t i = 0; i < threadCount; ++i) _threads.emplace_back([this] { WorkerLoop(); });
  ThreadPool* expected = nullptr;
  // Takes the instance slot only if it is empty; the destructor likewise clears it only if this
  // pool holds it.
  s_instance.compare_exchange_strong(expected, this);
}

ThreadPool::~ThreadPool() {
  ThreadPool* self = this;
  s_instance.compare_exchange_strong(self, nullptr);
  Shutdown();
}

Task ThreadPool::Run(Action work) {
  Task task(std::make_shared<detail::TaskState>());
  if (!work) {
    task.Finish(nullptr);
    return task;
  }
  {
    std::lock_guard lock(_mutex);
    if (!_stopping) {
      _jobs.push_back(Job{std::move(work), task});
      _wake.notify_one();
      return task;
    }
  }
  // A refused task still ends, so nobody waiting on it blocks forever.
  task.Finish(std::make_exception_ptr(std::runtime_error("thread pool is shut down")));
  return task;
}

void ThreadPool::Shutdown() {
  {
    std::lock_guard lock(_mutex);
    if (_stopping && _threads.empty()) return;
    _stopping = true;
  }
  _wake.notify_all();
  for (std::thread& t : _threads) {
    if (t.joinable()) t.join();
  }
  _threads.clear();
}

void ThreadPool::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
      // The queue is tested rather than _stopping, so jobs queued before shutdown still run.
      if (_jobs.empty()) return;  // stopping and nothing left to do
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    std::exception_ptr error;
    try {
      job.work();
    } catch (...) {
      error = std::current_exception();
    }
    job.work.Reset();  // captures die on the worker, before anyone is told the task ended
    job.task.Finish(error);
  }
}

}  // namespace engine
