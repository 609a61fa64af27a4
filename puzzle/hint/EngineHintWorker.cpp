#include "puzzle/hint/EngineHintWorker.h"

EngineHintWorker::EngineHintWorker(engine::ThreadPool& pool, engine::MainThreadDispatcher& dispatcher)
    : _pool(pool), _dispatcher(dispatcher) {}

void EngineHintWorker::ClearPending() { _generation->fetch_add(1, std::memory_order_acq_rel); }

void EngineHintWorker::RunOnWorker(std::function<void()> work) {
  uint64_t generation = _generation->load(std::memory_order_acquire);
  std::shared_ptr<std::atomic<uint64_t>> current = _generation;
  engine::Task task = _pool.Run([work = std::move(work), generation, current] {
    if (current->load(std::memory_order_acquire) != generation) return;  // cleared before it started
    work();
  });
  std::lock_guard lock(_mutex);
  _last = task;
}

void EngineHintWorker::RunOnMainThread(std::function<void()> action) { _dispatcher.Invoke(std::move(action)); }

bool EngineHintWorker::WaitForLast(double seconds) const {
  engine::Task last;
  {
    std::lock_guard lock(_mutex);
    last = _last;
  }
  return !last.IsValid() || last.WaitFor(seconds);
}
