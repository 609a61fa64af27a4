#pragma once
// The hint search through the level controller's call queue: each search is a worker step
// followed by a main-thread step, and a new search clears what still waits in the queue.
#include "foundation/threading/AsyncCaller.h"
#include "puzzle/hint/HintSearch.h"

class AsyncCallerHintWorker final : public IHintWorker {
 public:
  explicit AsyncCallerHintWorker(AsyncCaller& caller) : _caller(caller) {}

  void ClearPending() override { _caller.ClearQueue(); }
  void Run(WorkerStep search) override;

 private:
  AsyncCaller& _caller;
};
