/*
 * Runs groups of routines one after another, the members of a group side by side. Append and Join
 * fill the queue and, with AutoCall on, start a runner. The runner takes the front group, wraps
 * its members in DoParallel and waits until their shared count reaches zero. The _active flag
 * keeps a second runner from working on the same queue.
 */
#include "foundation/threading/CoroutineCaller.h"

#include <algorithm>

#include "engine/core/MainThread.h"

CoroutineCaller::CoroutineCaller(engine::RoutineHost& coroutineInvoker, bool autoCall)
    : AutoCall(autoCall), _coroutineInvoker(coroutineInvoker) {}

CoroutineCaller::~CoroutineCaller() {
  // Runners use this object's queue and flags, so they must not go on after it; members already
  // started are not stopped here.
  for (const engine::RoutineHandle& runner : _runners) runner.Stop();
}

CoroutineCaller& CoroutineCaller::Append(engine::Routine asyncAction) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!asyncAction) return *this;
  auto call = std::make_shared<Call>();
  call->Actions.push_back(std::move(asyncAction));
  _lastCall = call.get();
  _queueCalls.push_back(std::move(call));
  if (AutoCall) StartRunner();
  return *this;
}

CoroutineCaller& CoroutineCaller::Join(engine::Routine asyncAction) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!asyncAction) return *this;
  if (!_lastCall) return Append(std::move(asyncAction));
  _lastCall->Actions.push_back(std::move(asyncAction));
  if (AutoCall) StartRunner();
  return *this;
}

void CoroutineCaller::ClearQueue() {
  ZENDALO_ASSERT_MAIN_THREAD();
  _queueCalls.clear();
  // The pointer does not own its group, so leaving it set would let Join write into a destroyed
  // one.
  _lastCall = nullptr;
}

void CoroutineCaller::StartRunner() {
  engine::RoutineHandle runner = _coroutineInvoker.Start(StartCall());
  // Finished handles are dropped at each start, so the list does not grow with every Append.
  std::erase_if(_runners, [](const engine::RoutineHandle& r) { return !r.IsRunning(); });
  if (runner.IsRunning()) _runners.push_back(runner);
}

engine::Routine CoroutineCaller::DoParallel(engine::Routine coroutine, std::shared_ptr<Call> call) {
  co_await std::move(coroutine);
  --call->CountActive;
}

engine::Routine CoroutineCaller::StartCall() {
  // Clears _active when the runner is stopped from outside (its host stopping), so the caller can
  // run again later instead of staying "active" for ever.
  struct ActiveGuard {
    bool& active;
    bool owned = false;
    ~ActiveGuard() {
      if (owned) active = false;
    }
  } guard{_active};

  for (;;) {
    if (_active || _queueCalls.empty()) co_return;
    _active = true;
    guard.owned = true;
    co_await engine::NextFrame();
    if (_queueCalls.empty()) co_return;
    std::shared_ptr<Call> call = std::move(_queueCalls.front());
    _queueCalls.pop_front();
    // While other groups wait, the pointer still names the last of them; once none does, Join must
    // open a new group.
    if (_queueCalls.empty()) _lastCall = nullptr;

    // Set before the first start, so that a member ending early cannot have its countdown
    // overwritten.
    call->CountActive = static_cast<int>(call->Actions.size());
    for (engine::Routine& routine : call->Actions)
      _coroutineInvoker.Start(DoParallel(std::move(routine), call));
    co_await engine::WaitWhile([&call] { return call->CountActive > 0; });
    // Must be cleared before looping, or the check at the top would end this runner with groups
    // still waiting.
    _active = false;
    guard.owned = false;
    if (!AutoCall) co_return;
  }
}
