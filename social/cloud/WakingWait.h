#pragma once
// A routine's wait for something another thread hands to the main thread (a sign-in, a token)
// or another routine settles (the signed-in user). It asks for no frame of its own: the post
// that brings the answer wakes the loop, and every frame that runs for any reason checks the
// test. Only when `seconds` of real time have passed does it ask for a frame, and then it ends
// whatever the test says, so callers wait in a loop:
//
//   while (!done) co_await WakingWait(60.0, [&] { return done; });
//
// Waiting for the user with a poll every frame kept the game drawing as fast as it could for as
// long as no cloud host answered. The test must not throw; keep its captures to pointers and
// references (gcc 12 destroys by-value captures of a co_await operand twice).
#include <utility>

#include "engine/core/Routine.h"

namespace Corvanta {

template <typename F>
class WakingWait {
 public:
  WakingWait(double seconds, F test) : _seconds(seconds), _test(std::move(test)) {}
  bool await_ready() { return _test(); }
  void await_suspend(engine::Routine::Handle h) {
    engine::RoutineWait wait;
    wait.kind = engine::RoutineWait::Kind::RealTime;
    wait.seconds = _seconds > 0 ? _seconds : 0;
    wait.test = &WakingWait::Test;
    wait.context = this;
    h.promise().host->Suspend(h.promise().slot, wait);
  }
  void await_resume() const noexcept {}

 private:
  static bool Test(void* self) { return static_cast<bool>(static_cast<WakingWait*>(self)->_test()); }
  double _seconds;
  F _test;
};

}  // namespace Corvanta
