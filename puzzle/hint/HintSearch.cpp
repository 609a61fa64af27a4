/*
 * Numbers each request, copies the board and queues a search whose result comes back as a
 * main-thread action; that action calls the handler only while its number is still the latest.
 * ThreadHintWorker moves work between two queues: its thread takes searches from one and puts the
 * actions they return into the other, with one mutex guarding both.
 */
#include "puzzle/hint/HintSearch.h"

#include "puzzle/hint/MoveFinder.h"

HintSearch::HintSearch(IHintWorker& worker) : _worker(worker), _state(std::make_shared<State>()) {}

HintSearch::~HintSearch() {
  // Request numbers start at 1, so -1 matches none of them.
  _state->latest = -1;
}

void HintSearch::Request(const Field& field, const IFieldBlocksController& blocks, int foundMatches,
                         ResultHandler onResult) {
  const int64_t request = ++_state->latest;
  _worker.ClearPending();

  // Both copies are made here, while the board cannot change under them.
  std::shared_ptr<Field> copy = field.GetCopy();
  std::shared_ptr<IFieldBlocksController> clone = blocks.GetClone(*copy);
  std::weak_ptr<State> weak = _state;
  auto handler = std::make_shared<ResultHandler>(std::move(onResult));

  _worker.Run([copy, clone, foundMatches, request, weak, handler]() -> IHintWorker::MainThreadStep {
    MoveFinder finder(*copy, clone.get());
    std::shared_ptr<Cell> found;
    if (auto move = finder.CalculateMoves(foundMatches)) {
      move->Cell->space = Cell::Space::Field;
      found = move->Cell->GetCopy();
    }
    return [found, request, weak, handler] {
      auto state = weak.lock();
      if (!state || state->latest != request || !*handler) return;
      (*handler)(found ? found->GetCopy() : nullptr);
    };
  });
}

void HintSearch::Forget() {
  ++_state->latest;
}

// The thread is the last member declared, so the mutex, queues and flags exist before Loop uses
// them.
ThreadHintWorker::ThreadHintWorker() : _thread([this] { Loop(); }) {}

ThreadHintWorker::~ThreadHintWorker() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
    _work.clear();
  }
  _wake.notify_all();
  _thread.join();
}

void ThreadHintWorker::ClearPending() {
  std::lock_guard lock(_mutex);
  _work.clear();
  _idle.notify_all();
}

void ThreadHintWorker::Run(WorkerStep search) {
  {
    std::lock_guard lock(_mutex);
    // Loop releases the mutex before it calls this job, so taking the lock inside cannot deadlock.
    _work.push_back([this, search = std::move(search)] {
      MainThreadStep step = search();
      std::lock_guard inner(_mutex);
      if (step) _main.push_back(std::move(step));
    });
  }
  _wake.notify_one();
}

size_t ThreadHintWorker::DrainMainThread() {
  std::deque<std::function<void()>> actions;
  {
    std::lock_guard lock(_mutex);
    // Swapping lets the actions run without the lock, so an action may itself call Run; steps that
    // arrive meanwhile wait for the next drain.
    actions.swap(_main);
  }
  for (auto& action : actions) action();
  return actions.size();
}

void ThreadHintWorker::WaitIdle() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _work.empty() && !_busy; });
}

void ThreadHintWorker::Loop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || !_work.empty(); });
    if (_stop) return;
    std::function<void()> work = std::move(_work.front());
    _work.pop_front();
    // Set under the same lock as the pop, so WaitIdle cannot mistake an emptied queue for an idle
    // worker.
    _busy = true;
    lock.unlock();
    work();
    lock.lock();
    _busy = false;
    if (_work.empty()) _idle.notify_all();
  }
}
