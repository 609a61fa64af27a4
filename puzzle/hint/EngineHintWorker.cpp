/*
 * Queues each search as a pool job stamped with the current generation; a job that finds the
 * number changed when it starts returns without searching. Jobs hold the shared link and not the
 * worker itself, which is why the dispatcher pointer and the generation live there.
 */
#include "puzzle/hint/EngineHintWorker.h"

EngineHintWorker::EngineHintWorker(engine::ThreadPool& pool, engine::MainThreadDispatcher& dispatcher)
    : _pool(pool), _link(std::make_shared<Link>()) {
  _link->dispatcher = &dispatcher;
}

EngineHintWorker::~EngineHintWorker() {
  std::lock_guard lock(_link->mutex);
  _link->dispatcher = nullptr;
  _link->generation.fetch_add(1, std::memory_order_acq_rel);
}

void EngineHintWorker::ClearPending() {
  _link->generation.fetch_add(1, std::memory_order_acq_rel);
}

void EngineHintWorker::Run(WorkerStep search) {
  const uint64_t generation = _link->generation.load(std::memory_order_acquire);
  engine::Task task = _pool.Run([search = std::move(search), generation, link = _link] {
    if (link->generation.load(std::memory_order_acquire) != generation) return;  // cleared before it started
    MainThreadStep step = search();
    // The destructor clears the dispatcher under this same mutex, so the pointer cannot change
    // between the check and Invoke.
    std::lock_guard lock(link->mutex);
    if (step && link->dispatcher) link->dispatcher->Invoke(std::move(step));
  });
  std::lock_guard lock(_mutex);
  _last = task;
}

bool EngineHintWorker::WaitForLast(double seconds) const {
  engine::Task last;
  {
    std::lock_guard lock(_mutex);
    last = _last;
  }
  return !last.IsValid() || last.WaitFor(seconds);
}
