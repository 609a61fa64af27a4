#include "engine/core/MainThreadDispatcher.h"

#include <cassert>
#include <thread>

#include "engine/core/ExceptionReport.h"
#include "engine/core/MainThread.h"

namespace engine {

std::atomic<MainThreadDispatcher*> MainThreadDispatcher::s_instance{nullptr};
std::atomic<int> MainThreadDispatcher::s_instanceUsers{0};

MainThreadDispatcher::MainThreadDispatcher() {
  MainThreadDispatcher* expected = nullptr;
  s_instance.compare_exchange_strong(expected, this);
}

MainThreadDispatcher::~MainThreadDispatcher() {
  MainThreadDispatcher* self = this;
  if (s_instance.compare_exchange_strong(self, nullptr)) {
    // Wait for callers that loaded the pointer before it was cleared.
    while (s_instanceUsers.load() != 0) std::this_thread::yield();
  }
}

bool MainThreadDispatcher::InvokeOnInstance(Action action) {
  if (!action) return false;
  s_instanceUsers.fetch_add(1);
  MainThreadDispatcher* instance = s_instance.load();
  const bool queued = instance && instance->Invoke(std::move(action));
  s_instanceUsers.fetch_sub(1);
  return queued;
}

bool MainThreadDispatcher::Invoke(Action action) {
  if (!action) return false;
  std::lock_guard lock(_mutex);
  if (_disposed) return false;
  const bool wasEmpty = _pending.empty();
  _pending.push_back(std::move(action));
  if (wasEmpty && _wake) _wake();
  return true;
}

size_t MainThreadDispatcher::Drain() {
  ZENDALO_ASSERT_MAIN_THREAD();
  assert(!_draining && "MainThreadDispatcher::Drain is not reentrant");
  {
    std::lock_guard lock(_mutex);
    if (_pending.empty()) return 0;
    _pending.swap(_running);
  }
  _draining = true;
  const size_t count = _running.size();
  for (Action& action : _running) {
    try {
      action();
    } catch (...) {
      ReportException(std::current_exception());
    }
  }
  _running.clear();  // keeps its capacity for the next swap
  _draining = false;
  return count;
}

void MainThreadDispatcher::Dispose() {
  std::vector<Action> dropped;
  {
    std::lock_guard lock(_mutex);
    _disposed = true;
    dropped.swap(_pending);
  }
  // Destroyed outside the lock: a capture's destructor may call back in.
}

size_t MainThreadDispatcher::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _pending.size();
}

void MainThreadDispatcher::SetWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(_mutex);
  _wake = std::move(handler);
}

}  // namespace engine
