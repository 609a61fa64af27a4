#pragma once
// The runtime core of one application: clock, frame loop, main-thread dispatcher, thread pool,
// signal bus, service container and the default routine host, wired into the frame phases:
//   Services phase: the dispatcher drains (order -100), then the container ticks (order 0);
//   Routines / EndOfFrame phases: the default routine host.
// Shutdown order: services disposed (reverse binding order), routines stopped, the pool joined
// (work in flight completes), the dispatcher disposed (late results are dropped).
#include <memory>

#include "engine/core/FrameClock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Routine.h"
#include "engine/core/ServiceContainer.h"
#include "engine/core/SignalBus.h"
#include "engine/core/ThreadPool.h"

namespace engine {

class Runtime {
 public:
  struct Options {
    size_t workerThreads = 0;  // 0: ThreadPool's default
  };
  // With no clock source the runtime uses real time (SteadyClockSource).
  explicit Runtime(std::unique_ptr<IClockSource> clock = nullptr);
  Runtime(std::unique_ptr<IClockSource> clock, const Options& options);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  IClockSource& ClockSource() { return *_clockSource; }
  FrameLoop& Loop() { return _loop; }
  MainThreadDispatcher& Dispatcher() { return _dispatcher; }
  ThreadPool& Pool() { return _pool; }
  SignalBus& Signals() { return _signals; }
  ServiceContainer& Services() { return _services; }
  RoutineHost& Routines() { return _routines; }

  // Disposes the services, stops the routines, joins the pool, disposes the dispatcher.
  // Idempotent; the destructor calls it.
  void Shutdown();
  bool IsShutDown() const { return _shutDown; }

  // The first runtime made, until it is destroyed (for static helpers of the game).
  static Runtime* Instance() { return s_instance; }

 private:
  std::unique_ptr<IClockSource> _clockSource;
  FrameLoop _loop;
  MainThreadDispatcher _dispatcher;
  ThreadPool _pool;
  SignalBus _signals;
  RoutineHost _routines;
  ServiceContainer _services;
  Subscription _drain;
  Subscription _tick;
  bool _shutDown = false;
  static Runtime* s_instance;
};

}  // namespace engine
