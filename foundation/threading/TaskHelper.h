#pragma once
// Awaitable waits. In this game they are awaited inside routines (engine::Routine), which resume
// on the main thread; the waits are measured on the frame clock, so tests step them exactly.
// WaitUntil / WaitWhile test their condition at once and then once per frame (the frame is the
// pause between tests). Errors thrown by the condition come out of the co_await.
//
//   co_await TaskHelper::WaitTime(10.0, token);   // throws TaskCanceledException when cancelled
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/core/Routine.h"

class TaskCanceledException : public std::runtime_error {
 public:
  TaskCanceledException() : std::runtime_error("A task was canceled.") {}
};

class CancellationToken {
 public:
  CancellationToken() = default;  // never cancelled
  bool IsCancellationRequested() const { return _flag && _flag->load(std::memory_order_acquire); }

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<std::atomic<bool>> flag) : _flag(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> _flag;
};

// Any thread may cancel; a waiting routine sees it at its next check (a frame).
class CancellationTokenSource {
 public:
  CancellationTokenSource() : _flag(std::make_shared<std::atomic<bool>>(false)) {}
  void Cancel() { _flag->store(true, std::memory_order_release); }
  bool IsCancellationRequested() const { return _flag->load(std::memory_order_acquire); }
  CancellationToken Token() const { return CancellationToken(_flag); }

 private:
  std::shared_ptr<std::atomic<bool>> _flag;
};

class TaskHelper {
 public:
  // A wait of whole milliseconds of real time, optionally cancellable.
  class DelayAwaiter {
   public:
    DelayAwaiter(int64_t milliseconds, CancellationToken token)
        : _milliseconds(milliseconds), _token(std::move(token)) {}
    bool await_ready() const noexcept { return _milliseconds <= 0 || _token.IsCancellationRequested(); }
    void await_suspend(engine::Routine::Handle h);
    void await_resume() const {
      // Cancelled before the wait began, or while it ran; a wait that ran out first is not.
      if (_token.IsCancellationRequested() && (!_suspended || _cancelled)) throw TaskCanceledException();
    }
    int64_t Milliseconds() const { return _milliseconds; }

   private:
    static bool Cancelled(void* self);
    int64_t _milliseconds;
    CancellationToken _token;
    bool _cancelled = false;
    bool _suspended = false;
  };

  template <typename F>
  static auto WaitUntil(F func) {
    return engine::WaitUntil(std::move(func));
  }
  template <typename F>
  static auto WaitWhile(F func) {
    return engine::WaitWhile(std::move(func));
  }
  // One pause of 1000 / target frame rate milliseconds (integer division: 16 ms at 60).
  // Without a positive target frame rate it waits one frame's time of 16 ms as well.
  static DelayAwaiter WaitTick();
  // At once when seconds <= 0; otherwise after seconds x 1000 milliseconds, truncated.
  static DelayAwaiter WaitTime(double seconds);
  // As WaitTime(seconds); when the token is cancelled first, the co_await throws
  // TaskCanceledException.
  static DelayAwaiter WaitTime(double seconds, CancellationToken cancellationToken);

  static int TargetFrameRate() { return s_targetFrameRate; }
  static void SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate = framesPerSecond; }

 private:
  static inline int s_targetFrameRate = 60;
};
