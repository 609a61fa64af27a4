#include "puzzle/hint/AsyncCallerHintWorker.h"

#include <memory>

void AsyncCallerHintWorker::Run(WorkerStep search) {
  // The main-thread group starts only after the worker group has ended, so the slot is handed
  // over, not shared.
  auto slot = std::make_shared<MainThreadStep>();
  _caller.Append([slot, search = std::move(search)] { *slot = search(); }, false);
  _caller.Append(
      [slot] {
        if (*slot) (*slot)();
      },
      true);
  if (!_caller.AutoCall) _caller.StartCall();
}
