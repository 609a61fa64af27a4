#include "foundation/threading/AsyncCaller.h"

#include <cxxabi.h>
#include <cassert>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"
#include "foundation/logging/DDebug.h"

namespace {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

// "AsyncCaller error: " followed by the exception's type and message.
void LogCallError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const std::string type = TypeName(typeid(e));
    DDebug::LogError([&] { return "AsyncCaller error: " + type + ": " + e.what(); });
  } catch (...) {
    DDebug::LogError("AsyncCaller error: unknown exception");
  }
}

engine::Runtime& CurrentRuntime() {
  engine::Runtime* runtime = engine::Runtime::Instance();
  assert(runtime &&
         "AsyncCaller(autoCall) needs the application's engine::Runtime; pass a host and a pool instead");
  return *runtime;
}

}  // namespace

AsyncCaller::AsyncCaller(bool autoCall)
    : AsyncCaller(autoCall, CurrentRuntime().Routines(), CurrentRuntime().Pool()) {}

AsyncCaller::AsyncCaller(bool autoCall, engine::RoutineHost& host, engine::ThreadPool& pool)
    : AutoCall(autoCall), _host(host), _pool(pool) {}

AsyncCaller::~AsyncCaller() {
  _runner.Stop();
  engine::Task::WaitAll(_running);
}

AsyncCaller& AsyncCaller::Append(std::function<void()> asyncAction, bool mainThread) {
  return Append(std::move(asyncAction), mainThread, 0);
}

AsyncCaller& AsyncCaller::Append(std::function<void()> asyncAction, bool mainThread, uint64_t owner) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!asyncAction) return *this;
  auto call = std::make_unique<Call>();
  call->MainThread = mainThread;
  call->Owner = owner;
  call->actions.push_back(std::move(asyncAction));
  _lastCall = call.get();
  QueueCalls.push_back(std::move(call));
  if (AutoCall) StartCall();
  return *this;
}

AsyncCaller& AsyncCaller::Join(std::function<void()> asyncAction, bool mainThread) {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (!asyncAction) return *this;
  if (_lastCall && !_lastCall->MainThread) {
    if (mainThread) {
      // Joining a main-thread action to a worker group would run it on a pool thread, where it
      // must not touch engine objects. Nothing in the game does this; a release build keeps the
      // action on the main thread as a group of its own, queued after the worker group.
      assert(!"AsyncCaller::Join: a main-thread action cannot join a worker group; use Append(action, true)");
      return Append(std::move(asyncAction), true);
    }
    _lastCall->actions.push_back(std::move(asyncAction));
    if (AutoCall) StartCall();
    return *this;
  }
  return Append(std::move(asyncAction), mainThread);
}

void AsyncCaller::ClearQueue() {
  ZENDALO_ASSERT_MAIN_THREAD();
  QueueCalls.clear();
  _lastCall = nullptr;
}

void AsyncCaller::ClearQueue(uint64_t owner) {
  ZENDALO_ASSERT_MAIN_THREAD();
  std::erase_if(QueueCalls, [&](const std::unique_ptr<Call>& call) {
    if (call->Owner != owner) return false;
    if (call.get() == _lastCall) _lastCall = nullptr;
    return true;
  });
}

uint64_t AsyncCaller::NewOwnerTag() {
  static std::atomic<uint64_t> next{0};
  return ++next;
}

void AsyncCaller::StartCall() {
  ZENDALO_ASSERT_MAIN_THREAD();
  if (_active || QueueCalls.empty()) return;
  engine::RoutineHandle runner = _host.Start(Runner());
  if (runner.IsRunning()) _runner = runner;
}

void AsyncCaller::RunMainThreadGroup(Call& call) {
  try {
    for (auto& action : call.actions) action();
  } catch (...) {
    LogCallError(std::current_exception());
  }
}

engine::Routine AsyncCaller::Runner() {
  // Clears _active if the runner is stopped from outside (its host stopping), so that the caller
  // can start again instead of staying "active" for ever.
  struct ActiveGuard {
    bool& active;
    bool owned = false;
    ~ActiveGuard() {
      if (owned) active = false;
    }
  } guard{_active};

  for (;;) {
    if (_active || QueueCalls.empty()) co_return;
    _active = true;
    guard.owned = true;
    co_await engine::WaitSecondsRealtime(PauseSeconds);
    if (QueueCalls.empty()) co_return;  // cleared during the pause; the guard clears _active
    std::unique_ptr<Call> call = std::move(QueueCalls.front());
    QueueCalls.pop_front();
    if (QueueCalls.empty()) _lastCall = nullptr;  // a later Join starts a new group

    if (call->MainThread) {
      RunMainThreadGroup(*call);
    } else {
      _running.clear();
      _running.reserve(call->actions.size());
      for (auto& action : call->actions) _running.push_back(_pool.Run(std::move(action)));
      co_await engine::WaitUntil([this] {
        for (const engine::Task& t : _running) {
          if (!t.IsDone()) return false;
        }
        return true;
      });
      for (const engine::Task& t : _running) {
        if (t.IsFaulted()) {
          LogCallError(t.Error());  // one error per group: the first failed action in list order
          break;
        }
      }
      _running.clear();
    }
    _active = false;
    guard.owned = false;
    if (!AutoCall) co_return;
  }
}
