#pragma once
// The hint search on the game's thread pool, with results handed to the main thread through the
// dispatcher. ClearPending makes queued searches that have not started yet skip their work, as
// clearing the hint's call queue does.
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

  void ClearPending() override;
  void RunOnWorker(std::function<void()> work) override;
  void RunOnMainThread(std::function<void()> action) override;

  // Waits for the search queued last; false when it did not end within the timeout.
  bool WaitForLast(double seconds) const;

 private:
  engine::ThreadPool& _pool;
  engine::MainThreadDispatcher& _dispatcher;
  std::shared_ptr<std::atomic<uint64_t>> _generation = std::make_shared<std::atomic<uint64_t>>(0);
  mutable std::mutex _mutex;
  engine::Task _last;
};
