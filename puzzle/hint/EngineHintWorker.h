#pragma once
// The hint search on the game's thread pool, with results handed to the main thread through the
// dispatcher. ClearPending makes queued searches that have not started yet skip their work, as
// clearing the hint's call queue does. A search still running when this worker is destroyed
// finishes on its own copies and its result is dropped.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/ThreadPool.h"
#include "puzzle/hint/HintSearch.h"

class EngineHintWorker final : public IHintWorker {
 public:
  EngineHintWorker(engine::ThreadPool& pool, engine::MainThreadDispatcher& dispatcher);
  ~EngineHintWorker() override;
  EngineHintWorker(const EngineHintWorker&) = delete;
  EngineHintWorker& operator=(const EngineHintWorker&) = delete;

  void ClearPending() override;
  void Run(WorkerStep search) override;

  // Waits for the search queued last; false when it did not end within the timeout.
  bool WaitForLast(double seconds) const;

 private:
  // What running jobs share with the worker; the dispatcher is cleared when the worker goes.
  struct Link {
    std::mutex mutex;
    engine::MainThreadDispatcher* dispatcher = nullptr;
    std::atomic<uint64_t> generation{0};
  };

  engine::ThreadPool& _pool;
  std::shared_ptr<Link> _link;
  mutable std::mutex _mutex;
  engine::Task _last;
};
