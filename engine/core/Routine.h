#pragma once
// Resumable routines: C++20 coroutines that run step by step on the main thread, driven by a
// RoutineHost once per frame.
//
//   engine::Routine Blink(Node& node) {
//     co_await engine::WaitSeconds(0.5);       // game time (scaled)
//     co_await engine::WaitUntil([&] { return node.IsReady(); });
//     co_await FadeIn(node);                   // another routine, resumed here when it ends
//   }
//   host.Start(Blink(node));                   // the first step runs before Start returns
//
// Rules: routines resume only on the main thread. An exception that leaves a routine is reported
// (ReportException) and ends that routine; a routine waiting for it goes on. Stopping a host (or
// destroying it) stops its routines; their frames are destroyed, so RAII locals run. A routine
// that is stopped individually lets the routine waiting for it go on from the next frame.
// Resuming allocates nothing: each routine's frame is allocated once, when it is created.
// A lambda coroutine reads its captures through the closure, so the closure must outlive the
// routine: keep the lambda in a variable (or pass what it needs as parameters), never
// host.Start([&]() -> Routine {...}()).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"

namespace engine {

class RoutineHost;

// What a suspended routine waits for. Awaiters fill it in; the host checks it every frame.
struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, GameTime, RealTime, Poll, EndOfFrame, Child, Ready };
  Kind kind = Kind::None;
  double seconds = 0.0;  // GameTime and RealTime: how long, counted from the suspension
  // Optional test, called once per frame (Poll) or on every check of a timed wait: true ends the
  // wait now. It must not throw (awaiters catch and keep the error themselves).
  bool (*test)(void* context) = nullptr;
  void* context = nullptr;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineHost* host = nullptr;
    uint32_t slot = 0;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();  // never started
  }

  // False for a default-made or moved-from routine (the "null routine").
  bool IsValid() const { return static_cast<bool>(_handle); }
  explicit operator bool() const { return IsValid(); }

  // `co_await child;` inside a routine: starts the child on the same host (its first step runs at
  // once) and goes on when the child has ended. Stopping the parent stops the child.
  class ChildAwaiter;
  ChildAwaiter operator co_await() && noexcept;

 private:
  friend class RoutineHost;
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle Release() { return std::exchange(_handle, nullptr); }
  Handle _handle;
};

// A started routine; cheap to copy, safe after the routine (or its host) is gone.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Stop() const;

 private:
  friend class RoutineHost;
  RoutineHandle(RoutineHost* host, LifetimeHandle life, uint32_t slot, uint32_t generation)
      : _host(host), _life(std::move(life)), _slot(slot), _generation(generation) {}
  RoutineHost* _host = nullptr;
  LifetimeHandle _life;
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};

class RoutineHost {
 public:
  // Runs its routines in the loop's Routines phase and its end-of-frame waits in EndOfFrame.
  explicit RoutineHost(FrameLoop& loop);
  ~RoutineHost();  // stops every routine
  RoutineHost(const RoutineHost&) = delete;
  RoutineHost& operator=(const RoutineHost&) = delete;

  // Starts the routine and runs its first step before returning. A null routine starts nothing.
  RoutineHandle Start(Routine routine);
  // Stops every routine of this host (their frames are destroyed; nothing else of theirs runs).
  void StopAll();
  size_t RunningCount() const { return _running; }
  // The routine whose step is running right now (empty between steps).
  RoutineHandle Current() const;

  FrameLoop& Loop() { return _loop; }
  const FrameClock& Clock() const { return _loop.Clock(); }

  // --- for awaiters ---
  // The routine in `slot` suspends with this wait (called from await_suspend).
  void Suspend(uint32_t slot, const RoutineWait& wait);
  // Starts `child` as the child of `parentSlot`; true when the parent must suspend (the child has
  // not ended in its first step). Fills childSlot/childGeneration.
  bool StartChild(Routine child, uint32_t parentSlot, uint32_t& childSlot, uint32_t& childGeneration);
  // The parent's frame is going away: stop the child without waking the parent.
  void AbandonChild(uint32_t childSlot, uint32_t childGeneration);

 private:
  friend class RoutineHandle;
  struct Entry {
    Routine::Handle handle;
    RoutineWait wait;
    uint64_t frame = 0;       // frame count when it suspended
    uint32_t generation = 0;  // bumped when the slot is freed
    int32_t parent = -1;      // slot of the routine waiting for this one
    uint32_t parentGeneration = 0;
    bool running = false;  // inside resume() right now
    bool stopRequested = false;
  };

  uint32_t Allocate(Routine::Handle handle);
  // Resumes the routine and settles what follows (end, stop, waking its parent).
  void Resume(uint32_t slot);
  void Finish(uint32_t slot, int wakeMode);  // wakeMode: ParentWake in Routine.cpp
  void Stop(uint32_t slot, uint32_t generation);
  bool IsLive(uint32_t slot, uint32_t generation) const;
  bool IsDue(const Entry& e, const FrameClock& clock, bool endOfFrame) const;
  void RunPass(bool endOfFrame);
  void RequestWake(const Entry& e, const FrameClock& clock);

  struct Ref {
    uint32_t slot;
    uint32_t generation;
  };
  FrameLoop& _loop;
  Lifetime _lifetime;
  std::vector<Entry> _entries;
  std::vector<Ref> _order;  // live routines in start order (ended ones are swept after each pass)
  std::vector<uint32_t> _free;
  size_t _running = 0;
  int64_t _current = -1;
  Subscription _routinesPhase;
  Subscription _endOfFramePhase;
};

class Routine::ChildAwaiter {
 public:
  explicit ChildAwaiter(Routine child) noexcept : _child(std::move(child)) {}
  ChildAwaiter(ChildAwaiter&& other) noexcept
      : _child(std::move(other._child)),
        _host(std::exchange(other._host, nullptr)),
        _childSlot(other._childSlot),
        _childGeneration(other._childGeneration) {}
  ChildAwaiter(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(const ChildAwaiter&) = delete;
  ChildAwaiter& operator=(ChildAwaiter&&) = delete;
  ~ChildAwaiter() {
    if (_host) _host->AbandonChild(_childSlot, _childGeneration);
  }
  bool await_ready() const noexcept { return !_child.IsValid(); }
  bool await_suspend(Routine::Handle parent) {
    RoutineHost* host = parent.promise().host;
    if (!host->StartChild(std::move(_child), parent.promise().slot, _childSlot, _childGeneration))
      return false;
    _host = host;
    return true;
  }
  void await_resume() noexcept { _host = nullptr; }

 private:
  Routine _child;
  RoutineHost* _host = nullptr;  // set while the child runs
  uint32_t _childSlot = 0;
  uint32_t _childGeneration = 0;
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept {
  return ChildAwaiter(std::move(*this));
}

// --- awaitables (only inside a Routine) ---

namespace detail {
// Base of the simple awaiters: suspends with a fixed wait description.
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().host->Suspend(h.promise().slot, wait); }
  void await_resume() const noexcept {}
};

template <typename F, bool Until>
class PredicateAwaiter {
 public:
  explicit PredicateAwaiter(F predicate) : _predicate(std::move(predicate)) {}
  // Tested at once; a predicate that already holds does not cost a frame.
  bool await_ready() { return Test(this); }
  void await_suspend(Routine::Handle h) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Poll;
    wait.test = &PredicateAwaiter::Test;
    wait.context = this;
    h.promise().host->Suspend(h.promise().slot, wait);
  }
  void await_resume() {
    if (_error) std::rethrow_exception(std::exchange(_error, nullptr));
  }

 private:
  static bool Test(void* self) {
    auto* a = static_cast<PredicateAwaiter*>(self);
    try {
      return static_cast<bool>(a->_predicate()) == Until;
    } catch (...) {
      a->_error = std::current_exception();  // ends the wait; rethrown inside the routine
      return true;
    }
  }
  F _predicate;
  std::exception_ptr _error;
};
}  // namespace detail

// The next frame's Routines phase.
inline detail::WaitAwaiter NextFrame() {
  return {RoutineWait{RoutineWait::Kind::NextFrame}};
}
// Game seconds (scaled by the time scale), at least one frame.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {RoutineWait{RoutineWait::Kind::GameTime, seconds}};
}
// Real seconds, unaffected by the time scale, at least one frame.
inline detail::WaitAwaiter WaitSecondsRealtime(double seconds) {
  return {RoutineWait{RoutineWait::Kind::RealTime, seconds}};
}
// The EndOfFrame phase of this frame (of the next one when awaited in or after it).
inline detail::WaitAwaiter WaitEndOfFrame() {
  return {RoutineWait{RoutineWait::Kind::EndOfFrame}};
}
// Until predicate() is true: tested at once, then once per frame. A throwing predicate ends the
// wait and its exception comes out of the co_await.
template <typename F>
detail::PredicateAwaiter<F, true> WaitUntil(F predicate) {
  return detail::PredicateAwaiter<F, true>(std::move(predicate));
}
// Until predicate() is true, without keeping frames coming: tested at once, then on every frame
// that runs anyway and at the latest every `checkSeconds` of real time (the loop wakes for that).
// For a wait on something that reports without a frame (a sign-in, a download).
template <typename F>
class WokenAwaiter {
 public:
  WokenAwaiter(F predicate, double checkSeconds) : _predicate(std::move(predicate)), _seconds(checkSeconds) {}
  bool await_ready() { return Test(this); }
  void await_suspend(Routine::Handle h) {
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealTime;
    wait.seconds = _seconds;
    wait.test = &WokenAwaiter::Test;
    wait.context = this;
    h.promise().host->Suspend(h.promise().slot, wait);
  }
  void await_resume() const noexcept {}

 private:
  static bool Test(void* self) { return static_cast<bool>(static_cast<WokenAwaiter*>(self)->_predicate()); }
  F _predicate;
  double _seconds;
};
// One wait of WokenAwaiter: resumes when the predicate holds or `checkSeconds` have passed; loop
// on the predicate for a full wait.
template <typename F>
WokenAwaiter<F> WaitUntilWoken(F predicate, double checkSeconds) {
  return WokenAwaiter<F>(std::move(predicate), checkSeconds);
}
// While predicate() is true, with the same rules as WaitUntil.
template <typename F>
detail::PredicateAwaiter<F, false> WaitWhile(F predicate) {
  return detail::PredicateAwaiter<F, false>(std::move(predicate));
}

}  // namespace engine
